#include "analysis/table_bands.h"

#include <QPaintDevice>

#include <algorithm>

namespace quendra {

double fontPoints(const QFont& font, const QPaintDevice* device) {
    if (font.pointSizeF() > 0) return font.pointSizeF();
    const int dpi = device ? device->logicalDpiY() : 96;
    return font.pixelSize() * 72.0 / std::max(1, dpi);
}

QFont tableFont(const QFont& font, const QPaintDevice* device, double needed, double width) {
    if (needed <= width || needed <= 0) return font;
    const double points = fontPoints(font, device);
    // A little smaller keeps a table whole; much smaller is harder to read than a second band.
    const double lowest = std::min(points, std::max(kSmallestTablePoints, points * kSmallestTableShare));
    QFont smaller = font;
    smaller.setPointSizeF(std::max(lowest, points * width / needed * 0.97));
    return smaller;
}

std::vector<std::vector<std::size_t>> columnBands(std::span<const double> widths, double gap, double width,
                                                  std::size_t keyColumns) {
    keyColumns = std::min(keyColumns, widths.size());
    double keys = 0;
    for (std::size_t c = 0; c < keyColumns; ++c) keys += widths[c] + gap;
    std::vector<std::vector<std::size_t>> bands;
    std::vector<std::size_t> band;
    double used = keys;
    const auto begin = [&] {
        band.clear();
        for (std::size_t c = 0; c < keyColumns; ++c) band.push_back(c);
        used = keys;
    };
    begin();
    for (std::size_t c = keyColumns; c < widths.size(); ++c) {
        if (band.size() > keyColumns && used + widths[c] > width) {
            bands.push_back(band);
            begin();
        }
        band.push_back(c);
        used += widths[c] + gap;
    }
    bands.push_back(band);
    return bands;
}

}  // namespace quendra
