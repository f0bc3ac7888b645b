#include "analysis/peaks_settings.h"

#include "analysis/number_text.h"
#include "base/ini_file.h"
#include "base/numbers.h"

#include <array>
#include <cmath>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Peaks");

std::optional<double> number(const IniFile& file, const QString& key) {
    const QString text = file.readString(kSection, key, QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const ParsedNumber n = parseNumber(text);
    if (n.errorPos != 0 || !std::isfinite(n.value)) return std::nullopt;
    return n.value;
}

void readWindow(const IniFile& file, const QString& name, TimeWindow& window) {
    const auto from = number(file, name + QStringLiteral(" from"));
    const auto to = number(file, name + QStringLiteral(" to"));
    const TimeWindow read{from.value_or(window.from), to.value_or(window.to)};
    if (read.from <= read.to) window = read;
}

QString text(double value) { return QString::fromStdString(shortestText(value)); }

template <typename Enum, std::size_t N>
Enum choice(const IniFile& file, const QString& key, const std::array<QString, N>& names, Enum fallback) {
    const QString value = file.readString(kSection, key, QString()).trimmed();
    for (std::size_t i = 0; i < N; ++i)
        if (value.compare(names[i], Qt::CaseInsensitive) == 0) return static_cast<Enum>(i);
    return fallback;
}

const std::array<QString, 3> kPolarities = {QStringLiteral("Automatic"), QStringLiteral("Positive"),
                                            QStringLiteral("Negative")};
const std::array<QString, 2> kQuantities = {QStringLiteral("Height"), QStringLiteral("Area")};
const std::array<QString, 2> kModels = {QStringLiteral("Linear"), QStringLiteral("Nernstian")};

}  // namespace

PeaksSettings readPeaksSettings(const IniFile& file) {
    PeaksSettings s;
    EvaluationSettings& e = s.evaluation;
    readWindow(file, QStringLiteral("Start baseline"), e.startBaseline);
    readWindow(file, QStringLiteral("End baseline"), e.endBaseline);
    const auto from = number(file, QStringLiteral("Peak window from"));
    const auto to = number(file, QStringLiteral("Peak window to"));
    if (from && to && *from <= *to) e.peakWindow = TimeWindow{*from, *to};
    e.polarity = choice(file, QStringLiteral("Polarity"), kPolarities, e.polarity);
    if (const auto f = number(file, QStringLiteral("No peak factor")); f && *f >= 0.0) e.noPeakFactor = *f;
    CalibrationSettings& c = s.calibration;
    c.quantity = choice(file, QStringLiteral("Quantity"), kQuantities, c.quantity);
    c.model = choice(file, QStringLiteral("Calibration"), kModels, c.model);
    if (const auto z = number(file, QStringLiteral("Charge")); z && *z != 0.0) c.charge = *z;
    if (const auto t = number(file, QStringLiteral("Temperature")); t && *t > -273.15) c.celsius = *t;
    s.showMarks = file.readBool(kSection, QStringLiteral("Peak marks"), false);
    return s;
}

void writePeaksSettings(IniFile& file, const PeaksSettings& s) {
    const EvaluationSettings& e = s.evaluation;
    file.writeString(kSection, QStringLiteral("Start baseline from"), text(e.startBaseline.from));
    file.writeString(kSection, QStringLiteral("Start baseline to"), text(e.startBaseline.to));
    file.writeString(kSection, QStringLiteral("End baseline from"), text(e.endBaseline.from));
    file.writeString(kSection, QStringLiteral("End baseline to"), text(e.endBaseline.to));
    file.writeString(kSection, QStringLiteral("Peak window from"), e.peakWindow ? text(e.peakWindow->from) : QString());
    file.writeString(kSection, QStringLiteral("Peak window to"), e.peakWindow ? text(e.peakWindow->to) : QString());
    file.writeString(kSection, QStringLiteral("Polarity"), kPolarities[static_cast<std::size_t>(e.polarity)]);
    file.writeString(kSection, QStringLiteral("No peak factor"), text(e.noPeakFactor));
    const CalibrationSettings& c = s.calibration;
    file.writeString(kSection, QStringLiteral("Quantity"), kQuantities[static_cast<std::size_t>(c.quantity)]);
    file.writeString(kSection, QStringLiteral("Calibration"), kModels[static_cast<std::size_t>(c.model)]);
    file.writeString(kSection, QStringLiteral("Charge"), text(c.charge));
    file.writeString(kSection, QStringLiteral("Temperature"), text(c.celsius));
    file.writeBool(kSection, QStringLiteral("Peak marks"), s.showMarks);
}

}  // namespace quendra
