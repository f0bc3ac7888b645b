/*
 * Moves the peak settings between the [Peaks] section and PeaksSettings, and between PeaksSettings
 * and a plain AnalysisMethod. The method's keys come from the shared method entries, while the
 * unit and the peak marks have keys of their own here.
 */
#include "analysis/peaks_settings.h"

#include "base/ini_file.h"

#include <limits>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Peaks");
const QString kUnitKey = QStringLiteral("Concentration unit");

}  // namespace

PeaksSettings readPeaksSettings(const IniFile& file, QStringList* problems) {
    PeaksSettings s;
    const AnalysisMethod method = readMethodEntries(
        [&file](const QString& key) { return file.readString(kSection, key, QString()); }, AnalysisMethod{}, problems);
    s.evaluation = method.evaluation;
    s.calibration = method.calibration;
    s.methodName = method.name;
    s.showMarks = file.readBool(kSection, QStringLiteral("Peak marks"), false);
    s.unit = file.readString(kSection, kUnitKey, QString());
    return s;
}

void writePeaksSettings(IniFile& file, const PeaksSettings& s) {
    for (const auto& [key, value] : methodEntries(s.method())) file.writeString(kSection, key, value);
    file.writeString(kSection, kUnitKey, s.unit);
    file.writeBool(kSection, QStringLiteral("Peak marks"), s.showMarks);
}

// Both limits are opened to infinity, so two methods that differ only in the converter range
// compare equal and a change of range does not count as an edit.
AnalysisMethod PeaksSettings::method() const {
    AnalysisMethod m{evaluation, calibration, methodName};
    m.evaluation.lowLimit = -std::numeric_limits<double>::infinity();
    m.evaluation.highLimit = std::numeric_limits<double>::infinity();
    return m;
}

void PeaksSettings::setMethod(const AnalysisMethod& method) {
    // Assigning the evaluation overwrites its limits too, so they are set aside first and put back
    // after.
    const double low = evaluation.lowLimit, high = evaluation.highLimit;
    evaluation = method.evaluation;
    evaluation.lowLimit = low;
    evaluation.highLimit = high;
    calibration = method.calibration;
    methodName = method.name;
}

}  // namespace quendra
