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
class TDevice : public QDialog, public quendra::DeviceOps {
    Q_OBJECT
public:
    /// `electrodes` is the main window's electrode-count spin edit, whose maximum this window
    /// lowers; `currentUnits` is its current units list, the unit current program steps are typed
    /// in (nullptr: "uA"). Either may be null.
    TDevice(QWidget* parent, QSpinBox* electrodes, QComboBox* currentUnits = nullptr);
    ~TDevice() override;

    // Controls.
    QTabBar* TabControl1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  ///< potentiostat
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr;  ///< timer
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox3 = nullptr;  ///< valve controller
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* ComboBox4 = nullptr;  ///< pump controller
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* ComboBox5 = nullptr;  ///< potential range
    QLabel* Label10 = nullptr;
    QLineEdit* Edit1 = nullptr;      ///< zero of the selected potential range
    QLabel* Label11 = nullptr;
    QLineEdit* Edit2 = nullptr;      ///< factor of the selected potential range
    QLabel* Label13 = nullptr;
    QLabel* Panel4 = nullptr;        ///< live reading
    QLabel* Label12 = nullptr;
    QComboBox* ComboBox6 = nullptr;  ///< current range
    QLabel* Label14 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;  ///< " Electrodes ": "Off", "On"
    QRadioButton* RadioGroup1Off = nullptr;
    QRadioButton* RadioGroup1On = nullptr;
    QPushButton* Button1 = nullptr;  ///< "&Close"
    QTimer* Timer1 = nullptr;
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
    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    void FormClose();
    void ComboBox1Change();
    void TabControl1Change();
    void ComboBox5Change();
    void Edit1Change();
    void Edit2Change();
    void RadioGroup1Click();
    void Timer1Timer();

    /// Selected item of RadioGroup1: 0 "Off", 1 "On".
    int radioGroup1Index() const;
    void setRadioGroup1Index(int index);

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
        void followLists(TDevice& window);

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
};
