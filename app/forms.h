#pragma once

class TSDIAppForm;
class TAboutBox;
class TPrintRep;
class TPrintBox1;
class TViewdata;
class TGColor;
class TDevice;
class TPump;
namespace quendra {
class PeaksWindow;
}

/// The program's windows, each one global instance living from start to end.
extern TSDIAppForm* SDIAppForm;
extern TAboutBox* AboutBox;
extern TPrintRep* PrintRep;
extern TPrintBox1* PrintBox1;
extern TViewdata* Viewdata;
extern TGColor* GColor;
extern TDevice* Device;
extern TPump* Pump;
/// The Peaks window, created after the others.
extern quendra::PeaksWindow* peaksWindow;

namespace quendra {

/// Creates the windows in the start-up order: the main window, the about box, the print report
/// dialog, the printing progress window, the data text window, the graph colours dialog, the
/// Device setup window, the Pump window and the Peaks window. The main window's creation reads its settings before
/// any other window exists.
void createForms();

/// Destroys the windows in the reverse order and clears the globals (each window writes what it
/// writes when destroyed).
void destroyForms();

}  // namespace quendra
