// The Device setup window offscreen, on a simulated rig.
#include "base/ini_file.h"
#include "instrument/device_setup_window.h"
#include "instrument/instrument_session.h"
#include "tests/controls.h"
#include "tests/instrument/window_rig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

using quendra::test::WindowRig;
using namespace quendra;

namespace {

QString statusTexts(const DeviceSetupWindow& d) {
    return QStringList{test::control<QLabel>(d, "Label2")->text(), test::control<QLabel>(d, "Label4")->text(),
                       test::control<QLabel>(d, "Label6")->text(), test::control<QLabel>(d, "Label8")->text()}
        .join('|');
}

/// The millivolts the live reading shows.
double readingMillivolts(const DeviceSetupWindow& d) {
    QString text = test::control<QLabel>(d, "Panel4")->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" mV"))) << text.toStdString();
    text.chop(3);
    return text.toDouble();
}

}  // namespace

TEST(DeviceWindow, FirstStartSelectsEveryModuleAndCloseWritesBothFiles) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    for (const QComboBox* list : {test::control<QComboBox>(d, "ComboBox1"), test::control<QComboBox>(d, "ComboBox2"),
                                  test::control<QComboBox>(d, "ComboBox3"), test::control<QComboBox>(d, "ComboBox4")})
        EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(test::control<QComboBox>(d, "ComboBox5")->currentIndex(), 0);
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit1")->text(), QStringLiteral("0"));
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit2")->text(), QStringLiteral("1"));
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit4")->text(), QStringLiteral("0"));
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit5")->text(), QStringLiteral("1"));
    EXPECT_TRUE(test::control<QLineEdit>(d, "Edit3")->text().isEmpty());
    EXPECT_EQ(test::control<QLabel>(d, "Panel4")->text(), QStringLiteral("..."));
    EXPECT_EQ(test::control<QLabel>(d, "PortDriverLabel")->text(), QStringLiteral("Port driver: simulated rig, open"));
    EXPECT_TRUE(test::control<QWidget>(d, "Panel1")->isVisibleTo(&d));
    EXPECT_FALSE(test::control<QWidget>(d, "Panel2")->isVisibleTo(&d));

    EXPECT_TRUE(d.testModules());
    EXPECT_EQ(statusTexts(d), QStringLiteral("OK|OK|OK|OK"));

    d.show();
    test::control<QPushButton>(d, "Button1")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());

    const quendra::IniFile ini(w.folder.file(QStringLiteral("quendra.ini")));
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("Device setup")),
              (QStringList{"Potentiostat=1", "Timer=1", "Valve controller=1", "Pump controller=1"}));
    const quendra::IniFile calibration(w.folder.file(QStringLiteral("krv530.ini")));
    struct Section {
        const char* name;
        int keys;
        const char* value;
    } sections[] = {{"Galvanostat potential zero", 4, "0"},
                    {"Galvanostat potential factor", 4, "1"},
                    {"Galvanostat current zero", 8, "0"},
                    {"Galvanostat current factor", 8, "1"}};
    for (const Section& s : sections) {
        SCOPED_TRACE(s.name);
        QStringList expected;
        for (int i = 0; i < s.keys; ++i) expected << QStringLiteral("Range %1=%2").arg(i).arg(QLatin1String(s.value));
        EXPECT_EQ(calibration.readSectionValues(QString::fromLatin1(s.name)), expected);
    }
}

TEST(DeviceWindow, AModuleTheRigLacksIsNotReady) {
    quendra::SimulatorSettings settings = WindowRig::quiet();
    settings.pumpController = false;
    settings.potentiostat = 2;
    WindowRig w(settings);
    DeviceSetupWindow d(nullptr, w.session());
    EXPECT_FALSE(d.testModules());
    EXPECT_EQ(statusTexts(d), QStringLiteral("not ready|OK|OK|not ready"));
    test::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
    test::control<QComboBox>(d, "ComboBox4")->setCurrentIndex(0);
    EXPECT_TRUE(d.testModules());
    EXPECT_EQ(statusTexts(d), QStringLiteral("OK|OK|OK|OK"));
}

TEST(DeviceWindow, WhenNoModuleAnswersThePortLineSaysWhatThatUsuallyMeans) {
    quendra::SimulatorSettings settings = WindowRig::quiet();
    settings.potentiostat = 0;
    settings.timer = settings.valveController = settings.pumpController = false;  // nothing on the bus
    WindowRig w(settings);
    DeviceSetupWindow d(nullptr, w.session());
    EXPECT_FALSE(d.testModules());
    EXPECT_TRUE(test::control<QLabel>(d, "PortDriverLabel")
                    ->text()
                    .contains(QStringLiteral("No module answers. That usually means")))
        << test::control<QLabel>(d, "PortDriverLabel")->text().toStdString();
    test::control<QComboBox>(d, "ComboBox3")->setCurrentIndex(0);  // one module passes: the usual not ready says enough
    EXPECT_FALSE(d.testModules());
    EXPECT_EQ(test::control<QLabel>(d, "PortDriverLabel")->text(), QStringLiteral("Port driver: simulated rig, open"));
}

TEST(DeviceWindow, SelectionsAndCalibrationSurviveARestart) {
    WindowRig w(WindowRig::quiet(), "[Device setup]\nTimer=5\nValve controller=0\n");
    {
        DeviceSetupWindow d(nullptr, w.session());
        EXPECT_EQ(test::control<QComboBox>(d, "ComboBox2")->currentIndex(), -1);  // stored index outside the list
        EXPECT_EQ(test::control<QComboBox>(d, "ComboBox3")->currentIndex(), 0);
        d.testModules();
        EXPECT_EQ(test::control<QLabel>(d, "Label4")->text(),
                  QStringLiteral("OK"));  // no selection: the module is tested
        test::control<QComboBox>(d, "ComboBox5")->setCurrentIndex(2);
        emit test::control<QComboBox>(d, "ComboBox5")->activated(2);
        test::control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("-12.5"));
        test::control<QLineEdit>(d, "Edit2")->setText(QStringLiteral("1.02"));
        test::control<QComboBox>(d, "ComboBox4")->setCurrentIndex(0);
        d.reject();
    }
    quendra::InstrumentSession restarted(w.folder.file(QStringLiteral("quendra.ini")),
                                         w.folder.file(QStringLiteral("krv530.ini")));
    DeviceSetupWindow d(nullptr, restarted);
    EXPECT_EQ(test::control<QComboBox>(d, "ComboBox2")->currentIndex(), -1);
    EXPECT_EQ(test::control<QComboBox>(d, "ComboBox3")->currentIndex(), 0);
    EXPECT_EQ(test::control<QComboBox>(d, "ComboBox4")->currentIndex(), 0);
    const quendra::IniFile ini(w.folder.file(QStringLiteral("quendra.ini")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Device setup"), QStringLiteral("Timer"), 0), -1);
    EXPECT_EQ(restarted.instrument().Calibration.PotentialZeroText[2], QStringLiteral("-12.5"));
    EXPECT_EQ(restarted.instrument().Calibration.PotentialFactorText[2], QStringLiteral("1.02"));
    test::control<QComboBox>(d, "ComboBox5")->setCurrentIndex(2);
    emit test::control<QComboBox>(d, "ComboBox5")->activated(2);
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit1")->text(), QStringLiteral("-12.5"));
}

TEST(DeviceWindow, ACalibrationEditWithTheElectrodesOnTakesEffectAtTheNextReading) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    test::sendWindowEvent(d, QEvent::WindowActivate);
    EXPECT_TRUE(test::control<QTimer>(d, "Timer1")->isActive());
    test::control<QRadioButton>(d, "electrodesOnButton")->setChecked(true);
    EXPECT_TRUE(w.rig->galvanostatOn());
    EXPECT_EQ(w.rig->potentialRange(), 0);  // the 5 V range selected in the list
    test::fireTimer(d, "Timer1");
    const double before = readingMillivolts(d);
    EXPECT_NEAR(before, 10.0, 2.5);  // the rig's baseline, one 2.44 mV count on this range

    test::control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("10"));  // ten counts less is zero
    test::fireTimer(d, "Timer1");
    EXPECT_NEAR(readingMillivolts(d) - before, 24.4, 1e-6);

    // Leaving the window switches the electrodes off.
    test::sendWindowEvent(d, QEvent::WindowDeactivate);
    EXPECT_FALSE(test::control<QTimer>(d, "Timer1")->isActive());
    EXPECT_TRUE(test::control<QRadioButton>(d, "electrodesOffButton")->isChecked());
    EXPECT_EQ(test::control<QLabel>(d, "Panel4")->text(), QStringLiteral("..."));
    EXPECT_FALSE(w.rig->galvanostatOn());
}

TEST(DeviceWindow, WithoutPotentiostatOnShowsZero) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    test::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(0);
    test::control<QRadioButton>(d, "electrodesOnButton")->setChecked(true);
    test::fireTimer(d, "Timer1");
    EXPECT_EQ(test::control<QLabel>(d, "Panel4")->text(), QStringLiteral("0.00 mV"));
    EXPECT_FALSE(w.rig->galvanostatOn());
}

TEST(DeviceWindow, ChangingThePotentiostatReloadsTheCalibrationFile) {
    WindowRig w;
    w.folder.writeFile(QStringLiteral("krv530.ini"), "[Galvanostat potential zero]\nRange 0=3\n");
    DeviceSetupWindow d(nullptr, w.session());
    EXPECT_EQ(test::control<QLineEdit>(d, "Edit1")->text(), QStringLiteral("3"));
    test::control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("8"));
    test::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
    emit test::control<QComboBox>(d, "ComboBox1")->activated(2);  // the edit not yet saved is lost
    EXPECT_EQ(w.session().instrument().Calibration.PotentialZeroText[0], QStringLiteral("3"));
}

TEST(DeviceWindow, TabsShowTheirPages) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    QWidget* pages[] = {test::control<QWidget>(d, "Panel1"), test::control<QWidget>(d, "Panel2"),
                        test::control<QWidget>(d, "Panel3")};
    for (int tab : {2, 1, 0}) {
        test::control<QTabBar>(d, "TabControl1")->setCurrentIndex(tab);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(pages[p]->isVisibleTo(&d), p == tab);
    }
}

TEST(DeviceWindow, AConverterThatDoesNotAnswerShowsNoReading) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    test::control<QRadioButton>(d, "electrodesOnButton")->setChecked(true);
    w.rig->setConverterAnswering(false);
    test::fireTimer(d, "Timer1");
    EXPECT_EQ(test::control<QLabel>(d, "Panel4")->text(), QStringLiteral("no reading"));

    w.rig->setConverterAnswering(true);
    test::fireTimer(d, "Timer1");
    EXPECT_NEAR(readingMillivolts(d), 10.0, 2.5);  // the rig's baseline again

    CloseTVicPort();  // no port: the lines read as an empty bus
    test::fireTimer(d, "Timer1");
    EXPECT_EQ(test::control<QLabel>(d, "Panel4")->text(), QStringLiteral("no reading"));
}

namespace {

/// A port that never opens, for the reason given.
class RefusingPort final : public quendra::PortBackend {
public:
    explicit RefusingPort(QString reason) : reason_(std::move(reason)) {}
    bool open(QString& error) override {
        error = reason_;
        return false;
    }
    void close() override {}
    std::uint8_t read(std::uint16_t) override { return 0xFF; }
    void write(std::uint16_t, std::uint8_t) override {}
    QString description() const override { return QStringLiteral("/dev/parport0 (ppdev)"); }

private:
    QString reason_;
};

}  // namespace

TEST(DeviceWindow, ThePortDriverLineShowsTheWholeReason) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    const QString reason = QStringLiteral("permission denied on /dev/parport0: join the group lp and log in again");
    quendra::setPortBackendForTesting(std::make_unique<RefusingPort>(reason));
    OpenTVicPort();
    quendra::InstrumentSession session(folder.file(QStringLiteral("quendra.ini")),
                                       folder.file(QStringLiteral("krv530.ini")));
    DeviceSetupWindow d(nullptr, session);
    d.show();
    const QLabel* line = test::control<QLabel>(d, "PortDriverLabel");
    EXPECT_TRUE(line->text().endsWith(reason));
    const QRect needed =
        line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 10000), Qt::TextWordWrap, line->text());
    EXPECT_GT(needed.height(), line->fontMetrics().height());  // longer than one line
    EXPECT_LE(needed.width(), line->width());
    EXPECT_LE(needed.height(), line->height());
    EXPECT_LE(line->geometry().bottom(), d.height());
    EXPECT_EQ(d.width(), 313);
    d.hide();
    CloseTVicPort();
    quendra::setPortBackendForTesting(nullptr);
}

TEST(DeviceWindow, AShortPortDriverLineKeepsTheWindowsSize) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    d.show();
    EXPECT_EQ(d.size(), QSize(313, 235));
    d.hide();
}

TEST(DeviceWindow, AStopThatDidNotReachTheRigIsSentWhenItAnswersAgainAndTold) {
    WindowRig w;
    DeviceSetupWindow d(nullptr, w.session());
    Instrument& instrument = w.session().instrument();
    // A run left valve 2 open and the pump running; its stop reached nothing.
    instrument.ValvesSet(0x0002);
    instrument.PumpRun(50);
    for (RigModule m :
         {RigModule::Potentiostat, RigModule::Timer, RigModule::ValveController, RigModule::PumpController})
        w.rig->setModuleAnswering(m, false);
    SafeState stop;
    stop.valves = true;
    stop.valveMask = 0x0001;
    stop.pump = true;
    EXPECT_FALSE(instrument.bringToSafeState(stop));
    EXPECT_FALSE(d.testModules());  // still silent: kept, nothing told
    EXPECT_TRUE(w.dialogs->notices.isEmpty());
    EXPECT_EQ(w.rig->valveMask(), 0x0002);

    for (RigModule m :
         {RigModule::Potentiostat, RigModule::Timer, RigModule::ValveController, RigModule::PumpController})
        w.rig->setModuleAnswering(m, true);
    EXPECT_TRUE(d.testModules());
    EXPECT_EQ(w.rig->valveMask(), 0x0001);
    EXPECT_EQ(w.rig->pumpRunByte(), 0);
    EXPECT_FALSE(w.rig->galvanostatOn());
    ASSERT_EQ(w.dialogs->notices.size(), 1);
    EXPECT_TRUE(w.dialogs->notices[0].startsWith(QStringLiteral("The rig answers again.")))
        << w.dialogs->notices[0].toStdString();
    EXPECT_TRUE(d.testModules());  // told once
    EXPECT_EQ(w.dialogs->notices.size(), 1);
}
