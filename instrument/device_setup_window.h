// The Device setup window: chooses the instrument modules, tests them, and calibrates the potential
// ranges; every other part of the program reaches the instrument through it.
//
// Three pages on pageTabs: testPage (a module list and its test result for the potentiostat, the
// timer, the valve controller and the pump controller), potentialCalibrationPage (range, zero,
// factor and the live reading that readingTimer refreshes), currentCalibrationPage (range, zero,
// factor, set current). Below them: the electrodes switch, the Close button and the port driver line.

#pragma once

#include "instrument/device_ops.h"
#include "instrument/instrument.h"
#include "instrument/port_io.h"

#include <QDialog>

#include <atomic>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTimer;

/// The Device setup window, which is also the instrument layer: every other part of the program
/// reaches the instrument through these methods, and each operation reads the module selection
/// of this window's lists when it runs. The instrument logic itself is quendra::Instrument.
class DeviceSetupWindow : public QDialog, public quendra::DeviceOps {
    Q_OBJECT
public:
    /// `electrodes` is the main window's electrode-count spin edit, whose maximum this window
    /// lowers; `currentUnits` is its current units list, the unit current program steps are typed
    /// in (nullptr: "uA"). Either may be null.
    DeviceSetupWindow(QWidget* parent, QSpinBox* electrodes, QComboBox* currentUnits = nullptr);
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
    QLineEdit* potentialZeroEdit = nullptr;      ///< zero of the selected potential range
    QLabel* potentialFactorLabel = nullptr;
    QLineEdit* potentialFactorEdit = nullptr;      ///< factor of the selected potential range
    QLabel* readPotentialLabel = nullptr;
    QLabel* potentialReadingPanel = nullptr;        ///< live reading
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
    quendra::Instrument& instrument() { return instrument_; }

    // Bus cycles.
    void SetPort(std::uint8_t address, std::uint8_t value) { instrument_.SetPort(address, value); }
    std::uint8_t ReadPort(std::uint8_t address) { return instrument_.ReadPort(address); }

    // Instrument operations.
    void GalvanostatOn(std::uint8_t electrodes, double maxCurrent, double maxPotential, double current) override {
        instrument_.GalvanostatOn(electrodes, maxCurrent, maxPotential, current);
    }
    void GalvanostatOff() override { instrument_.GalvanostatOff(); }
    void GalvanostatSetCurrent(double current) override { instrument_.GalvanostatSetCurrent(current); }
    double GalvanostatGetPotential() override { return instrument_.GalvanostatGetPotential(); }
    bool GalvanostatTest() override { return instrument_.GalvanostatTest(); }
    void TimerStart() override { instrument_.TimerStart(); }
    void TimerStop() override { instrument_.TimerStop(); }
    void TimerReset() override { instrument_.TimerReset(); }
    double GetTime() override { return instrument_.GetTime(); }
    bool TimerTest() override { return instrument_.TimerTest(); }
    void ValvesSet(std::uint16_t mask) override { instrument_.ValvesSet(mask); }
    void ValveSet(std::uint8_t valve, bool open) override { instrument_.ValveSet(valve, open); }
    bool ValveTest() override { return instrument_.ValveTest(); }
    void PumpRun(double speed) override { instrument_.PumpRun(speed); }
    void PumpStop() override { instrument_.PumpStop(); }
    bool PumpTest() override { return instrument_.PumpTest(); }
    /// All four tests; the status texts show each result.
    bool DeviceTest() override;
    quendra::BusLock* busLock() override { return instrument_.busLock(); }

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

    /// The modules chosen in the window's lists, as the instrument reads them.
    const quendra::ModuleSelection& moduleSelection() const { return selection_; }

    /// Closing the window, whatever closes it, writes both files.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Selection final : public quendra::ModuleSelection {
    public:
        int potentiostat() const override { return potentiostat_; }
        int timer() const override { return timer_; }
        int valveController() const override { return valveController_; }
        int pumpController() const override { return pumpController_; }
        int currentUnit() const override { return currentUnit_; }
        /// Starts following the window's lists (and the main window's current units).
        void followLists(DeviceSetupWindow& window);

    private:
        static void follow(QComboBox* list, std::atomic<int>& index);
        std::atomic<int> potentiostat_{-1}, timer_{-1}, valveController_{-1}, pumpController_{-1};
        std::atomic<int> currentUnit_{2};
    };

    void buildControls();
    void showPortDriver();

    QSpinBox* electrodes_;
    QComboBox* currentUnits_;
    QButtonGroup* radioButtons_ = nullptr;
    quendra::DriverPortIo io_;
    Selection selection_;
    quendra::Instrument instrument_;
    /// The last test found no module at all: the port line says what that usually means.
    bool noModuleAnswers_ = false;
};
