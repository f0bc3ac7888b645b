// The main window's left panel: the parameters of the measurement as the operator types them.
#pragma once

#include "measurement/measurement_setup.h"

#include <QFrame>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace quendra {

struct AxisTexts;
struct RunTiming;

/// The parameter panel ("Panel1") in five groups: period, damping, cycle time and zero line; the
/// signal and time axes; the current program and the electrode count; the pump program and its
/// switches; the valve program, which grows with the window's height.
///
/// It owns its controls; each keeps the Qt object name older notes know it by (the period is
/// "Edit6"). The window reads the parameters through the functions below and follows the
/// operator's changes through the signals.
class ParameterPanel : public QFrame {
    Q_OBJECT
public:
    /// The panel at the left of `client`, as high as it.
    explicit ParameterPanel(QWidget* client);

    /// Puts the parameters of `setup` that the panel holds into its controls (each change emits
    /// its signals, as typing would); a unit name that no list entry has leaves that list as it was.
    void showSetup(const MeasurementSetup& setup);
    /// Puts the parameters as the controls hold them into `setup`.
    void takeSetup(MeasurementSetup& setup) const;

    /// The period in seconds as typed (no check).
    double periodSeconds() const;
    /// The period and cycle time as typed, checked; each field that is wrong is marked and says why.
    RunTiming checkedRunTiming();
    /// Puts the focus on the first field that `timing` finds wrong.
    void focusWrongTiming(const RunTiming& timing);
    /// The damping factor for a period of `period` seconds.
    double dampingFactor(double period) const;
    /// The axis texts and units as typed (no size).
    AxisTexts axisTexts() const;
    /// Puts the bounds of both axes into their fields (each change requests a redraw only).
    void showAxisBounds(const QString& timeMin, const QString& timeMax, const QString& signalMin,
                        const QString& signalMax);
    QString timeUnitName() const;
    QString signalUnitName() const;
    /// The label beside the zero line takes the signal unit.
    void followSignalUnit();
    void setZeroText(const QString& text);
    QString cycleTimeText() const;
    QString currentProgramText() const;
    QString pumpProgramText() const;
    /// The valve program, every line of the control (an empty last line included).
    QStringList valveProgramLines() const;
    int electrodes() const;
    bool showsValves() const;
    bool showsPump() const;
    bool showsCurrent() const;
    /// The labels beside the zero line and the cycle time, as they stand.
    QString zeroUnitText() const;
    QString cycleTimeUnitText() const;

signals:
    /// The period or its unit was changed.
    void periodEdited();
    /// The cycle time was changed.
    void cycleTimeEdited();
    void currentProgramEdited();
    void pumpProgramEdited();
    /// Something the graphs show was changed: damping, zero line, an axis, a Show switch, the valve
    /// program.
    void drawingEdited();
    /// Any parameter was changed.
    void setupEdited();
    void pumpClicked();
    /// A key was pressed in one of the number fields.
    void keyPressed(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTimingGroup();
    void buildAxisGroup();
    void buildCurrentGroup();
    void buildPumpGroup();
    void buildValveGroup();
    void nameControls();
    void connectControls();

    QGroupBox* periodGroup_ = nullptr;
    QGroupBox* axisGroup_ = nullptr;
    QGroupBox* currentGroup_ = nullptr;
    QGroupBox* pumpGroup_ = nullptr;
    QGroupBox* valveGroup_ = nullptr;

    QLineEdit* periodEdit_ = nullptr;             // "Edit6"
    QComboBox* periodUnitCombo_ = nullptr;        // "ComboBox3"
    QLineEdit* dampingEdit_ = nullptr;            // "Edit7"
    QComboBox* dampingUnitCombo_ = nullptr;       // "ComboBox4"
    QLineEdit* cycleTimeEdit_ = nullptr;          // "Edit10"
    QLabel* cycleTimeUnitLabel_ = nullptr;        // "Label19", "s"
    QLineEdit* zeroEdit_ = nullptr;               // "Edit8"
    QLabel* zeroUnitLabel_ = nullptr;             // "Label11", the signal unit
    QLineEdit* signalMinEdit_ = nullptr;          // "Edit2"
    QLineEdit* signalMaxEdit_ = nullptr;          // "Edit3"
    QComboBox* signalUnitCombo_ = nullptr;        // "ComboBox1"
    QLineEdit* timeMinEdit_ = nullptr;            // "Edit4"
    QLineEdit* timeMaxEdit_ = nullptr;            // "Edit5"
    QComboBox* timeUnitCombo_ = nullptr;          // "ComboBox2"
    QCheckBox* showCurrentBox_ = nullptr;         // "ShowCurrent"
    QLineEdit* currentEdit_ = nullptr;            // "CurrentEdit", the current program
    QComboBox* currentUnitCombo_ = nullptr;       // "ComboBox5"
    QSpinBox* electrodesSpin_ = nullptr;          // "Electrodes"
    QPushButton* pumpButton_ = nullptr;           // "Button2", "Pump"
    QCheckBox* usingPumpBox_ = nullptr;           // "UsingPump"
    QCheckBox* showPumpBox_ = nullptr;            // "ShowPump"
    QCheckBox* runPumpIfStopBox_ = nullptr;       // "RunPumpIfStop"
    QCheckBox* runPumpIfPauseBox_ = nullptr;      // "RunPumpIfPause"
    QLineEdit* pumpEdit_ = nullptr;               // "PumpEdit", the pump program
    QCheckBox* usingValvesBox_ = nullptr;         // "UsingValves"
    QCheckBox* showValvesBox_ = nullptr;          // "ShowValves"
    QPlainTextEdit* valveProgramEdit_ = nullptr;  // "Memo2"
};

}  // namespace quendra
