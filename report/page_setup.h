#pragma once

#include "report/report_page.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace quendra {

class IniFile;
struct MeasurementSetup;

/// The report choices kept in section [Page setup] of the settings: the margins as typed (cm),
/// the orientation (1 landscape, anything else portrait), the page font with its colour, the
/// line width and colours, and which blocks are printed (the frame colour is not kept: black).
struct PageSetup {
    QString left = QStringLiteral("2.0");
    QString right = QStringLiteral("2.0");
    QString top = QStringLiteral("2.0");
    QString bottom = QStringLiteral("2.0");
    int orientation = 0;
    /// Everything else as the report takes it; its margins are set by reportSettings().
    ReportSettings report;

    bool landscape() const { return orientation == 1; }
    /// The settings a report is drawn with: `report` with the margins read as numbers.
    ReportSettings reportSettings() const;
};

/// Reads [Page setup]; a missing or unreadable key gives its default, a font size below one
/// point the smallest one, a style other than "Bold", "Italic" or "Bold, Italic" a plain font.
PageSetup readPageSetup(const IniFile& ini);

/// The texts the report prints for the parameters, the data file name (without its folder;
/// empty for an unsaved measurement) and the start text, as the main window shows them: the
/// zero offset in the signal unit, the cycle time in "s".
ReportTexts reportTexts(const MeasurementSetup& setup, const QString& fileName, const QString& startText);

}  // namespace quendra
