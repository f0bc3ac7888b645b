#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quendra {

/// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF). Plain ASCII is checked eight bytes at a time, so a large data section costs little.
bool isValidUtf8(std::string_view bytes);

/// Decodes 8-bit text written on a Windows system in its Western code page (Windows-1252).
/// The five bytes that page leaves unassigned become the control characters of the same number.
QString fromWindows1252(std::string_view bytes);

/// True when every character of `text` has a byte in Windows-1252.
bool fitsWindows1252(QStringView text);

/// The Windows-1252 bytes of `text`; a character the page lacks becomes "?".
std::string toWindows1252(QStringView text);

/// How the text lines of one file are decoded: UTF-8 when the whole file is valid UTF-8,
/// Windows-1252 otherwise, so that "µ" or "°" from either kind of system comes back unmangled.
class TextDecoder {
public:
    explicit TextDecoder(std::string_view wholeFile) : utf8_(isValidUtf8(wholeFile)) {}
    bool isUtf8() const { return utf8_; }
    QString operator()(std::string_view line) const {
        if (!utf8_) return fromWindows1252(line);
        // The UTF-8 decoder drops a byte order mark at the start; in a text line it is a character.
        if (line.starts_with("\xEF\xBB\xBF")) return QChar(0xFEFF) + (*this)(line.substr(3));
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }

private:
    bool utf8_;
};

}  // namespace quendra
