#pragma once

#include "measurement/measurement_setup.h"
#include "measurement/units.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace quendra {

/// What a field of the setup holds, and so how the settings, the data file and quendra-cli info
/// take and give it.
enum class FieldKind : std::uint8_t {
    Number,  ///< a number as typed, kept as its text (info's JSON: a number, null when none)
    Text,    ///< a text as typed (a program)
    Unit,    ///< the name of an entry of a unit list; empty when none is selected
    Flag,    ///< a tick: "1"/"0" in the settings, "true"/"false" in a data file
    Count,   ///< a whole number within minimum..maximum
};

/// How quendra-cli info shows a field on its line ("Label: ...").
enum class InfoForm : std::uint8_t {
    None,      ///< no line of its own (a unit, the upper bound of an axis)
    Plain,     ///< the value
    WithUnit,  ///< the value, a blank and the unit (`unit`, else `unitText`)
    Range,     ///< the value, " .. ", the field `upper`, a blank and the unit `unit`
    YesNo,     ///< "yes" or "no"
};

/// One parameter of the measurement: where the settings and a data file keep it, the member of
/// MeasurementSetup that holds it, its kind and how info shows it. The walkers of the settings,
/// the data file and info take every row, so a new setting is one row here.
struct SetupField {
    const char* settingsKey;  ///< its key in the settings' [Setup]
    /// Its key in a data file's [Setup] ("Period" for "Period=100"); nullptr when data files do
    /// not carry it.
    const char* fileKey = nullptr;
    FieldKind kind = FieldKind::Text;
    QString MeasurementSetup::*text = nullptr;  ///< Number, Text, Unit
    bool MeasurementSetup::*flag = nullptr;     ///< Flag
    int MeasurementSetup::*count = nullptr;     ///< Count
    std::span<const UnitFactor> units = {};     ///< Unit: the list it names an entry of
    int minimum = 0, maximum = 0;               ///< Count
    /// Line of a data file it is written on, counted from the file's first line "[Setup]"
    /// ("Date time" is line 2); 0 with no fileKey.
    int fileLine = 0;
    const char* infoLabel = nullptr;  ///< its line in info's text; nullptr: InfoForm::None
    InfoForm infoForm = InfoForm::None;
    int infoLine = 0;                            ///< order of info's text lines
    QString MeasurementSetup::*unit = nullptr;   ///< WithUnit, Range
    QString MeasurementSetup::*upper = nullptr;  ///< Range
    const char* unitText = nullptr;              ///< WithUnit without a unit field ("s")
    /// Object name of the main window's control that shows and takes it ("Edit6": an edit for a
    /// number or text, a pick list for a unit, a check box for a flag, a spin box for a count);
    /// nullptr for one that is no control of the parameter panel (an option of a menu).
    const char* control = nullptr;
};

/// Every field, in the order a new settings file gets them.
std::span<const SetupField> setupFields();
/// The fields a data file carries, in the order of its [Setup] lines.
const std::vector<const SetupField*>& dataFileFields();
/// The fields info shows on lines of their own, in the order of its text.
const std::vector<const SetupField*>& infoFields();

/// The value a data file line "key=value" holds for `field` in `setup`: the text, "true" or
/// "false", or the decimal count.
QString fileValue(const SetupField& field, const MeasurementSetup& setup);
/// Takes a data file's value for `field` into `setup`: a text as it is, a unit name the list
/// offers (another leaves the unit as it was), the tick `ticked`, a count within its range (one
/// outside, or no whole number, leaves it as it was).
void takeFileValue(const SetupField& field, const QString& value, bool ticked, MeasurementSetup& setup);

/// "Label: value" as info shows `field` of `setup`, for a field with an InfoForm other than None.
QString infoLine(const SetupField& field, const MeasurementSetup& setup);

}  // namespace quendra
