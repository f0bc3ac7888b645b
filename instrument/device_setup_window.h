// The Device setup window: a view and editor of the program's instrument. It chooses the
// instrument modules, tests them, and calibrates the potential ranges.
//
// Three pages on pageTabs: testPage (a module list and its test result for the potentiostat, the
// timer, the valve controller and the pump controller), potentialCalibrationPage (range, zero,
// factor and the live reading that readingTimer refreshes), currentCalibrationPage (range, zero,
// factor, set current). Below them: the electrodes switch, the Close button and the port driver line.

#pragma once

#include "instrument/instrument.h"
#include "instrument/module_choice.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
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
    DeviceSetupWindow(QWidget* parent, quendra::InstrumentSession& session);
    ~DeviceSetupWindow() override;

    // Controls.
    QTabBar* pageTabs = nullptr;
    QWidget* testPage = nullptr;
    QWidget* potentialCalibrationPage = nullptr;
    QWidget* currentCalibrationPage = nullptr;
    QLabel* potentiostatLabel = nullptr;
    QComboBox* potentiostatCombo = nullptr;  ///< potentiostat
    QLabel* potentiostatStateLabel = nullptr;
    QLabel* timerLabel = nullptr;
    QComboBox* timerCombo = nullptr;  ///< timer
    QLabel* timerStateLabel = nullptr;
    QLabel* valveControllerLabel = nullptr;
    QComboBox* valveControllerCombo = nullptr;  ///< valve controller
    QLabel* valveControllerStateLabel = nullptr;
    QLabel* pumpControllerLabel = nullptr;
    QComboBox* pumpControllerCombo = nullptr;  ///< pump controller
    QLabel* pumpControllerStateLabel = nullptr;
    QLabel* potentialRangeLabel = nullptr;
    QComboBox* potentialRangeCombo = nullptr;  ///< potential range
    QLabel* potentialZeroLabel = nullptr;
    QLineEdit* potentialZeroEdit = nullptr;  ///< zero of the selected potential range
    QLabel* potentialFactorLabel = nullptr;
    QLineEdit* potentialFactorEdit = nullptr;  ///< factor of the selected potential range
    QLabel* readPotentialLabel = nullptr;
    QLabel* potentialReadingPanel = nullptr;  ///< live reading
    QLabel* currentRangeLabel = nullptr;
    QComboBox* currentRangeCombo = nullptr;  ///< current range
    QLabel* currentZeroLabel = nullptr;
    QLineEdit* currentZeroEdit = nullptr;
    QLabel* currentFactorLabel = nullptr;
    QLineEdit* currentFactorEdit = nullptr;
    QLabel* setCurrentLabel = nullptr;
    QLineEdit* setCurrentEdit = nullptr;
    QGroupBox* electrodesGroup = nullptr;  ///< " Electrodes ": "Off", "On"
    QRadioButton* electrodesOffButton = nullptr;
    QRadioButton* electrodesOnButton = nullptr;
    QPushButton* closeButton = nullptr;  ///< "&Close"
    QTimer* readingTimer = nullptr;
    /// Which port driver is in use and whether it is open.
    QLabel* PortDriverLabel = nullptr;

    /// The instrument state (ranges, calibration, valve mask).
    quendra::Instrument& instrument();

    /// All four tests; the status texts show each result.
    bool DeviceTest();

    /// The module choice the lists show (an empty list: Unchosen), and showing one.
    quendra::ModuleChoice listedModules() const;
    void showModules(const quendra::ModuleChoice& choice);

    // Handlers.
    void loadSettings();
    void onActivated();
    void onDeactivated();
    void saveSettings();
    void onPotentiostatChanged();
    void onPageChanged();
    void onPotentialRangeChanged();
    void onPotentialZeroChanged();
    void onPotentialFactorChanged();
    void onElectrodesSwitched();
    void onReadingTick();

    /// Selected item of electrodesGroup: 0 "Off", 1 "On".
    int electrodesIndex() const;
    void setElectrodesIndex(int index);

    /// Closing the window, whatever closes it, writes both files.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void showPortDriver();

    quendra::InstrumentSession& session_;
    QButtonGroup* radioButtons_ = nullptr;
    /// The last test found no module at all: the port line says what that usually means.
    bool noModuleAnswers_ = false;
};

}  // namespace quendra
