#include "page_setup.h"

#include "base/ini_file.h"
#include "base/numbers.h"
#include "graph/graph_colors.h"
#include "measurement/measurement_setup.h"

#include <algorithm>

namespace quendra {
namespace {

const QString kPageSetup = QStringLiteral("Page setup");

QColor storedColor(const IniFile& ini, const char* key, std::uint32_t fallback) {
    // A colour is 0xBBGGRR; anything outside that reads as the default.
    return colorFromValue(static_cast<std::uint32_t>(
        ini.readInteger(kPageSetup, QLatin1String(key), static_cast<int>(fallback), 0, 0xFFFFFF)));
}

}  // namespace

ReportSettings PageSetup::reportSettings() const {
    ReportSettings s = report;
    s.margins = {numberValue(left), numberValue(right), numberValue(top), numberValue(bottom)};
    return s;
}

PageSetup readPageSetup(const IniFile& ini) {
    PageSetup p;
    p.left = ini.readString(kPageSetup, QStringLiteral("Left"), p.left);
    p.right = ini.readString(kPageSetup, QStringLiteral("Right"), p.right);
    p.top = ini.readString(kPageSetup, QStringLiteral("Top"), p.top);
    p.bottom = ini.readString(kPageSetup, QStringLiteral("Bottom"), p.bottom);
    p.orientation = ini.readInteger(kPageSetup, QStringLiteral("Orientation"), 0);
    p.report.lineWidth = ini.readInteger(kPageSetup, QStringLiteral("Line width"), 1);
    p.report.lineColor = storedColor(ini, "Line color", 255);
    p.report.valveColor = storedColor(ini, "Valve color", 16711680);

    QFont font(ini.readString(kPageSetup, QStringLiteral("Font name"), QStringLiteral("Arial")));
    // A size below one point cannot be drawn; such a size reads as the smallest one.
    font.setPointSize(std::max(1, ini.readInteger(kPageSetup, QStringLiteral("Font size"), 12)));
    const QString style = ini.readString(kPageSetup, QStringLiteral("Font style"), QString());
    font.setBold(style == QStringLiteral("Bold") || style == QStringLiteral("Bold, Italic"));
    font.setItalic(style == QStringLiteral("Italic") || style == QStringLiteral("Bold, Italic"));
    p.report.font = font;
    p.report.fontColor = storedColor(ini, "Font color", 0);

    p.report.dataGraph = ini.readBool(kPageSetup, QStringLiteral("Print graph"), true);
    p.report.valveGraph = ini.readBool(kPageSetup, QStringLiteral("Print valves"), true);
    p.report.infoText = ini.readBool(kPageSetup, QStringLiteral("Print info"), true);
    p.report.valveText = ini.readBool(kPageSetup, QStringLiteral("Print valve text"), true);
    p.report.drawGrid = ini.readBool(kPageSetup, QStringLiteral("Print grid"), true);
    return p;
}

ReportTexts reportTexts(const MeasurementSetup& s, const QString& fileName, const QString& startText) {
    ReportTexts t;
    t.yMin = s.yMin;
    t.yMax = s.yMax;
    t.yUnit = s.yUnits;
    t.xMin = s.xMin;
    t.xMax = s.xMax;
    t.xUnit = s.xUnits;
    t.period = s.period;
    t.periodUnit = s.periodUnits;
    t.damping = s.damping;
    t.dampingUnit = s.dampingUnits;
    t.zero = s.zero;
    t.zeroUnit = s.yUnits;
    t.cycleTime = s.cycleTime;
    t.cycleTimeUnit = QStringLiteral("s");
    t.current = s.current;
    t.currentUnit = s.currentUnits;
    t.electrodes = s.electrodes;
    t.usingPump = s.usingPump;
    t.pump = s.pump;
    t.info = s.infoLines;
    t.valveProgram = s.valveLines;
    t.fileName = fileName;
    t.startText = startText;
    return t;
}

}  // namespace quendra
