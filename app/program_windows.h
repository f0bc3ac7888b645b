#pragma once

namespace quendra {

class MainWindow;
class AboutDialog;
class PrintReportDialog;
class PrintProgressWindow;
class DataTextWindow;
class GraphColorsDialog;
class DeviceSetupWindow;
class PumpWindow;
class InstrumentSession;
class MeasurementSession;
class PeaksWindow;

/// The program's windows, each one global instance living from start to end.
extern MainWindow* mainWindow;
extern AboutDialog* aboutDialog;
extern PrintReportDialog* printReportDialog;
extern PrintProgressWindow* printProgressWindow;
extern DataTextWindow* dataTextWindow;
extern GraphColorsDialog* graphColorsDialog;
extern DeviceSetupWindow* deviceSetupWindow;
extern PumpWindow* pumpWindow;
/// The program's instrument, created before the windows and destroyed after them.
extern InstrumentSession* instrumentSession;
/// The measurement in hand, on the program's instrument; the main window draws it.
extern MeasurementSession* measurementSession;
/// The Peaks window, created after the others.
extern PeaksWindow* peaksWindow;

/// Creates the program's instrument from the settings (quendra.ini and the calibration file beside
/// it), then the windows in the start-up order: the main window, the about box, the print report
/// dialog, the printing progress window, the data text window, the graph colours dialog, the
/// Device setup window, the Pump window and the Peaks window. The main window's creation reads its settings before
/// any other window exists.
void createWindows();

/// Destroys the windows in the reverse order, then the instrument, and clears the globals (each
/// window writes what it writes when destroyed).
void destroyWindows();

}  // namespace quendra
