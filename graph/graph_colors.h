#pragma once

#include <QColor>

#include <cstdint>

namespace quendra {

class IniFile;

/// The six colours of the on-screen graphs. Each is a colour value with red in the lowest byte,
/// green in the next and blue in the third (0x00BBGGRR), the top byte 0.
struct GraphColors {
    std::uint32_t ValveLine = 0;          ///< black
    std::uint32_t ValveBkg = 16777215;    ///< white
    std::uint32_t SignalLine = 16711680;  ///< blue
    std::uint32_t CurrentLine = 65280;    ///< green
    std::uint32_t PumpLine = 8421504;     ///< grey
    std::uint32_t Bkg = 16777215;         ///< white
};

/// The graph colours stored in section [Colors] of the settings; a missing or unreadable key
/// gives that colour's default.
GraphColors readGraphColors(const IniFile& ini);

/// The QColor of a 0x00BBGGRR colour value (the top byte is ignored).
QColor colorFromValue(std::uint32_t value);

/// The 0x00BBGGRR colour value of a QColor (alpha dropped).
std::uint32_t colorValue(const QColor& color);

}  // namespace quendra
