#include "forms.h"

#include "app/about.h"
#include "analysis/peaks_window.h"
#include "app/sdimain.h"
#include "datafile/viewdta.h"
#include "graph/colors.h"
#include "instrument/devices.h"
#include "instrument/module_codes.h"
#include "measurement/measurement_run.h"
#include "instrument/pumps.h"
#include "report/printbox.h"
#include "report/printwn.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

TSDIAppForm* SDIAppForm = nullptr;
TAboutBox* AboutBox = nullptr;
TPrintRep* PrintRep = nullptr;
TPrintBox1* PrintBox1 = nullptr;
TViewdata* Viewdata = nullptr;
TGColor* GColor = nullptr;
TDevice* Device = nullptr;
TPump* Pump = nullptr;
quendra::PeaksWindow* peaksWindow = nullptr;

namespace quendra {

namespace {

/// The measurement in hand as the Peaks window evaluates it; also keeps the window's converter
/// limits on those of the potential range in force.
MeasurementView measurementInHand() {
    const MeasurementRecord& r = SDIAppForm->Record;
    const Instrument& instrument = Device->instrument();
    if (instrument.PotentialScale != 0.0) {
        const double a = (0 - instrument.PotentialZero) * instrument.PotentialScale;
        const double b = (kCodeMax - instrument.PotentialZero) * instrument.PotentialScale;
        peaksWindow->setConverterLimits(std::min(a, b), std::max(a, b));
    }
    MeasurementView view;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, r.PointCount)), r.PointValues.size());
    view.values = std::span<const double>(r.PointValues.data(), count);
    view.period = r.Period;
    view.cycleTime = r.CycleTime;
    view.unitFactor = r.YUnitFactor;
    view.decimals = r.SignalDecimals + 2;  // as the data file writes its lines
    view.startText = r.StartText;
    view.running = r.RunState != kStopped;
    return view;
}

/// The Peaks window with its menu item in Work and its toolbar button.
void createPeaksWindow() {
    peaksWindow = new PeaksWindow(SDIAppForm, measurementInHand);
    auto* show = new QAction(QStringLiteral("&Peaks"), SDIAppForm);
    show->setObjectName(QStringLiteral("Peaks1"));
    show->setToolTip(QStringLiteral("Peaks|Peak of every cycle, replicates and calibration"));
    show->setStatusTip(QStringLiteral("Peak of every cycle, replicates and calibration"));
    SDIAppForm->Work1->addSeparator();
    SDIAppForm->Work1->addAction(show);
    SDIAppForm->ToolBar1->addAction(show);
    QObject::connect(show, &QAction::triggered, peaksWindow, [] {
        peaksWindow->show();
        peaksWindow->raise();
        peaksWindow->activateWindow();
    });
    QObject::connect(peaksWindow, &PeaksWindow::samplesEdited, SDIAppForm, [] { SDIAppForm->DataSaved = false; });
    QObject::connect(peaksWindow, &PeaksWindow::marksChanged, SDIAppForm, &TSDIAppForm::Redraw);
    // A completed cycle is evaluated at once; the window's own timer catches stops and files.
    if (SDIAppForm->measurementRun)
        QObject::connect(SDIAppForm->measurementRun, &MeasurementRun::cycleCompleted, peaksWindow,
                         [] { peaksWindow->refresh(); });
}

}  // namespace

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
    createPeaksWindow();
}

void destroyForms() {
    // The dialogs are children of the main window; delete them first, in reverse order, so each
    // runs its own destruction while the main window still exists. A measurement's worker uses
    // the instrument of the Device window: it ends first.
    if (SDIAppForm) SDIAppForm->EndRunAtExit();
    delete peaksWindow;
    peaksWindow = nullptr;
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
