/*
 * Carries a MeasurementSetup to and from the settings file by walking the table from
 * setupFields(), whose entries give a key, a kind and the member holding the value. Reading and
 * writing switch on the same kinds, so both directions change together. The model holds one setup
 * and signals its changes.
 */
#include "measurement/measurement_setup.h"

#include "base/ini_file.h"
#include "measurement/setup_fields.h"

#include <algorithm>

namespace quendra {
namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kValves = QStringLiteral("Valves");
const QString kInfo = QStringLiteral("Info");

}  // namespace

MeasurementSetup readMeasurementSetup(const IniFile& ini) {
    MeasurementSetup s;
    for (const SetupField& f : setupFields()) {
        const QString key = QLatin1String(f.settingsKey);
        switch (f.kind) {
        case FieldKind::Flag: s.*f.flag = ini.readBool(kSetup, key, s.*f.flag); break;
        case FieldKind::Count:
            // With table bounds 2 and 4, a stored 7 loads as 4 and a stored 0 as 2.
            s.*f.count = std::clamp(ini.readInteger(kSetup, key, s.*f.count), f.minimum, f.maximum);
            break;
        case FieldKind::Number:
        case FieldKind::Text:
        case FieldKind::Unit: s.*f.text = ini.readString(kSetup, key, s.*f.text); break;
        }
    }
    s.valveLines = ini.readTextLines(kValves);
    s.infoLines = ini.readTextLines(kInfo);
    return s;
}

void writeMeasurementSetup(IniFile& ini, const MeasurementSetup& s) {
    for (const SetupField& f : setupFields()) {
        const QString key = QLatin1String(f.settingsKey);
        switch (f.kind) {
        case FieldKind::Flag: ini.writeBool(kSetup, key, s.*f.flag); break;
        case FieldKind::Count: ini.writeInteger(kSetup, key, s.*f.count); break;
        case FieldKind::Number:
        case FieldKind::Text:
        case FieldKind::Unit: ini.writeString(kSetup, key, s.*f.text); break;
        }
    }
    ini.writeTextLines(kValves, s.valveLines);
    ini.writeTextLines(kInfo, s.infoLines);
}

void MeasurementSetupModel::setSetup(const MeasurementSetup& setup) {
    // An equal setup stops here, so a slot that hands back what it just received starts no endless
    // round of signals.
    if (setup == setup_) return;
    setup_ = setup;
    emit changed();
}

}  // namespace quendra
