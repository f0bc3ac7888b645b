#pragma once

#include "measurement/measurement_record.h"
#include "measurement/measurement_setup.h"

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
class PaintBox;
class StatusPanel;
class ValveCheckBox;
class TVicPort;

namespace quendra {
class IniFile;
class MeasurementJournal;
struct DataFileContents;
struct JournalSettings;
struct LoadedDataFile;
class MeasurementRun;
struct RunSwitches;
}

/// The main window: toolbar, the parameter panel with the time programs, the graph panel with the
/// status fields, the status bar and the menu. It owns the measurement record.
///
/// Controls are public, as the other windows and the tests read them by name. The handlers of
/// each subsystem are defined in the file of that subsystem: sdimain.cpp (start, settings, small
/// handlers), sdimain_run.cpp (run control, tick, programs), sdimain_graph.cpp (axes, drawing,
/// zoom and cursor), sdimain_file.cpp (file commands), sdimain_print.cpp (report printing).
class TSDIAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TSDIAppForm(QWidget* parent = nullptr);
    ~TSDIAppForm() override;

    // ---- Toolbar -------------------------------------------------------------------------
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton9 = nullptr;   // New
    QToolButton* ToolButton1 = nullptr;   // Open
    QToolButton* ToolButton2 = nullptr;   // Save
    QToolButton* ToolButton4 = nullptr;   // Cut
    QToolButton* ToolButton5 = nullptr;   // Copy
    QToolButton* ToolButton6 = nullptr;   // Paste
    QToolButton* ToolButton8 = nullptr;   // Print
    QToolButton* ToolButton13 = nullptr;  // View data text
    QToolButton* BitBtn1 = nullptr;       // Run
    QToolButton* BitBtn2 = nullptr;       // Pause
    QToolButton* BitBtn3 = nullptr;       // Stop

    // ---- Actions -------------------------------------------------------------------------
    QAction* FileNew1 = nullptr;
    QAction* FileOpen1 = nullptr;
    QAction* FileSave1 = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* HelpAbout1 = nullptr;

    // ---- Menu ----------------------------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Work1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* Setup1 = nullptr;
    QMenu* Help1 = nullptr;
    // Items bound to an action are that action.
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* Printersetup1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* CutItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* PasteItem = nullptr;
    QAction* Viewdatatext1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* Setzeroline1 = nullptr;
    QAction* Stopifmaxtime1 = nullptr;
    QAction* Changerange1 = nullptr;
    QAction* Detectoroff = nullptr;
    QAction* Graphsetup1 = nullptr;
    QAction* Devicetest1 = nullptr;
    QAction* Helpindex1 = nullptr;
    QAction* HelpAboutItem = nullptr;

    // ---- Left panel ----------------------------------------------------------------------
    QFrame* Panel1 = nullptr;
    QGroupBox* PeriodGroup = nullptr;
    QGroupBox* AxisGroup = nullptr;
    QGroupBox* CurrentGroup = nullptr;
    QGroupBox* PumpGroup = nullptr;
    QGroupBox* ValveGroup = nullptr;
    QLabel* Label3 = nullptr;        // "Period"
    QLineEdit* Edit6 = nullptr;      // period
    QComboBox* ComboBox3 = nullptr;  // period unit
    QLabel* Label4 = nullptr;        // "Damping"
    QLineEdit* Edit7 = nullptr;      // damping
    QComboBox* ComboBox4 = nullptr;  // damping unit
    QLabel* Label18 = nullptr;       // "Cycle  time"
    QLineEdit* Edit10 = nullptr;     // cycle time
    QLabel* Label19 = nullptr;       // "s"
    QLabel* Label10 = nullptr;       // "Potential  zero"
    QLineEdit* Edit8 = nullptr;      // zero
    QLabel* Label11 = nullptr;       // signal unit name
    QLabel* Label1 = nullptr;        // "Potential axis"
    QLineEdit* Edit2 = nullptr;      // signal minimum
    QLineEdit* Edit3 = nullptr;      // signal maximum
    QComboBox* ComboBox1 = nullptr;  // signal unit
    QLabel* Label2 = nullptr;        // "Time axis"
    QLineEdit* Edit4 = nullptr;      // time minimum
    QLineEdit* Edit5 = nullptr;      // time maximum
    QComboBox* ComboBox2 = nullptr;  // time unit
    QLabel* Label13 = nullptr;       // "Electrode current"
    QCheckBox* ShowCurrent = nullptr;
    QLineEdit* CurrentEdit = nullptr;
    QComboBox* ComboBox5 = nullptr;  // current unit
    QLabel* Label14 = nullptr;       // "Electrodes"
    QSpinBox* Electrodes = nullptr;
    QPushButton* Button2 = nullptr;  // "Pump"
    QCheckBox* UsingPump = nullptr;
    QCheckBox* ShowPump = nullptr;
    QCheckBox* RunPumpIfStop = nullptr;
    QCheckBox* RunPumpIfPause = nullptr;
    QLineEdit* PumpEdit = nullptr;
    QLabel* Label12 = nullptr;  // "Valves"
    QCheckBox* UsingValves = nullptr;
    QCheckBox* ShowValves = nullptr;
    QPlainTextEdit* Memo2 = nullptr;  // valve program

    // ---- Right panel ---------------------------------------------------------------------
    QFrame* Panel2 = nullptr;
    StatusPanel* Panel5 = nullptr;  // status
    StatusPanel* Panel6 = nullptr;  // time
    StatusPanel* Panel7 = nullptr;  // signal
    StatusPanel* Panel8 = nullptr;  // point number
    StatusPanel* Panel9 = nullptr;  // additional information
    StatusPanel* Panel3 = nullptr;  // run time
    PaintBox* PaintBox1 = nullptr;  // frame behind the graphs
    PaintBox* PaintBox2 = nullptr;  // signal graph
    PaintBox* PaintBox3 = nullptr;  // valve graph
    ValveCheckBox* CheckBox3 = nullptr;
    ValveCheckBox* CheckBox4 = nullptr;
    ValveCheckBox* CheckBox5 = nullptr;
    ValveCheckBox* CheckBox6 = nullptr;
    ValveCheckBox* CheckBox7 = nullptr;
    ValveCheckBox* CheckBox8 = nullptr;
    ValveCheckBox* CheckBox9 = nullptr;
    ValveCheckBox* CheckBox10 = nullptr;
    ValveCheckBox* CheckBox11 = nullptr;
    ValveCheckBox* CheckBox12 = nullptr;
    ValveCheckBox* CheckBox13 = nullptr;
    ValveCheckBox* CheckBox14 = nullptr;
    /// CheckBox3 .. CheckBox14: the check box of valve v is ValveBoxes[v - 1].
    std::array<ValveCheckBox*, 12> ValveBoxes{};
    QLabel* Label5 = nullptr;  // signal maximum
    QLabel* Label6 = nullptr;  // signal minimum
    QLabel* Label7 = nullptr;  // time minimum
    QLabel* Label8 = nullptr;  // time maximum
    QLabel* Label9 = nullptr;  // "0", the zero mark
    QPlainTextEdit* Memo1 = nullptr;  // info text
    QStatusBar* StatusBar = nullptr;

    // ---- Non-visual ----------------------------------------------------------------------
    QTimer* Timer1 = nullptr;  // acquisition tick, 110 ms
    QTimer* Timer2 = nullptr;  // redraw requests, 100 ms

    // ---- State -----------------------------------------------------------------------------
    bool Activated = false;
    bool StartMaximized = false;
    quendra::IniFile* IniFile = nullptr;  // only while FormCreate or FormClose runs
    QString IniFileName;
    std::unique_ptr<TVicPort> Port;
    bool DataSaved = true;
    QString DataFileName;
    quendra::MeasurementRecord Record;
    /// The file names last confirmed in the open and the save dialog (each dialog offers its own).
    QString OpenDialogFileName;
    QString SaveDialogFileName;

    // ---- Start, settings and the small handlers (sdimain.cpp) ------------------------------
    void FormCreate();
    void FormActivate();
    void FormClose();
    void HelpAbout1Execute();
    void Helpindex1Click();
    void Devicetest1Click();
    /// Setup > Device setup is available only while no measurement runs or is paused; otherwise
    /// the item is disabled and its tip says why.
    void ShowDeviceSetupAvailable(std::int32_t runState);
    void Graphsetup1Click();
    void Viewdatatext1Click();
    void Button2Click();
    /// Puts the parameters, the valve program and the info text into their controls (each
    /// change runs its handler); a unit name that no list entry has leaves that list as it was.
    void showSetup(const quendra::MeasurementSetup& setup);
    /// The parameters, the valve program and the info text as the controls hold them.
    quendra::MeasurementSetup setupOfControls() const;
    /// "Quendra", or "Quendra [name]" for a data file.
    void SetCaption(const QString& fileName);
    /// The lines of a text control as the operator sees them; a line break at the very end
    /// starts no further line.
    static QStringList MemoLines(const QPlainTextEdit* memo);

    // ---- Run control, acquisition tick, programs (sdimain_run.cpp) -------------------------
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Run1Click();
    void Pause1Click();
    void Stop1Click();
    void Setzeroline1Click();
    void Panel7DblClick();
    void Stopifmaxtime1Click();
    void Changerange1Click();
    void DetectoroffClick();
    void FormKeyDown(QKeyEvent* event);
    void Timer1Timer();
    void SetPeriod();
    void SetValves(std::uint16_t mask);
    void CheckBox3MouseUp();
    void CheckBox4MouseUp();
    void CheckBox5MouseUp();
    void CheckBox6MouseUp();
    void CheckBox7MouseUp();
    void CheckBox8MouseUp();
    void CheckBox9MouseUp();
    void CheckBox10MouseUp();
    void CheckBox11MouseUp();
    void CheckBox12MouseUp();
    void CheckBox13MouseUp();
    void CheckBox14MouseUp();
    void PumpEditChange();
    void CurrentEditChange();
    void Edit10Change();

    // ---- Axes (sdimain_axes.cpp) ------------------------------------------------------------
    void XYFactors();

    // ---- Drawing, zoom and cursor (sdimain_graph.cpp) --------------------------------------
    void Redraw();
    void Timer2Timer();
    void DrawGraph();
    void DrawValves();
    void DrawPoint(double time, double value);
    void PaintBox1Paint();
    void PaintBox2MouseDown(Qt::MouseButton button, int x, int y);
    void PaintBox2MouseMove(int x, int y);
    void PaintBox2MouseUp(Qt::MouseButton button, int x, int y);
    void PaintBox2DblClick();

    // ---- File commands (sdimain_file.cpp) -------------------------------------------------
    enum class SaveOutcome { Written, Cancelled, Failed };
    void FileNew1Execute();
    void FileOpen1Execute();
    /// Opens the data file at `path` as Open does after its dialog (a running measurement is
    /// stopped first); a file that cannot be read is reported in a message box.
    void OpenDataFile(const QString& path);
    void FileSave1Execute();
    void FileExit1Execute();
    /// The save dialog and the writer; what became of the save.
    SaveOutcome SaveWithDialog();
    /// The unsaved-data prompt, asked only while the measurement holds points that no file holds:
    /// true when the asking command may go on.
    bool AskDataNotSaved();
    /// What a data file of the measurement would hold now.
    quendra::DataFileContents FileContents() const;
    /// Puts the parameters, the valve program and the info text of a read data file into the
    /// controls, as typing them would, and takes up the period.
    void ApplyFileSettings(const quendra::LoadedDataFile& file);
    /// The measurement holds points that no file holds.
    bool HasUnsavedPoints() const;
    /// A point was stored: the measurement is unsaved again, and the caption and Panel3 say so.
    void PointStored();

    // ---- Report printing (sdimain_print.cpp) ----------------------------------------------
    void Print1Click();
    void Printersetup1Click();

    // ---- Members of each subsystem's own (each subsystem adds only inside its block) ----
    // run control and tick (sdimain_run.cpp):
    /// The measurement run: its instrument sequences, and its acquisition on a worker thread.
    quendra::MeasurementRun* measurementRun = nullptr;
    /// The last live reading shown while paused (V), for the zero-line command.
    double LivePotential = 0.0;
    bool LivePotentialShown = false;
    void ShowRunPattern(std::int32_t runState);
    /// The valve check boxes show `mask` (no valve is switched).
    void ShowValveMask(std::uint16_t mask);
    /// The run switches as the controls set them.
    quendra::RunSwitches runSwitches() const;
    /// Re-runs GalvanostatOn when a changed signal axis needs another potential range.
    void FollowPotentialRange();
    /// Ends the run's worker without any instrument sequence, before the instrument goes away.
    void EndRunAtExit();
    void connectMeasurementRun();
    void onRunPointStored(qint32 index, double time, double value);
    void onRunStopped(const QString& message);
    // end run control and tick
    // graph (sdimain_graph.cpp):
    // end graph
    // file commands (sdimain_file.cpp):
    /// The measurement in memory was written to `path`: it is saved, the caption names the file.
    void MeasurementSaved(const QString& path);
    /// New: the points are given up (after the prompt); parameters and texts stay.
    void MeasurementCleared();
    /// Open: the measurement is replaced by the file read from `path`.
    void MeasurementLoaded(const QString& path, quendra::LoadedDataFile file);
    /// The caption: "Quendra", "Quendra [name]", or "Quendra [name]*" when points were stored
    /// after the file was written.
    void ShowFileCaption();
    // end file commands
    // crash journal (sdimain_journal.cpp):
    /// The journal of the measurement, so that the death of the program loses no point of it.
    std::unique_ptr<quendra::MeasurementJournal> Journal;
    /// Hands the journal the settings as they are now, every second while it is open.
    QTimer* JournalTimer = nullptr;
    void JournalTimerTimer();
    quendra::JournalSettings JournalSettingsNow() const;
    /// Shown in the status bar while the journal cannot be created or written.
    QLabel* journalWarningLabel = nullptr;
    /// Shows a failure of the journal once when it begins, keeps the status bar on it while it
    /// lasts and clears it when the journal is written again.
    void ShowJournalHealth();
    /// Index in the run of the record's first point (the run goes on counting through a New).
    std::uint32_t JournalFirstIndex = 0;
    /// A fresh measurement begins: its journal replaces any earlier one.
    void JournalBegin();
    /// New has emptied the measurement: a running one goes on in a journal of its own.
    void JournalEmptied();
    /// The measurement was written to a data file.
    void JournalSaved();
    /// The measurement was discarded or replaced: its journal goes.
    void JournalDiscard();
    /// At program start: offers each measurement that an ended program left unsaved.
    void OfferJournalRecovery();
    // end crash journal
    // report printing (sdimain_print.cpp):
    // end report printing

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBarAndActions();
    void buildMenu();
    void buildLeftPanel();
    void buildRightPanel();
    void connectHandlers();
    void layoutPanels();
    void readSetup(quendra::IniFile& ini);
    void writeSetup(quendra::IniFile& ini);
    void updateEditActions();
    /// The valve check box handlers share this: switch valve `index` (0-based) as its box now shows.
    void ValveCheckBoxMouseUp(int index);
    bool closing_ = false;
};
