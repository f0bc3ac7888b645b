// The Device setup window: a view and editor of the program's instrument. It chooses the
// instrument modules, tests them, and calibrates the potential ranges.
//
// Three pages on a tab strip: the module test (a module list and its test result for the
// potentiostat, the timer, the valve controller and the pump controller), the potential
// calibration (range, zero, factor and the live reading, refreshed every half second) and the
// current calibration (range, zero, factor, set current). Below them: the electrodes switch, the
// Close button and the port driver line.

#pragma once

#include "instrument/instrument.h"
#include "instrument/module_choice.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTimer;

namespace quendra {
class InstrumentSession;

/// The Device setup window: shows and edits the module choice and the calibration of the
/// program's instrument, tests the modules and reads the potential live. The lists show the
/// session's module choice, and choosing an item sets it at once.
class DeviceSetupWindow : public QDialog {
    Q_OBJECT
public:
    /// `session` must outlive the window.
    DeviceSetupWindow(QWidget* parent, InstrumentSession& session);
    ~DeviceSetupWindow() override;

    /// Tests the four modules the lists choose and shows each result beside its list; true when
    /// every chosen module answers. When the test has sent the safe state of a stop that had not
    /// reached the rig, the operator is told so.
    bool testModules();

    /// Closing the window, whatever closes it, writes both files.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void connectControls();
    void loadSettings();
    void showPortDriver();

    /// The module choice the lists show (an empty list: Unchosen), and showing one.
    ModuleChoice listedModules() const;
    void showModules(const ModuleChoice& choice);
    bool electrodesOn() const;
    Instrument& instrument();

    void onActivated();
    void onDeactivated();
    void onPotentiostatChanged();
    void onPageChanged();
    void onPotentialRangeChanged();
    void onPotentialZeroChanged();
    void onPotentialFactorChanged();
    void onElectrodesSwitched();
    void onReadingTick();

    InstrumentSession& session_;

    QTabBar* pageTabs_ = nullptr;       // "TabControl1"
    QFrame* pageFrame_ = nullptr;       // the tab strip's page area
    QWidget* testPage_ = nullptr;       // "Panel1": "Device test"
    QWidget* potentialPage_ = nullptr;  // "Panel2": "Potential calibration"
    QWidget* currentPage_ = nullptr;    // "Panel3": "Current calibration"

    QLabel* potentiostatLabel_ = nullptr;       // "Label1"
    QComboBox* potentiostatList_ = nullptr;     // "ComboBox1"
    QLabel* potentiostatState_ = nullptr;       // "Label2": "OK" or "not ready"
    QLabel* timerLabel_ = nullptr;              // "Label3"
    QComboBox* timerList_ = nullptr;            // "ComboBox2"
    QLabel* timerState_ = nullptr;              // "Label4"
    QLabel* valveControllerLabel_ = nullptr;    // "Label5"
    QComboBox* valveControllerList_ = nullptr;  // "ComboBox3"
    QLabel* valveControllerState_ = nullptr;    // "Label6"
    QLabel* pumpControllerLabel_ = nullptr;     // "Label7"
    QComboBox* pumpControllerList_ = nullptr;   // "ComboBox4"
    QLabel* pumpControllerState_ = nullptr;     // "Label8"

    QLabel* potentialRangeLabel_ = nullptr;     // "Label9"
    QComboBox* potentialRangeList_ = nullptr;   // "ComboBox5"
    QLabel* potentialZeroLabel_ = nullptr;      // "Label10"
    QLineEdit* potentialZeroEdit_ = nullptr;    // "Edit1": zero of the selected potential range
    QLabel* potentialFactorLabel_ = nullptr;    // "Label11"
    QLineEdit* potentialFactorEdit_ = nullptr;  // "Edit2": factor of the selected potential range
    QLabel* readPotentialLabel_ = nullptr;      // "Label13"
    QLabel* potentialReading_ = nullptr;        // "Panel4": the live reading

    QLabel* currentRangeLabel_ = nullptr;     // "Label12"
    QComboBox* currentRangeList_ = nullptr;   // "ComboBox6"
    QLabel* currentZeroLabel_ = nullptr;      // "Label14"
    QLineEdit* currentZeroEdit_ = nullptr;    // "Edit4"
    QLabel* currentFactorLabel_ = nullptr;    // "Label15"
    QLineEdit* currentFactorEdit_ = nullptr;  // "Edit5"
    QLabel* setCurrentLabel_ = nullptr;       // "Label16"
    QLineEdit* setCurrentEdit_ = nullptr;     // "Edit3"

    QGroupBox* electrodesGroup_ = nullptr;         // "RadioGroup1": " Electrodes "
    QRadioButton* electrodesOffButton_ = nullptr;  // "electrodesOffButton": "Off"
    QRadioButton* electrodesOnButton_ = nullptr;   // "electrodesOnButton": "On"
    QButtonGroup* electrodesButtons_ = nullptr;
    QPushButton* closeButton_ = nullptr;  // "Button1": "&Close"
    QLabel* portDriverLine_ = nullptr;    // "PortDriverLabel": which port driver, and whether it is open
    QTimer* readingTimer_ = nullptr;      // "Timer1": the live reading, every half second

    /// The last test found no module at all: the port line says what that usually means.
    bool noModuleAnswers_ = false;
};

}  // namespace quendra
