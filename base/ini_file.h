#pragma once

#include "ini_document.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quendra {

/// Largest settings file read: room for the valve program and the info text of a data file, which
/// the settings keep as well. A larger file, or a device or pipe in its place, reads as missing and
/// is not overwritten.
inline constexpr std::int64_t kMaxSettingsFileBytes = std::int64_t{64} << 20;

/// A settings file opened by one handler: the file is read at the first access, every read and
/// write works on that text (reads see the handler's own writes), and close() puts all the
/// writes on disk with one atomic replace, or none of them. File rules: IniDocument.
///
/// When the file's folder is the user's configuration folder and the file is not there yet, the
/// file of that name beside the program is read instead, and the first close that writes
/// creates the copy from it (see settings_location.h).
///
/// A handler ends with close(), which reports a failed write. An object that goes out of scope
/// without close() writes its changes then, unless an exception is leaving the scope, and a
/// failure there is only logged.
class IniFile {
public:
    explicit IniFile(QString fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return fileName_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    /// An integer as parseSettingsInteger() reads it; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    /// As readInteger(), and a value outside minimum..maximum also gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const;
    /// Read as an integer: non-zero is true; unreadable gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    /// Removes the section's header and all its lines.
    void eraseSection(const QString& section);

    /// The key of each line of the section, in file order.
    QStringList readSection(const QString& section) const;
    /// For each listed key: key, "=", and the value readString gives for that key.
    QStringList readSectionValues(const QString& section) const;

    /// A multi-line text stored one line per file line (IniDocument::textLines).
    QStringList readTextLines(const QString& section) const;
    /// Stores a multi-line text in the section (IniDocument::setTextLines).
    void writeTextLines(const QString& section, const QStringList& lines);

    /// Writes the changes made since the file was opened, with one atomic replace; nothing when
    /// there are none. Throws SettingsWriteError ("Unable to write to <path>") when the file
    /// cannot be written, leaving it as it was. Further use reads the file afresh.
    void close();

private:
    IniDocument& document() const;

    QString fileName_;
    mutable std::optional<IniDocument> document_;
    /// The file stands there but could not be read: writing would destroy what it holds.
    mutable bool unreadable_ = false;
    int exceptionsAtOpen_;
};

}  // namespace quendra
