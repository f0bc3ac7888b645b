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
#include "session/measurement_session.h"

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
class InstrumentSession;
class JournalStatus;
class MainActions;
class MeasurementGraph;
class ParameterPanel;
class RunReadouts;

/// The main window: toolbar, the parameter panel with the time programs, the graph panel with the
/// status fields, the status bar and the menu. It draws the measurement in hand, asks the operator
/// and forwards the commands to the MeasurementSession, which owns the measurement; the graph's
/// view of it (scales, zoom, cursor) is the window's own.
///
/// Public are the commands that other windows and the tests give, and read-only views of the
/// measurement; the controls, the state and the handlers are private (tests find the controls by
/// object name). The handlers of each subsystem are defined in the file of that subsystem:
/// main_window.cpp (start, settings, small handlers), main_window_run.cpp (run control, the
/// run's news), main_window_file.cpp (file commands), main_window_setup.cpp (the setup). The graphs
/// are drawn by MeasurementGraph (measurement_graph.h), the journal's health and recovery shown by
/// JournalStatus (journal_status.h), the report printed by printMeasurement (report_command.h).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// `instrument` is the program's instrument, `session` the measurement in hand on it; both must
    /// outlive the window.
    MainWindow(InstrumentSession& instrument, MeasurementSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- What the window shows ---------------------------------------------------------------
    /// The measurement in hand.
    MeasurementSession& session() { return session_; }
    const MeasurementSession& session() const { return session_; }
    /// The measurement: its points, its compiled programs and the run's bookkeeping.
    const MeasurementRecord& record() const { return session_.record(); }
    /// The measurement's setup as the other windows follow it: what the controls show, updated
    /// at every change of them (main_window_setup.cpp).
    MeasurementSetupModel& measurementSetup() const { return session_.setup(); }
    /// The parameters, the valve program and the info text as the controls hold them.
    MeasurementSetup setupOfControls() const;
    /// The state of the run as last announced by the run (the window keeps no state of its own).
    RunStates runState() const { return session_.state(); }
    /// The measurement run, whose signals other windows follow.
    const MeasurementRun& measurementRun() const { return session_.run(); }
    /// The data file the measurement was last saved to or opened from; empty when none.
    const QString& dataFileName() const { return session_.fileName(); }
    /// The measurement holds points that no file holds.
    bool holdsUnsavedPoints() const { return session_.holdsUnsavedPoints(); }
    /// How the signal graph shows the measurement: scales, live line, zoom and cursor.
    GraphView& graphView();
    /// The settings asked for a maximized window at start.
    bool startsMaximized() const { return startMaximized_; }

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
    /// The acquisition tick: a run driven by its caller (tests in virtual time) takes its burst
    /// here. The acquisition timer calls it.
    void acquisitionTick();
    /// Work > Set zero line: the zero line at the cursor, the live reading while paused, or the
    /// last point.
    void setZeroLine();
    /// The measurement was changed outside the window (samples edited): it is unsaved again, and a
    /// run in hand ends where its sequence now ends.
    void markUnsaved();
    /// Shows news of the sample run (what is measured now and next) in the status bar.
    void showSampleNews(const QString& text);
    /// The graph's scales from the axes in force and the graph's size (what a redraw does first).
    void applyAxes();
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

signals:
    /// The measurement and its samples were written to the data file at `path` (File > Save).
    void measurementSaved(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // ---- Start, settings and the small handlers (main_window.cpp) ------------------------------
    void connectHandlers();
    void startUp();
    void shutDown();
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

    // ---- The setup (main_window_setup.cpp) -----------------------------------------------------
    /// The session's setup follows the controls, and the controls show a setup the session took
    /// up (an opened file's, a recovered measurement's).
    void followSetupControls();

    // ---- Run control and the run's news (main_window_run.cpp) ----------------------------------
    void connectMeasurementRun();
    void onKeyDown(QKeyEvent* event);
    void showRunPattern(std::int32_t runState);
    /// Follows the run's state: the Run, Pause and Stop commands, the status field, Device setup.
    void onRunStateChanged(RunStates state);
    void onRunPointStored(qint32 index, double time, double value);
    void onRunStopped(const QString& message);

    // ---- File commands (main_window_file.cpp) -------------------------------------------------
    void onExit();
    /// The caption: "Quendra", "Quendra [name]", or "Quendra [name]*" when points were stored
    /// after the file was written.
    void showFileCaption();
    /// The Run button's tips and the run time field name the start of the measurement.
    void showStartText();

    void onPrinterSetup();

    // ---- Parts of the window --------------------------------------------------------------------
    InstrumentSession& instrument_;
    MeasurementSession& session_;
    /// The menus, the toolbar and their actions.
    MainActions* actions_ = nullptr;
    ParameterPanel* parameters_ = nullptr;  // "Panel1"
    GraphPanel* graph_ = nullptr;           // "Panel2"
    QStatusBar* statusBar_ = nullptr;       // "StatusBar"
    MeasurementGraph* graphs_ = nullptr;
    JournalStatus* journalStatus_ = nullptr;
    QTimer* acquisitionTimer_ = nullptr;  // "Timer1", the acquisition tick, 110 ms
    RunReadouts* readouts_ = nullptr;

    // ---- State -----------------------------------------------------------------------------
    bool startMaximized_ = false;
    bool activated_ = false;
    bool closing_ = false;
    /// The controls are being set to the session's setup: they do not feed it meanwhile.
    bool showingSetup_ = false;
    QString settingsPath_;
    /// The file names last confirmed in the open and the save dialog (each dialog offers its own).
    QString openDialogFileName_;
    QString saveDialogFileName_;
};

}  // namespace quendra
