#include "graph_colors.h"

#include "base/ini_file.h"

namespace quendra {

GraphColors readGraphColors(const IniFile& ini) {
    const QString section = QStringLiteral("Colors");
    auto read = [&](const char* key, std::uint32_t fallback) {
        // A colour is 0xBBGGRR; anything outside that reads as the default.
        return static_cast<std::uint32_t>(
            ini.readInteger(section, QLatin1String(key), static_cast<int>(fallback), 0, 0xFFFFFF));
    };
    GraphColors c;
    c.ValveLine = read("Valves", c.ValveLine);
    c.ValveBkg = read("Valve Bkg", c.ValveBkg);
    c.SignalLine = read("Capacitance", c.SignalLine);
    c.CurrentLine = read("Potential", c.CurrentLine);
    c.PumpLine = read("Pump", c.PumpLine);
    c.Bkg = read("Bkg", c.Bkg);
    return c;
}

QColor colorFromValue(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

std::uint32_t colorValue(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace quendra
