#include "instrument/simulator/simulator_settings.h"

#include "base/ini_file.h"
#include "base/numbers.h"

#include <QRegularExpression>

#include <cmath>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Simulator");

/// A non-negative number from a text key, or the default when missing or unreadable.
double nonNegative(const IniFile& file, const QString& key, double fallback) {
    const QString text = file.readString(kSection, key, QString());
    if (text.trimmed().isEmpty()) return fallback;
    const ParsedNumber n = parseNumber(text.trimmed());
    if (n.errorPos != 0 || !(n.value >= 0.0)) return fallback;
    return n.value;
}

/// The concentrations of the "Samples" key; empty when any item is not a non-negative number.
std::vector<double> sampleList(const QString& text) {
    std::vector<double> list;
    for (const QString& item : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        const ParsedNumber n = parseNumber(item);
        if (n.errorPos != 0 || !(n.value >= 0.0) || !std::isfinite(n.value)) return {};
        list.push_back(n.value);
    }
    return list;
}

}  // namespace

SimulatorSettings readSimulatorSettings(const IniFile& file) {
    SimulatorSettings s;
    s.potentiostat = file.readInteger(kSection, QStringLiteral("Potentiostat"), 1);
    if (s.potentiostat < 0 || s.potentiostat > 2) s.potentiostat = 1;
    s.timer = file.readBool(kSection, QStringLiteral("Timer"), true);
    s.valveController = file.readBool(kSection, QStringLiteral("Valve controller"), true);
    s.pumpController = file.readBool(kSection, QStringLiteral("Pump controller"), true);
    s.noise = nonNegative(file, QStringLiteral("Noise"), s.noise);
    s.accessDelay = nonNegative(file, QStringLiteral("Access delay"), s.accessDelay * 1e6) * 1e-6;
    s.samples = sampleList(file.readString(kSection, QStringLiteral("Samples"), QString()));
    s.nernstian = file.readString(kSection, QStringLiteral("Response"), QString())
                      .trimmed()
                      .compare(QStringLiteral("Nernstian"), Qt::CaseInsensitive) == 0;
    const ParsedNumber slope = parseNumber(file.readString(kSection, QStringLiteral("Slope"), QString()).trimmed());
    if (slope.errorPos == 0 && std::isfinite(slope.value) && slope.value != 0.0) s.nernstSlope = slope.value / 1000.0;
    const double background = nonNegative(file, QStringLiteral("Background"), s.background);
    if (background > 0.0) s.background = background;
    return s;
}

}  // namespace quendra
