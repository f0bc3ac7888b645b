// The main window: the operator sets up a measurement here, runs it and watches it.
//
// Its parts, as the operator sees them:
//  - the menu (File, Edit, Work, Options, Setup, Help) and the toolbar (new, open, save, cut, copy,
//    paste, print, data text, then Run, Pause and Stop), kept by MainActions (main_actions.h);
//  - the parameter panel on the left (ParameterPanel, parameter_panel.h);
//  - the graph panel on the right (GraphPanel, graph_panel.h): the status fields, the graphs, the
//    valve check boxes and the info text;
//  - the acquisition timer, which drives the acquisition tick, and the redraw timer, which gathers
//    redraws.
// Each control's Qt object name is the name older notes know it by (the period is "Edit6").

#pragma once

#include "graph/graph_view.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "measurement/run_parameters.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QTimer;

namespace quendra {
class GraphPanel;
class IniFile;
class InstrumentSession;
class MainActions;
class MeasurementJournal;
class MeasurementRun;
class ParameterPanel;
struct DataFileContents;
struct JournalSettings;
struct LoadedDataFile;
struct OpenedMeasurement;
struct OrphanJournal;
struct ReportTexts;
struct RunSwitches;

namespace test {
struct MainWindowInternals;
}

/// The main window: toolbar, the parameter panel with the time programs, the graph panel with the
/// status fields, the status bar and the menu. It owns the measurement record and the graph's
/// view of it.
///
/// Public are the commands that other windows and the tests give, and read-only views of the
/// measurement; the controls, the state and the handlers are private (tests find the controls by
/// object name). The handlers of each subsystem are defined in the file of that subsystem:
/// main_window.cpp (start, settings, small handlers), main_window_run.cpp (run control, tick,
/// programs, the run state), main_window_axes.cpp and main_window_graph.cpp (axes, drawing, zoom
/// and cursor), main_window_file.cpp (file commands), main_window_journal.cpp (crash journal),
/// main_window_print.cpp (report printing), main_window_setup.cpp (the setup model).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// `instrument` is the program's instrument; it must outlive the window.
    explicit MainWindow(InstrumentSession& instrument, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- What the window shows ---------------------------------------------------------------
    /// The measurement: its points, its compiled programs and the run's bookkeeping.
    const MeasurementRecord& record() const { return record_; }
    /// The measurement's setup as the other windows follow it: what the controls show, updated
    /// at every change of them (main_window_setup.cpp).
    MeasurementSetupModel& measurementSetup() const { return *setupModel_; }
    /// The parameters, the valve program and the info text as the controls hold them.
    MeasurementSetup setupOfControls() const;
    /// The state of the run as last announced by the run (the window keeps no state of its own).
    RunStates runState() const { return runState_; }
    /// The measurement run, whose signals other windows follow.
    const MeasurementRun& measurementRun() const { return *measurementRun_; }
    /// The data file the measurement was last saved to or opened from; empty when none.
    const QString& dataFileName() const { return dataFileName_; }
    /// The measurement holds points that no file holds.
    bool holdsUnsavedPoints() const;

    // ---- Commands ----------------------------------------------------------------------------
    /// What the first showing does: the period taken up, the graph drawn, nothing zoomed or saved.
    /// Tests call it on a window they do not show.
    void onFirstShown();
    /// File > New: the points are given up after the unsaved-data prompt (refused while a
    /// measurement runs).
    void newMeasurement();
    /// File > Open: the unsaved-data prompt, the open dialog, then openDataFile.
    void openWithDialog();
    /// Opens the data file at `path` as Open does after its dialog (a running measurement is
    /// stopped first); a file that cannot be read is reported in a message box.
    void openDataFile(const QString& path);
    enum class SaveOutcome { Written, Cancelled, Failed };
    /// File > Save: the save dialog and the writer; what became of the save.
    SaveOutcome saveWithDialog();
    /// The unsaved-data prompt, asked only while the measurement holds points that no file holds:
    /// true when the asking command may go on.
    bool askDataNotSaved();
    /// File > Print: the report dialog, then the report.
    void print();
    /// Work > Run: starts a measurement, or resumes a paused one.
    void run();
    /// Work > Pause.
    void pause();
    /// Work > Stop.
    void stop();
    /// The acquisition tick: hands the run the parameters in force; a run driven by its caller
    /// (tests in virtual time) takes its burst here as well. The acquisition timer calls it.
    void acquisitionTick();
    /// Work > Set zero line: the zero line at the cursor, the live reading while paused, or the
    /// last point.
    void setZeroLine();
    /// The measurement was changed outside the window (samples edited): it is unsaved again.
    void markUnsaved();
    /// Shows news of the sample run (what is measured now and next) in the status bar.
    void showSampleNews(const QString& text);
    /// Draws the graphs now.
    void drawGraph();
    /// Asks for a redraw of the graphs; requests within 100 ms give one redraw.
    void requestRedraw();
    /// "Quendra", or "Quendra [name]" for a data file.
    void setCaption(const QString& fileName);
    /// At program start: offers, in one question, the measurements that ended programs left
    /// unsaved; Yes recovers the newest.
    void offerJournalRecovery();
    /// Ends the run's worker without any instrument sequence, before the instrument goes away.
    void endRunAtExit();
    /// Adds a command at the end of the Work menu and of the toolbar, its button named `buttonName`.
    void addWorkCommand(QAction* action, const QString& buttonName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend struct test::MainWindowInternals;

    // ---- Start, settings and the small handlers (main_window.cpp) ------------------------------
    void connectHandlers();
    void startUp();
    void shutDown();
    void readSetup(IniFile& ini);
    void writeSetup(IniFile& ini);
    /// Puts the parameters, the valve program and the info text into their controls (each
    /// change runs its handler); a unit name that no list entry has leaves that list as it was.
    void showSetup(const MeasurementSetup& setup);
    void onAbout();
    void onHelpIndex();
    void onDeviceSetup();
    void onGraphSetup();
    void onPumpClicked();
    void onViewDataText();
    /// Valve `index` (0-based) was switched by the mouse: the valve follows its box.
    void onValveClicked(int index);

    // ---- The setup model (main_window_setup.cpp) -----------------------------------------------
    void followSetupControls();

    // ---- Run control, acquisition tick, programs (main_window_run.cpp) -------------------------
    void connectMeasurementRun();
    void onStopAtMaxTimeToggled();
    void onChangeRangeToggled();
    void onDetectorOffToggled();
    void onKeyDown(QKeyEvent* event);
    void applyPeriod();
    void onPumpProgramChanged();
    void onCurrentProgramChanged();
    void onCycleTimeChanged();
    void showRunPattern(std::int32_t runState);
    /// Follows the run's state: the Run, Pause and Stop commands, the status field, Device setup.
    void onRunStateChanged(RunStates state);
    /// The run switches as the controls set them.
    RunSwitches runSwitches() const;
    /// Re-runs GalvanostatOn when a changed signal axis needs another potential range.
    void followPotentialRange();
    void onRunPointStored(qint32 index, double time, double value, qint32 readings);
    void onRunStopped(const QString& message);

    // ---- Axes, drawing, zoom and cursor (main_window_axes.cpp, main_window_graph.cpp) ----------
    void applyAxes();
    void onRedrawTick();
    void drawValves();
    void drawPoint(double time, double value);
    void onSignalGraphMouseDown(Qt::MouseButton button, int x, int y);
    void onSignalGraphMouseMove(int x, int y);
    void onSignalGraphMouseUp(Qt::MouseButton button, int x, int y);
    void onSignalGraphDoubleClicked();
    /// Puts back the axis bounds the zoom kept.
    void restoreZoomedAxes();

    // ---- File commands (main_window_file.cpp) -------------------------------------------------
    void onExit();
    /// A point was stored: the measurement is unsaved again, and the caption and the run time
    /// field say so.
    void notePointStored();
    /// The caption: "Quendra", "Quendra [name]", or "Quendra [name]*" when points were stored
    /// after the file was written.
    void showFileCaption();
    /// What a data file of the measurement would hold now.
    DataFileContents fileContents() const;
    /// Puts the parameters, the valve program and the info text of a read data file into the
    /// controls, as typing them would, and takes up the period.
    void applyFileSettings(const LoadedDataFile& file);
    /// The measurement in memory was written to `path`: it is saved, the caption names the file.
    void measurementSaved(const QString& path);
    /// New: the points are given up (after the prompt); parameters and texts stay.
    void measurementCleared();
    /// Open: the measurement is replaced by the opened file.
    void measurementLoaded(OpenedMeasurement opened);
    /// The Run button's tips and the run time field name the start of the measurement.
    void showStartText();

    // ---- Crash journal (main_window_journal.cpp) ------------------------------------------------
    void onJournalTick();
    JournalSettings journalSettingsNow() const;
    /// Shows a failure of the journal once when it begins, keeps the status bar on it while it
    /// lasts and clears it when the journal is written again.
    void showJournalHealth();
    /// A fresh measurement begins: its journal replaces any earlier one.
    void beginJournal();
    /// New has emptied the measurement: a running one goes on in a journal of its own.
    void journalEmptied();
    /// The measurement was written to a data file.
    void journalSaved();
    /// The measurement was discarded or replaced: its journal goes.
    void discardJournal();
    /// Shows a recovered measurement as an unsaved one and guards it by a journal again.
    void recoverMeasurement(OrphanJournal orphan);

    // ---- Report printing (main_window_print.cpp) ----------------------------------------------
    void onPrinterSetup();
    /// The texts of the printed report: the setup as the controls hold it, the file, the start.
    ReportTexts reportTexts() const;

    // ---- Parts of the window --------------------------------------------------------------------
    InstrumentSession& instrument_;
    /// The menus, the toolbar and their actions.
    MainActions* actions_ = nullptr;
    ParameterPanel* parameters_ = nullptr;  // "Panel1"
    GraphPanel* graph_ = nullptr;           // "Panel2"
    QStatusBar* statusBar_ = nullptr;       // "StatusBar"
    /// Shown in the status bar while the journal cannot be created or written.
    QLabel* journalWarningLabel_ = nullptr;
    QTimer* acquisitionTimer_ = nullptr;  // "Timer1", the acquisition tick, 110 ms
    QTimer* redrawTimer_ = nullptr;       // "Timer2", redraw requests, 100 ms
    QTimer* gapStatusTimer_ = nullptr;    // how long the news of a gap stays in the status bar
    /// Hands the journal the settings as they are now, every second while it is open.
    QTimer* journalTimer_ = nullptr;
    MeasurementSetupModel* setupModel_ = nullptr;
    /// The measurement run: its instrument sequences, and its acquisition on a worker thread.
    MeasurementRun* measurementRun_ = nullptr;
    /// The journal of the measurement, so that the death of the program loses no point of it.
    std::unique_ptr<MeasurementJournal> journal_;

    // ---- State -----------------------------------------------------------------------------
    MeasurementRecord record_;
    /// How the signal graph shows the record: scales, live line, zoom and cursor.
    GraphView view_;
    RunStates runState_ = kStopped;
    bool startMaximized_ = false;
    bool dataSaved_ = true;
    QString dataFileName_;
    bool activated_ = false;
    bool closing_ = false;
    QString settingsPath_;
    /// The file names last confirmed in the open and the save dialog (each dialog offers its own).
    QString openDialogFileName_;
    QString saveDialogFileName_;
    /// The last live reading shown while paused (V), for the zero-line command.
    double livePotential_ = 0.0;
    bool livePotentialShown_ = false;
    /// Index in the run of the record's first point (the run goes on counting through a New).
    std::uint32_t journalFirstIndex_ = 0;
};

}  // namespace quendra
