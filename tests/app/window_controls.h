#pragma once

// Tests reach the main window's controls the way an operator's notes name them: by Qt object
// name.

#include "app/main_window.h"
#include "app/status_panel.h"
#include "graph/paint_box.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_run.h"
#include "tests/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QToolButton>

#include <vector>

#include <gtest/gtest.h>

namespace quendra::test {

/// An action of the menus or the toolbar, by object name ("Run1", "FileNew1").
inline QAction* action(const QObject& window, const char* name) {
    return control<QAction>(window, QString::fromLatin1(name));
}

/// A toolbar button, by object name ("BitBtn1" is Run).
inline QToolButton* toolButton(const QObject& window, const char* name) {
    return control<QToolButton>(window, QString::fromLatin1(name));
}

/// A menu of the menu bar, by object name ("File1").
inline QMenu* menu(const QObject& window, const char* name) {
    return control<QMenu>(window, QString::fromLatin1(name));
}

/// The check box of valve `valve` (1..12).
inline ValveCheckBox* valveBox(const MainWindow& window, int valve) {
    return control<ValveCheckBox>(window, QStringLiteral("CheckBox%1").arg(valve + 2));
}

/// The check boxes of valves 1..12, in order.
inline std::vector<ValveCheckBox*> valveBoxes(const MainWindow& window) {
    std::vector<ValveCheckBox*> boxes;
    for (int valve = 1; valve <= 12; ++valve) boxes.push_back(valveBox(window, valve));
    return boxes;
}

// The main window's controls by the names the code gives them, each found by its object name.
#define QUENDRA_MAIN_WINDOW_CONTROL(Type, function, objectName) \
    inline Type* function(const MainWindow& window) { return control<Type>(window, QStringLiteral(objectName)); }
// The parameter panel.
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, periodEdit, "Edit6")
QUENDRA_MAIN_WINDOW_CONTROL(QComboBox, periodUnitCombo, "ComboBox3")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, dampingEdit, "Edit7")
QUENDRA_MAIN_WINDOW_CONTROL(QComboBox, dampingUnitCombo, "ComboBox4")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, cycleTimeEdit, "Edit10")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, zeroEdit, "Edit8")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, signalMinEdit, "Edit2")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, signalMaxEdit, "Edit3")
QUENDRA_MAIN_WINDOW_CONTROL(QComboBox, signalUnitCombo, "ComboBox1")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, timeMinEdit, "Edit4")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, timeMaxEdit, "Edit5")
QUENDRA_MAIN_WINDOW_CONTROL(QComboBox, timeUnitCombo, "ComboBox2")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, showCurrentBox, "ShowCurrent")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, currentProgramEdit, "CurrentEdit")
QUENDRA_MAIN_WINDOW_CONTROL(QSpinBox, electrodesSpin, "Electrodes")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, usingPumpBox, "UsingPump")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, showPumpBox, "ShowPump")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, runPumpIfStopBox, "RunPumpIfStop")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, runPumpIfPauseBox, "RunPumpIfPause")
QUENDRA_MAIN_WINDOW_CONTROL(QLineEdit, pumpProgramEdit, "PumpEdit")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, usingValvesBox, "UsingValves")
QUENDRA_MAIN_WINDOW_CONTROL(QCheckBox, showValvesBox, "ShowValves")
QUENDRA_MAIN_WINDOW_CONTROL(QPlainTextEdit, valveProgramEdit, "Memo2")
// The graph panel.
QUENDRA_MAIN_WINDOW_CONTROL(StatusPanel, statusStatePanel, "Panel5")
QUENDRA_MAIN_WINDOW_CONTROL(StatusPanel, statusTimePanel, "Panel6")
QUENDRA_MAIN_WINDOW_CONTROL(StatusPanel, statusSignalPanel, "Panel8")
QUENDRA_MAIN_WINDOW_CONTROL(StatusPanel, runTimePanel, "Panel3")
QUENDRA_MAIN_WINDOW_CONTROL(PaintBox, signalGraphBox, "PaintBox2")
QUENDRA_MAIN_WINDOW_CONTROL(PaintBox, valveGraphBox, "PaintBox3")
QUENDRA_MAIN_WINDOW_CONTROL(QPlainTextEdit, infoTextEdit, "Memo1")
// The status bar and the timers.
QUENDRA_MAIN_WINDOW_CONTROL(QStatusBar, statusBar, "StatusBar")
QUENDRA_MAIN_WINDOW_CONTROL(QLabel, journalWarningLabel, "journalWarningLabel")
QUENDRA_MAIN_WINDOW_CONTROL(QTimer, acquisitionTimer, "Timer1")
QUENDRA_MAIN_WINDOW_CONTROL(QTimer, redrawTimer, "Timer2")
#undef QUENDRA_MAIN_WINDOW_CONTROL

// What tests set up or look at in the measurement in hand and the graph's view of it, through
// the session the window draws and the window's read-only views.
inline MeasurementRecord& record(MainWindow& w) { return w.session().editRecord(); }
inline GraphView& view(MainWindow& w) { return w.graphView(); }
inline bool dataSaved(const MainWindow& w) { return w.session().saved(); }
inline void setDataSaved(MainWindow& w, bool saved) {
    if (saved)
        w.session().markSaved(w.session().fileName());
    else
        w.session().markUnsaved();
}
inline const QString& dataFileName(const MainWindow& w) { return w.session().fileName(); }
/// The measurement is held by `name` (empty: by no file), saved or not as it was.
inline void setDataFileName(MainWindow& w, const QString& name) {
    const bool saved = w.session().saved();
    w.session().markSaved(name);
    if (!saved) w.session().markUnsaved();
}
inline bool startMaximized(const MainWindow& w) { return w.startsMaximized(); }
inline MeasurementJournal* journal(MainWindow& w) { return &w.session().journal(); }
inline MeasurementRun* measurementRun(MainWindow& w) { return &w.session().run(); }
inline void applyAxes(MainWindow& w) { w.applyAxes(); }
/// The last point the test put into the record reaches the window as a stored point does: the
/// measurement is unsaved, the window shows the point.
inline void notePointStored(MainWindow& w) {
    const PointStore& points = w.record().Points;
    w.session().markUnsaved();
    emit w.session().pointStored(points.count() - 1, points.times().back(), points.values().back());
}
/// What the journal's timer does: the journal written, its health shown.
inline void journalTick(MainWindow& w) { w.session().flushJournal(); }

/// The mouse on the signal graph, as the graph reports it (pixels of the graph).
inline void signalGraphMouseDown(const MainWindow& w, Qt::MouseButton button, int x, int y) {
    emit signalGraphBox(w)->mousePressed(button, x, y);
}
inline void signalGraphMouseMove(const MainWindow& w, int x, int y) { emit signalGraphBox(w)->mouseMoved(x, y); }
inline void signalGraphMouseUp(const MainWindow& w, Qt::MouseButton button, int x, int y) {
    emit signalGraphBox(w)->mouseReleased(button, x, y);
}
inline void signalGraphDoubleClick(const MainWindow& w) { emit signalGraphBox(w)->doubleClicked(); }

/// A command of the menus as the operator gives it (a disabled one does nothing).
inline void trigger(const MainWindow& w, const char* actionName) { action(w, actionName)->trigger(); }

}  // namespace quendra::test
