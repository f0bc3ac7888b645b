#include "forms.h"

#include "app/about.h"
#include "app/sdimain.h"
#include "datafile/viewdta.h"
#include "graph/colors.h"
#include "instrument/devices.h"
#include "instrument/pumps.h"
#include "report/printbox.h"
#include "report/printwn.h"

TSDIAppForm* SDIAppForm = nullptr;
TAboutBox* AboutBox = nullptr;
TPrintRep* PrintRep = nullptr;
TPrintBox1* PrintBox1 = nullptr;
TViewdata* Viewdata = nullptr;
TGColor* GColor = nullptr;
TDevice* Device = nullptr;
TPump* Pump = nullptr;

namespace quendra {

void createForms() {
    SDIAppForm = new TSDIAppForm();
    AboutBox = new TAboutBox(SDIAppForm);
    PrintRep = new TPrintRep(SDIAppForm);
    PrintBox1 = new TPrintBox1(SDIAppForm);
    Viewdata = new TViewdata(SDIAppForm, SDIAppForm->Record, SDIAppForm->ComboBox2, SDIAppForm->ComboBox5,
                             SDIAppForm->ComboBox1);
    GColor = new TGColor(SDIAppForm);
    Device = new TDevice(SDIAppForm, SDIAppForm->Electrodes, SDIAppForm->ComboBox5);
    Pump = new TPump(SDIAppForm, *Device);
}

void destroyForms() {
    // The dialogs are children of the main window; delete them first, in reverse order, so each
    // runs its own destruction while the main window still exists. A measurement's worker uses
    // the instrument of the Device window: it ends first.
    if (SDIAppForm) SDIAppForm->EndRunAtExit();
    delete Pump;
    Pump = nullptr;
    delete Device;
    Device = nullptr;
    delete GColor;
    GColor = nullptr;
    delete Viewdata;
    Viewdata = nullptr;
    delete PrintBox1;
    PrintBox1 = nullptr;
    delete PrintRep;
    PrintRep = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete SDIAppForm;
    SDIAppForm = nullptr;
}

}  // namespace quendra
