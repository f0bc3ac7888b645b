#pragma once

// Shared by the fuzz targets: how a property that does not hold is reported, and how the raw
// input becomes the texts a target works on.

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quendra::fuzz {

/// Ends the run with the message: libFuzzer keeps the input as a crash, the replay fails the test.
[[noreturn]] inline void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

/// The input as a byte view.
inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The input as UTF-8 text, a byte order mark kept as the character U+FEFF (an operator can
/// type or paste one anywhere).
inline QString textOf(std::string_view bytes) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

/// The input's text split at LF, each line as an edit control could hold it: no CR or LF inside.
inline QStringList controlLines(std::string_view bytes) {
    QStringList lines = textOf(bytes).split(u'\n');
    for (QString& line : lines) line.remove(u'\r');
    return lines;
}

}  // namespace quendra::fuzz

/// Checks a property of a reader's result; a failure ends the run with the condition's text.
#define FUZZ_CHECK(condition)                                                    \
    do {                                                                         \
        if (!(condition)) ::quendra::fuzz::fail(__FILE__, __LINE__, #condition); \
    } while (false)
