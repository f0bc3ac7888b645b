/*
 * Describes the measurement parameters in one constant table and converts between a
 * MeasurementSetup and its text forms by reading that table. Each row points at a member of the
 * setup through a member pointer, so the conversions need no code for a particular parameter: they
 * branch on the row's kind or info form and follow the pointer that belongs to it. A row must
 * therefore set the pointer its kind names, as the others stay null and are not checked before
 * use. The data file and info take their order from numbers in the rows, which yield two sorted
 * lists of pointers into the table.
 */
#include "measurement/setup_fields.h"

#include "base/numbers.h"

#include <algorithm>
#include <array>

namespace quendra {
namespace {

using S = MeasurementSetup;
using K = FieldKind;
using I = InfoForm;

/// The parameters of a measurement. A row tells which keys keep a field in the settings and in a
/// data file, what it holds and how info shows it; order: a new settings file's.
const std::array<SetupField, 27> kFields{{
    {.settingsKey = "Period",
     .fileKey = "Period",
     .kind = K::Number,
     .text = &S::period,
     .fileLine = 3,
     .infoLabel = "Period",
     .infoForm = I::WithUnit,
     .infoLine = 1,
     .unit = &S::periodUnits,
     .control = "Edit6"},
    {.settingsKey = "Period units",
     .fileKey = "Period units",
     .kind = K::Unit,
     .text = &S::periodUnits,
     .units = PeriodUnits,
     .fileLine = 4,
     .control = "ComboBox3"},
    {.settingsKey = "Damping",
     .fileKey = "Damping",
     .kind = K::Number,
     .text = &S::damping,
     .fileLine = 5,
     .infoLabel = "Damping",
     .infoForm = I::WithUnit,
     .infoLine = 2,
     .unit = &S::dampingUnits,
     .control = "Edit7"},
    {.settingsKey = "Damping units",
     .fileKey = "Damping units",
     .kind = K::Unit,
     .text = &S::dampingUnits,
     .units = DampingUnits,
     .fileLine = 6,
     .control = "ComboBox4"},
    {.settingsKey = "Cycle time",
     .fileKey = "Cycle time",
     .kind = K::Number,
     .text = &S::cycleTime,
     .fileLine = 8,
     .infoLabel = "Cycle time",
     .infoForm = I::WithUnit,
     .infoLine = 4,
     .unitText = "s",
     .control = "Edit10"},
    {.settingsKey = "Zero",
     .fileKey = "Zero",
     .kind = K::Number,
     .text = &S::zero,
     .fileLine = 7,
     .infoLabel = "Zero line",
     .infoForm = I::WithUnit,
     .infoLine = 3,
     .unit = &S::yUnits,
     .control = "Edit8"},
    {.settingsKey = "Y min",
     .fileKey = "Y min",
     .kind = K::Number,
     .text = &S::yMin,
     .fileLine = 9,
     .infoLabel = "Signal axis",
     .infoForm = I::Range,
     .infoLine = 5,
     .unit = &S::yUnits,
     .upper = &S::yMax,
     .control = "Edit2"},
    {.settingsKey = "Y max",
     .fileKey = "Y max",
     .kind = K::Number,
     .text = &S::yMax,
     .fileLine = 10,
     .control = "Edit3"},
    {.settingsKey = "Y units",
     .fileKey = "Y units",
     .kind = K::Unit,
     .text = &S::yUnits,
     .units = SignalUnits,
     .fileLine = 11,
     .control = "ComboBox1"},
    {.settingsKey = "X min",
     .fileKey = "X min",
     .kind = K::Number,
     .text = &S::xMin,
     .fileLine = 12,
     .infoLabel = "Time axis",
     .infoForm = I::Range,
     .infoLine = 6,
     .unit = &S::xUnits,
     .upper = &S::xMax,
     .control = "Edit4"},
    {.settingsKey = "X max",
     .fileKey = "X max",
     .kind = K::Number,
     .text = &S::xMax,
     .fileLine = 13,
     .control = "Edit5"},
    {.settingsKey = "X units",
     .fileKey = "X units",
     .kind = K::Unit,
     .text = &S::xUnits,
     .units = TimeUnits,
     .fileLine = 14,
     .control = "ComboBox2"},
    {.settingsKey = "Current",
     .fileKey = "Current",
     .kind = K::Text,
     .text = &S::current,
     .fileLine = 15,
     .infoLabel = "Current program",
     .infoForm = I::Plain,
     .infoLine = 7,
     .control = "CurrentEdit"},
    {.settingsKey = "Current units",
     .kind = K::Unit,
     .text = &S::currentUnits,
     .units = CurrentUnits,
     .control = "ComboBox5"},
    {.settingsKey = "Show current",
     .fileKey = "Show current",
     .kind = K::Flag,
     .flag = &S::showCurrent,
     .fileLine = 16,
     .infoLabel = "Show current",
     .infoForm = I::YesNo,
     .infoLine = 8,
     .control = "ShowCurrent"},
    {.settingsKey = "Using pump",
     .fileKey = "Using pump",
     .kind = K::Flag,
     .flag = &S::usingPump,
     .fileLine = 18,
     .infoLabel = "Using pump",
     .infoForm = I::YesNo,
     .infoLine = 11,
     .control = "UsingPump"},
    {.settingsKey = "Show pump",
     .fileKey = "Show pump",
     .kind = K::Flag,
     .flag = &S::showPump,
     .fileLine = 19,
     .infoLabel = "Show pump",
     .infoForm = I::YesNo,
     .infoLine = 12,
     .control = "ShowPump"},
    {.settingsKey = "Run pump if stop", .kind = K::Flag, .flag = &S::runPumpIfStop, .control = "RunPumpIfStop"},
    {.settingsKey = "Run pump if pause", .kind = K::Flag, .flag = &S::runPumpIfPause, .control = "RunPumpIfPause"},
    {.settingsKey = "Pump",
     .fileKey = "Pump",
     .kind = K::Text,
     .text = &S::pump,
     .fileLine = 20,
     .infoLabel = "Pump program",
     .infoForm = I::Plain,
     .infoLine = 10,
     .control = "PumpEdit"},
    {.settingsKey = "Using valves",
     .fileKey = "Using valves",
     .kind = K::Flag,
     .flag = &S::usingValves,
     .fileLine = 21,
     .infoLabel = "Using valves",
     .infoForm = I::YesNo,
     .infoLine = 13,
     .control = "UsingValves"},
    {.settingsKey = "Show valves",
     .fileKey = "Show valves",
     .kind = K::Flag,
     .flag = &S::showValves,
     .fileLine = 22,
     .infoLabel = "Show valves",
     .infoForm = I::YesNo,
     .infoLine = 14,
     .control = "ShowValves"},
    {.settingsKey = "Max time stop", .kind = K::Flag, .flag = &S::maxTimeStop},
    {.settingsKey = "Stop on gap", .kind = K::Flag, .flag = &S::stopOnGap},
    {.settingsKey = "Change range", .kind = K::Flag, .flag = &S::changeRange},
    {.settingsKey = "Detector off", .kind = K::Flag, .flag = &S::detectorOff},
    {.settingsKey = "Electrodes",
     .fileKey = "Electrodes",
     .kind = K::Count,
     .count = &S::electrodes,
     .minimum = 2,
     .maximum = 4,
     .fileLine = 17,
     .infoLabel = "Electrodes",
     .infoForm = I::Plain,
     .infoLine = 9,
     .control = "Electrodes"},
}};

// Picks the rows for which `order` gives a positive number and sorts them by it. The numbers
// should differ within one order, because std::sort does not keep equal elements in table order.
template <class Order>
std::vector<const SetupField*> fieldsBy(Order order) {
    // Pointers suffice here: the table is constant and lives as long as the program, so they never
    // dangle.
    std::vector<const SetupField*> fields;
    // Zero, the default of both order numbers, keeps a row out. "Current units" has no fileLine
    // and so gets no data file line; "Y max" has no infoLine because the "Y min" row already shows
    // it through `upper`.
    for (const SetupField& f : kFields)
        if (order(f) > 0) fields.push_back(&f);
    // Table order is not enough: "Cycle time" stands before "Zero" in the table, but their file
    // lines are 8 and 7, so "Zero" comes first in the data file.
    std::sort(fields.begin(), fields.end(),
              [&](const SetupField* a, const SetupField* b) { return order(*a) < order(*b); });
    return fields;
}

}  // namespace

// The array's size is written out, so it has to grow with each added row; a size larger than the
// number of rows would leave a row with null keys and pointers at the end.
std::span<const SetupField> setupFields() { return kFields; }

// The list is built on the first call and shared by later ones; initialisation of a local static
// is thread-safe.
const std::vector<const SetupField*>& dataFileFields() {
    static const std::vector<const SetupField*> fields = fieldsBy([](const SetupField& f) { return f.fileLine; });
    return fields;
}

const std::vector<const SetupField*>& infoFields() {
    static const std::vector<const SetupField*> fields = fieldsBy([](const SetupField& f) { return f.infoLine; });
    return fields;
}

// The kind has to be looked at first: a flag or count row has a null `text`, which must not be
// followed.
QString fileValue(const SetupField& f, const MeasurementSetup& s) {
    switch (f.kind) {
    case FieldKind::Flag: return s.*f.flag ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Count: return QString::number(s.*f.count);
    case FieldKind::Number:
    case FieldKind::Text:
    // These three kinds keep their value as a QString, so they share the return below. Without a
    // default label, a compiler that warns about unhandled enumerators points out a kind added
    // later.
    case FieldKind::Unit: break;
    }
    return s.*f.text;
}

// `ticked` counts for a flag only, whose `value` is ignored; the other kinds read `value` alone.
void takeFileValue(const SetupField& f, const QString& value, bool ticked, MeasurementSetup& s) {
    switch (f.kind) {
    case FieldKind::Flag: s.*f.flag = ticked; return;
    case FieldKind::Count: {
        long long count = 0;
        // The range is checked on the long long, before the cast, so a huge number cannot wrap
        // into a valid int. For "Electrodes" (2 to 4), "3" is stored, while "5" leaves the old
        // count.
        if (parseWholeNumber(value.toStdString(), count) && count >= f.minimum && count <= f.maximum)
            s.*f.count = static_cast<int>(count);
        return;
    }
    case FieldKind::Unit: s.*f.text = selectedUnitName(f.units, value, s.*f.text); return;
    case FieldKind::Number:
    // A number is stored unchecked, exactly as the text came; whoever calculates with it has to
    // parse it.
    case FieldKind::Text: s.*f.text = value; return;
    }
}

QString infoLine(const SetupField& f, const MeasurementSetup& s) {
    QString line = QLatin1String(f.infoLabel) + QStringLiteral(": ");
    // A row with neither `unit` nor `unitText` gets an empty text here, as QLatin1String accepts a
    // null pointer; the Plain and YesNo forms do not use it.
    const QString unit = f.unit ? s.*f.unit : QLatin1String(f.unitText);
    switch (f.infoForm) {
    case InfoForm::YesNo: return line + (s.*f.flag ? QStringLiteral("yes") : QStringLiteral("no"));
    // Going through fileValue lets one form serve both kinds that use it: the text of a program
    // and the decimal count of the electrodes.
    case InfoForm::Plain: return line + fileValue(f, s);
    // A cycle time of "600" gives "Cycle time: 600 s", its unit coming from `unitText`. The `.*`
    // binds tighter than `+`, so the members are read before the texts are joined.
    case InfoForm::WithUnit: return line + s.*f.text + u' ' + unit;
    case InfoForm::Range: return line + s.*f.text + QStringLiteral(" .. ") + s.*f.upper + u' ' + unit;
    case InfoForm::None: break;
    }
    return line;
}

}  // namespace quendra
