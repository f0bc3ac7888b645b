// The main window: the operator sets up a measurement here, runs it and watches it.
//
// Its parts, as the operator sees them:
//  - the menu (File, Edit, Work, Options, Setup, Help) and the toolbar (new, open, save, cut, copy,
//    paste, print, data text, then Run, Pause and Stop), kept by MainActions (main_actions.h);
//  - parameterPanel on the left, in five groups: period, damping, cycle time and zero line
//    (periodGroup); the signal and time axes (axisGroup); the current program and the electrode
//    count (currentGroup); the pump program and its switches (pumpGroup); the valve program
//    (valveGroup);
//  - graphPanel on the right: the status fields along its top, the valve graph with one check box
//    per valve, the signal graph, the axis labels, and the info text at the bottom;
//  - acquisitionTimer, which drives the acquisition tick, and redrawTimer, which gathers redraws.
// Each control's Qt object name is the name older notes know it by (periodEdit is "Edit6").

#pragma once

#include "graph/graph_view.h"
#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"
#include "measurement/run_parameters.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace quendra {
class PaintBox;
class StatusPanel;
class ValveCheckBox;
class IniFile;
class MainActions;
class InstrumentSession;
class MeasurementJournal;
struct DataFileContents;
struct JournalSettings;
struct LoadedDataFile;
class MeasurementRun;
struct OrphanJournal;
struct RunSwitches;
struct ReportTexts;

/// The main window: toolbar, the parameter panel with the time programs, the graph panel with the
/// status fields, the status bar and the menu. It owns the measurement record and the graph's
/// view of it.
///
/// The menus, the toolbar and their actions are kept by MainActions (main_actions.h), privately;
/// tests reach them by object name. The controls that the tests still read and the commands other
/// windows and the tests give are public; the rest of the window's controls, state and handlers
/// are private. main_window_panels.cpp builds the panels. The handlers of each subsystem
/// are defined in the file of that subsystem: main_window.cpp (start, settings, small handlers),
/// main_window_run.cpp (run control, tick, programs, the run state), main_window_axes.cpp and
/// main_window_graph.cpp (axes, drawing, zoom and cursor), main_window_file.cpp (file commands),
/// main_window_journal.cpp (crash journal), main_window_print.cpp (report printing).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// `instrument` is the program's instrument; it must outlive the window.
    explicit MainWindow(quendra::InstrumentSession& instrument, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- Left panel ----------------------------------------------------------------------
    QLineEdit* periodEdit = nullptr;        // period
    QComboBox* periodUnitCombo = nullptr;   // period unit
    QLineEdit* dampingEdit = nullptr;       // damping
    QComboBox* dampingUnitCombo = nullptr;  // damping unit
    QLineEdit* cycleTimeEdit = nullptr;     // cycle time
    QLineEdit* zeroEdit = nullptr;          // zero
    QLineEdit* signalMinEdit = nullptr;     // signal minimum
    QLineEdit* signalMaxEdit = nullptr;     // signal maximum
    QComboBox* signalUnitCombo = nullptr;   // signal unit
    QLineEdit* timeMinEdit = nullptr;       // time minimum
    QLineEdit* timeMaxEdit = nullptr;       // time maximum
    QComboBox* timeUnitCombo = nullptr;     // time unit
    QCheckBox* ShowCurrent = nullptr;
    QLineEdit* CurrentEdit = nullptr;
    QSpinBox* Electrodes = nullptr;
    QCheckBox* UsingPump = nullptr;
    QCheckBox* ShowPump = nullptr;
    QCheckBox* RunPumpIfStop = nullptr;
    QCheckBox* RunPumpIfPause = nullptr;
    QLineEdit* PumpEdit = nullptr;
    QCheckBox* UsingValves = nullptr;
    QCheckBox* ShowValves = nullptr;
    QPlainTextEdit* valveProgramEdit = nullptr;  // valve program

    // ---- Right panel ---------------------------------------------------------------------
    StatusPanel* statusStatePanel = nullptr;   // "Measuring", "Pause", "Zoom", "Loading", "Saving"
    StatusPanel* statusTimePanel = nullptr;    // time of the point or cursor
    StatusPanel* statusSignalPanel = nullptr;  // signal of the point or cursor
    StatusPanel* runTimePanel = nullptr;       // "Run time: " and the start
    PaintBox* signalGraphBox = nullptr;        // signal graph
    PaintBox* valveGraphBox = nullptr;         // valve graph
    /// The check box of valve v is ValveBoxes[v - 1] (object names CheckBox3 .. CheckBox14).
    std::array<ValveCheckBox*, 12> ValveBoxes{};
    QPlainTextEdit* infoTextEdit = nullptr;  // info text
    QStatusBar* StatusBar = nullptr;

    // ---- Non-visual ----------------------------------------------------------------------
    QTimer* acquisitionTimer = nullptr;  // acquisition tick, 110 ms
    QTimer* redrawTimer = nullptr;       // redraw requests, 100 ms

    // ---- State -----------------------------------------------------------------------------
    bool StartMaximized = false;
    bool DataSaved = true;
    QString DataFileName;
    quendra::MeasurementRecord Record;
    /// How the signal graph shows the record: scales, live line, zoom and cursor.
    quendra::GraphView View;

    // ---- Start, settings and the small handlers (main_window.cpp) ------------------------------
    void onFirstShown();
    void onAbout();
    void onHelpIndex();
    void onDeviceSetup();
    void onGraphSetup();
    void onPumpClicked();
    /// The parameters, the valve program and the info text as the controls hold them.
    quendra::MeasurementSetup setupOfControls() const;
    /// The measurement's setup as the other windows follow it: what the controls show, updated
    /// at every change of them (main_window_setup.cpp).
    quendra::MeasurementSetupModel& measurementSetup() const { return *setupModel_; }
    /// "Quendra", or "Quendra [name]" for a data file.
    void setCaption(const QString& fileName);
    /// The lines of a text control as the operator sees them; a line break at the very end
    /// starts no further line.
    static QStringList textLines(const QPlainTextEdit* memo);

    // ---- Run control, acquisition tick, programs (main_window_run.cpp) -------------------------
    void onRunClicked();
    void onPauseClicked();
    void onStopClicked();
    void onZeroLinePanelDoubleClicked();
    void onAcquisitionTick();

    // ---- Axes (main_window_axes.cpp) ------------------------------------------------------------
    void applyAxes();

    // ---- Drawing, zoom and cursor (main_window_graph.cpp) --------------------------------------
    void requestRedraw();
    void drawGraph();
    void onSignalGraphMouseDown(Qt::MouseButton button, int x, int y);
    void onSignalGraphMouseMove(int x, int y);
    void onSignalGraphMouseUp(Qt::MouseButton button, int x, int y);
    void onSignalGraphDoubleClicked();

    // ---- File commands (main_window_file.cpp) -------------------------------------------------
    enum class SaveOutcome { Written, Cancelled, Failed };
    void onNew();
    void onOpen();
    /// Opens the data file at `path` as Open does after its dialog (a running measurement is
    /// stopped first); a file that cannot be read is reported in a message box.
    void openDataFile(const QString& path);
    void onSave();
    void onExit();
    /// The save dialog and the writer; what became of the save.
    SaveOutcome saveWithDialog();
    /// The unsaved-data prompt, asked only while the measurement holds points that no file holds:
    /// true when the asking command may go on.
    bool askDataNotSaved();
    /// The measurement holds points that no file holds.
    bool holdsUnsavedPoints() const;
    /// A point was stored: the measurement is unsaved again, and the caption and runTimePanel say
    /// so.
    void notePointStored();

    // ---- Report printing (main_window_print.cpp) ----------------------------------------------
    void onPrint();

    // ---- Members of each subsystem's own (each subsystem adds only inside its block) ----
    // run control and tick (main_window_run.cpp):
    /// The measurement run: its instrument sequences, and its acquisition on a worker thread.
    quendra::MeasurementRun* measurementRun = nullptr;
    /// The state of the run as last announced by the run (the window keeps no state of its own).
    quendra::RunStates runState() const { return runState_; }
    /// Ends the run's worker without any instrument sequence, before the instrument goes away.
    void endRunAtExit();
    // end run control and tick
    // graph (main_window_graph.cpp):
    // end graph
    // file commands (main_window_file.cpp):
    /// The caption: "Quendra", "Quendra [name]", or "Quendra [name]*" when points were stored
    /// after the file was written.
    void showFileCaption();
    // end file commands
    // crash journal (main_window_journal.cpp):
    /// The journal of the measurement, so that the death of the program loses no point of it.
    std::unique_ptr<quendra::MeasurementJournal> Journal;
    void onJournalTick();
    /// Shown in the status bar while the journal cannot be created or written.
    QLabel* journalWarningLabel = nullptr;
    /// At program start: offers, in one question, the measurements that ended programs left
    /// unsaved; Yes recovers the newest.
    void offerJournalRecovery();
    // end crash journal
    // report printing (main_window_print.cpp):
    // end report printing

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    /// Adds a command at the end of the Work menu and of the toolbar, its button named `buttonName`.
    void addWorkCommand(QAction* action, const QString& buttonName);

private:
    // ---- Controls the tests find by object name (findChild) ----------------------------
    QFrame* parameterPanel = nullptr;            // "Panel1", the left panel
    QComboBox* currentUnitCombo = nullptr;       // "ComboBox5", current unit
    QLabel* zeroUnitLabel = nullptr;             // "Label11", signal unit name
    StatusPanel* statusZeroLinePanel = nullptr;  // "Panel7", a double click sets the zero line
    StatusPanel* statusPointPanel = nullptr;     // "Panel9", number of the point
    PaintBox* graphFrameBox = nullptr;           // "PaintBox1", frame behind the graphs
    QLabel* signalMaxLabel = nullptr;            // "Label5", signal maximum
    QLabel* zeroMarkLabel = nullptr;             // "Label9", "0", the zero mark

    // ---- Left panel ----------------------------------------------------------------------
    QGroupBox* periodGroup = nullptr;
    QGroupBox* axisGroup = nullptr;
    QGroupBox* currentGroup = nullptr;
    QGroupBox* pumpGroup = nullptr;
    QGroupBox* valveGroup = nullptr;
    QLabel* cycleTimeUnitLabel = nullptr;  // "s"
    QPushButton* pumpButton = nullptr;     // "Pump"

    // ---- Right panel ---------------------------------------------------------------------
    QFrame* graphPanel = nullptr;
    QLabel* signalMinLabel = nullptr;  // signal minimum
    QLabel* timeMinLabel = nullptr;    // time minimum
    QLabel* timeMaxLabel = nullptr;    // time maximum

    // ---- Non-visual ----------------------------------------------------------------------
    QTimer* gapStatusTimer = nullptr;  // how long the news of a gap stays in the status bar

    // ---- State -----------------------------------------------------------------------------
    bool activated = false;
    QString settingsPath;
    /// The file names last confirmed in the open and the save dialog (each dialog offers its own).
    QString openDialogFileName;
    QString saveDialogFileName;

    // ---- Start, settings and the small handlers (main_window.cpp) ------------------------------
    void startUp();
    void shutDown();
    void onViewDataText();
    /// Puts the parameters, the valve program and the info text into their controls (each
    /// change runs its handler); a unit name that no list entry has leaves that list as it was.
    void showSetup(const quendra::MeasurementSetup& setup);

    // ---- Run control, acquisition tick, programs (main_window_run.cpp) -------------------------
    void onStopAtMaxTimeToggled();
    void onChangeRangeToggled();
    void onDetectorOffToggled();
    void onKeyDown(QKeyEvent* event);
    void applyPeriod();
    /// The period and cycle time the fields hold, checked; marks each field that is wrong.
    quendra::RunTiming typedRunTiming();
    void switchValves(std::uint16_t mask);
    /// Valve `index` (0-based) was switched by the mouse: the valve follows its box.
    void onValveClicked(int index);
    void onPumpProgramChanged();
    void onCurrentProgramChanged();
    void onCycleTimeChanged();

    // ---- Drawing, zoom and cursor (main_window_graph.cpp) --------------------------------------
    void onRedrawTick();
    void drawValves();
    void drawPoint(double time, double value);
    void onGraphFramePaint();

    // ---- File commands (main_window_file.cpp) -------------------------------------------------
    /// What a data file of the measurement would hold now.
    quendra::DataFileContents fileContents() const;
    /// Puts the parameters, the valve program and the info text of a read data file into the
    /// controls, as typing them would, and takes up the period.
    void applyFileSettings(const quendra::LoadedDataFile& file);

    // ---- Report printing (main_window_print.cpp) ----------------------------------------------
    void onPrinterSetup();
    /// The texts of the printed report: the setup as the controls hold it, the file, the start.
    quendra::ReportTexts reportTexts() const;

    // run control and tick (main_window_run.cpp):
    /// The last live reading shown while paused (V), for the zero-line command.
    double livePotential = 0.0;
    bool livePotentialShown = false;
    void showRunPattern(std::int32_t runState);
    /// Follows the run's state: the Run, Pause and Stop commands, the status field, Device setup.
    void onRunStateChanged(quendra::RunStates state);
    /// The valve check boxes show `mask` (no valve is switched).
    void showValveMask(std::uint16_t mask);
    /// The run switches as the controls set them.
    quendra::RunSwitches runSwitches() const;
    /// Re-runs GalvanostatOn when a changed signal axis needs another potential range.
    void followPotentialRange();
    void connectMeasurementRun();
    void onRunPointStored(qint32 index, double time, double value);
    void onRunStopped(const QString& message);

    // file commands (main_window_file.cpp):
    /// The measurement in memory was written to `path`: it is saved, the caption names the file.
    void measurementSaved(const QString& path);
    /// New: the points are given up (after the prompt); parameters and texts stay.
    void measurementCleared();
    /// Open: the measurement is replaced by the file read from `path`.
    void measurementLoaded(const QString& path, quendra::LoadedDataFile file);

    // crash journal (main_window_journal.cpp):
    /// Hands the journal the settings as they are now, every second while it is open.
    QTimer* journalTimer = nullptr;
    quendra::JournalSettings journalSettingsNow() const;
    /// Shows a failure of the journal once when it begins, keeps the status bar on it while it
    /// lasts and clears it when the journal is written again.
    void showJournalHealth();
    /// Index in the run of the record's first point (the run goes on counting through a New).
    std::uint32_t journalFirstIndex = 0;
    /// A fresh measurement begins: its journal replaces any earlier one.
    void beginJournal();
    /// New has emptied the measurement: a running one goes on in a journal of its own.
    void journalEmptied();
    /// The measurement was written to a data file.
    void journalSaved();
    /// The measurement was discarded or replaced: its journal goes.
    void discardJournal();
    /// Shows a recovered measurement as an unsaved one and guards it by a journal again.
    void recoverMeasurement(quendra::OrphanJournal orphan);

    void buildLeftPanel();
    void buildRightPanel();
    void connectHandlers();
    void layoutPanels();
    void readSetup(quendra::IniFile& ini);
    void writeSetup(quendra::IniFile& ini);
    void followSetupControls();
    bool closing_ = false;
    /// The menus, the toolbar and their actions.
    quendra::MainActions* actions_ = nullptr;
    quendra::RunStates runState_ = quendra::kStopped;
    quendra::InstrumentSession& instrument_;
    quendra::MeasurementSetupModel* setupModel_ = nullptr;
};

}  // namespace quendra
