/*
 * Moves the operator's measurement parameters between a settings file and a MeasurementSetup, and
 * announces changes to the copy that the windows share. One table pairs each [Setup] key with a
 * member, and reading and writing both walk it, so a key cannot differ between the two directions.
 * The valve program and the info text lie outside the table, as whole sections of lines. The model
 * at the end touches no file: it holds a setup and signals when a different one replaces it.
 */
#include "measurement/measurement_setup.h"

#include "base/ini_file.h"

#include <algorithm>
#include <array>
#include <variant>

namespace quendra {
namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kValves = QStringLiteral("Valves");
const QString kInfo = QStringLiteral("Info");

using TextMember = QString MeasurementSetup::*;
using FlagMember = bool MeasurementSetup::*;
/// A whole number that must lie in minimum..maximum; a stored value outside is brought inside.
struct BoundedMember {
    // A pointer to member names the field without an object, so one constant table serves every
    // setup.
    int MeasurementSetup::*member;
    int minimum;
    int maximum;
};

/// One key of [Setup] and the field it holds.
struct SetupKey {
    // Taken as Latin-1 by both walks, so a key must stay within that character set.
    const char* key;
    // The member's type selects the alternative, and with it the read or write call and the stored
    // form.
    std::variant<TextMember, FlagMember, BoundedMember> field;
};

/// The keys of [Setup] in the order a new settings file gets them (a file that has them already
/// keeps its own order).
const std::array<SetupKey, 27> kSetupKeys{{
    {"Period", &MeasurementSetup::period},
    {"Period units", &MeasurementSetup::periodUnits},
    {"Damping", &MeasurementSetup::damping},
    {"Damping units", &MeasurementSetup::dampingUnits},
    {"Cycle time", &MeasurementSetup::cycleTime},
    {"Zero", &MeasurementSetup::zero},
    {"Y min", &MeasurementSetup::yMin},
    {"Y max", &MeasurementSetup::yMax},
    {"Y units", &MeasurementSetup::yUnits},
    {"X min", &MeasurementSetup::xMin},
    {"X max", &MeasurementSetup::xMax},
    {"X units", &MeasurementSetup::xUnits},
    {"Current", &MeasurementSetup::current},
    {"Current units", &MeasurementSetup::currentUnits},
    {"Show current", &MeasurementSetup::showCurrent},
    {"Using pump", &MeasurementSetup::usingPump},
    {"Show pump", &MeasurementSetup::showPump},
    {"Run pump if stop", &MeasurementSetup::runPumpIfStop},
    {"Run pump if pause", &MeasurementSetup::runPumpIfPause},
    {"Pump", &MeasurementSetup::pump},
    {"Using valves", &MeasurementSetup::usingValves},
    {"Show valves", &MeasurementSetup::showValves},
    {"Max time stop", &MeasurementSetup::maxTimeStop},
    {"Stop on gap", &MeasurementSetup::stopOnGap},
    {"Change range", &MeasurementSetup::changeRange},
    {"Detector off", &MeasurementSetup::detectorOff},
    {"Electrodes", BoundedMember{&MeasurementSetup::electrodes, 2, 4}},
}};

// Merges several lambdas into one callable, so that std::visit picks the one whose parameter fits
// the alternative held.
template <class... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};
template <class... Ways>
Overloaded(Ways...) -> Overloaded<Ways...>;

}  // namespace

MeasurementSetup readMeasurementSetup(const IniFile& ini) {
    // Starts with the values of a first start; each read below passes the field's present value as
    // its fallback.
    MeasurementSetup s;
    for (const SetupKey& entry : kSetupKeys) {
        const QString key = QLatin1String(entry.key);
        std::visit(Overloaded{
                       [&](TextMember m) { s.*m = ini.readString(kSetup, key, s.*m); },
                       [&](FlagMember m) { s.*m = ini.readBool(kSetup, key, s.*m); },
                       [&](BoundedMember b) {
                           // With the limits 2 and 4, a stored 7 becomes 4 and a stored 0 becomes
                           // 2.
                           s.*b.member = std::clamp(ini.readInteger(kSetup, key, s.*b.member), b.minimum, b.maximum);
                       },
                   },
                   entry.field);
    }
    s.valveLines = ini.readTextLines(kValves);
    s.infoLines = ini.readTextLines(kInfo);
    return s;
}

void writeMeasurementSetup(IniFile& ini, const MeasurementSetup& s) {
    for (const SetupKey& entry : kSetupKeys) {
        const QString key = QLatin1String(entry.key);
        // Numbers go out as held, without clamping; the limits apply only on reading.
        std::visit(Overloaded{
                       [&](TextMember m) { ini.writeString(kSetup, key, s.*m); },
                       [&](FlagMember m) { ini.writeBool(kSetup, key, s.*m); },
                       [&](BoundedMember b) { ini.writeInteger(kSetup, key, s.*b.member); },
                   },
                   entry.field);
    }
    ini.writeTextLines(kValves, s.valveLines);
    ini.writeTextLines(kInfo, s.infoLines);
}

void MeasurementSetupModel::setSetup(const MeasurementSetup& setup) {
    // An equal setup ends here, so a slot that hands back the setup it was just told about starts
    // no endless round of signals.
    if (setup == setup_) return;
    // Stored before the signal, because changed() carries no value and its receivers have to call
    // setup() for the new one.
    setup_ = setup;
    emit changed();
}

}  // namespace quendra
