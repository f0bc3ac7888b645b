#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

/// The text of a settings file of sections and key=value lines, held in memory and changed there.
/// Reading it is a pure function of the file's bytes, and writing it back changes nothing but
/// what was changed: every other line keeps its bytes, its line end and its place.
///
/// Rules. A header is a line that is a bracketed name and nothing else ("[Setup]", blanks
/// around allowed); it opens the section of that name. Every other line belongs to the section
/// above it; a line holding "=" has a key (the text before the first "=") and a value (the text
/// after it), both without the blanks (spaces, tabs) at their ends. Section names and keys
/// compare without regard to letter case. A section whose header appears more than once is one
/// section, its lines in file order.
///
/// Bytes. A file that is valid UTF-8 (a byte-order mark allowed) is UTF-8; any other is read as
/// Windows-1252. Lines end in LF, CR LF or a lone CR; each line keeps its own line end, and new
/// lines take the file's first one (CR LF in a new file). Written back, a Windows-1252 file
/// stays Windows-1252 as long as every character of it fits that code page, and becomes UTF-8
/// otherwise.
class IniDocument {
public:
    IniDocument() = default;

    /// The document of a file's bytes; any bytes give a document.
    static IniDocument parse(std::string_view bytes);
    /// The bytes of the document as it now stands.
    std::string serialize() const;
    /// True when the bytes were not UTF-8 and were read as Windows-1252.
    bool readAsWindows1252() const { return !utf8_; }
    /// True once anything has been changed since parse().
    bool isModified() const { return modified_; }

    /// The value of the first line of the section with that key, or nothing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// Replaces the value of the first line of the section with that key and keeps the rest of
    /// that line (the key's spelling, blanks) as it stands. Without such a line, "key=value" is
    /// added after the section's last non-blank line; without the section, the header and the
    /// line are added at the end. Line breaks in the value become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);
    /// Removes every header of the section and all the section's lines.
    void eraseSection(const QString& section);
    /// The key of each of the section's lines that holds "=", in file order.
    QStringList keys(const QString& section) const;
    /// For each key of keys(): the key, "=" and value() of that key.
    QStringList keyValues(const QString& section) const;

    /// A multi-line text kept one line per file line: each non-blank line of the section, less
    /// the blanks at its ends and less one "=" at its end (which is how such lines are written).
    QStringList textLines(const QString& section) const;
    /// Stores a multi-line text in the section: each non-blank line, less the blanks at its
    /// ends, followed by "=". Lines that come back unchanged keep their bytes; blank lines that
    /// close the section stay. No lines remove the section.
    void setTextLines(const QString& section, const QStringList& lines);

private:
    struct Line {
        std::string bytes;  // as read, without the line end
        std::string end;    // "\r\n", "\n", "\r", or "" for a last line without one
        QString text;       // the decoded text
        bool changed = false;
    };
    struct Block {
        bool hasHeader = false;  // false only for the lines ahead of the first header
        QString name;
        Line header;
        std::vector<Line> lines;
    };

    Line makeLine(const QString& text) const;
    /// A new section at the end of the file, its header and no lines yet.
    Block& appendSection(const QString& section);
    std::vector<Block*> blocksOf(const QString& section);
    std::vector<const Block*> blocksOf(const QString& section) const;
    const Line* findKey(const QString& section, const QString& key) const;

    std::vector<Block> blocks_;
    std::string byteOrderMark_;
    std::string newLineEnd_ = "\r\n";
    bool utf8_ = true;
    bool modified_ = false;
};

/// A settings integer: decimal digits with an optional sign, or "0x"/"0X" and hex digits (an
/// optional sign ahead of it), within -2147483648..2147483647; no blanks inside. Anything else
/// gives nothing.
std::optional<int> parseSettingsInteger(const QString& text);

}  // namespace quendra
