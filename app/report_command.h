// File > Print of the main window.

#pragma once

#include <QString>

class QWidget;

namespace quendra {

class MeasurementSession;
class ParameterPanel;
struct MeasurementSetup;

/// The print report dialog, the PDF name when the printer writes a file, then the one-page report
/// of the session's measurement (with the peak table and results pages when the Peaks window
/// exists); a failure is shown in a message box. `setup` and `parameters` are the window's as
/// they stand, `settingsPath` the settings with the laboratory.
void printMeasurement(QWidget& window, const MeasurementSession& session, const MeasurementSetup& setup,
                      const ParameterPanel& parameters, const QString& settingsPath);

}  // namespace quendra
