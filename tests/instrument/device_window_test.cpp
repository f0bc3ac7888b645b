// The Device setup window offscreen, on a simulated rig.
#include "app/ini_file.h"
#include "instrument/devices.h"
#include "tests/instrument/window_rig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

using quendra::test::WindowRig;

namespace {

QString statusTexts(const TDevice& d) {
    return QStringList{d.Label2->text(), d.Label4->text(), d.Label6->text(), d.Label8->text()}.join('|');
}

/// The millivolts the live reading shows.
double readingMillivolts(const TDevice& d) {
    QString text = d.Panel4->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" mV"))) << text.toStdString();
    text.chop(3);
    return text.toDouble();
}

}  // namespace

TEST(DeviceWindow, FirstStartSelectsEveryModuleAndCloseWritesBothFiles) {
    WindowRig w;
    TDevice d(nullptr, &w.electrodes, &w.units);
    for (const QComboBox* list : {d.ComboBox1, d.ComboBox2, d.ComboBox3, d.ComboBox4}) EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(d.ComboBox5->currentIndex(), 0);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("1"));
    EXPECT_EQ(d.Edit4->text(), QStringLiteral("0"));
    EXPECT_EQ(d.Edit5->text(), QStringLiteral("1"));
    EXPECT_TRUE(d.Edit3->text().isEmpty());
    EXPECT_EQ(d.Panel4->text(), QStringLiteral("..."));
    EXPECT_EQ(w.electrodes.maximum(), 3);
    EXPECT_EQ(d.PortDriverLabel->text(), QStringLiteral("Port driver: simulated rig, open"));
    EXPECT_TRUE(d.Panel1->isVisibleTo(&d));
    EXPECT_FALSE(d.Panel2->isVisibleTo(&d));

    EXPECT_TRUE(d.DeviceTest());
    EXPECT_EQ(statusTexts(d), QStringLiteral("OK|OK|OK|OK"));

    d.show();
    d.Button1->click();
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
    } sections[] = {{"Galvanostat potential zero", 4, "0"}, {"Galvanostat potential factor", 4, "1"},
                    {"Galvanostat current zero", 8, "0"},   {"Galvanostat current factor", 8, "1"}};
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
    TDevice d(nullptr, &w.electrodes, &w.units);
    EXPECT_FALSE(d.DeviceTest());
    EXPECT_EQ(statusTexts(d), QStringLiteral("not ready|OK|OK|not ready"));
    d.ComboBox1->setCurrentIndex(2);
    d.ComboBox4->setCurrentIndex(0);
    EXPECT_TRUE(d.DeviceTest());
    EXPECT_EQ(statusTexts(d), QStringLiteral("OK|OK|OK|OK"));
}

TEST(DeviceWindow, SelectionsAndCalibrationSurviveARestart) {
    WindowRig w(WindowRig::quiet(), "[Device setup]\nTimer=5\nValve controller=0\n");
    {
        TDevice d(nullptr, &w.electrodes, &w.units);
        EXPECT_EQ(d.ComboBox2->currentIndex(), -1);  // stored index outside the list
        EXPECT_EQ(d.ComboBox3->currentIndex(), 0);
        d.DeviceTest();
        EXPECT_EQ(d.Label4->text(), QStringLiteral("OK"));  // no selection: the module is tested
        d.ComboBox5->setCurrentIndex(2);
        d.ComboBox5Change();
        d.Edit1->setText(QStringLiteral("-12.5"));
        d.Edit2->setText(QStringLiteral("1.02"));
        d.ComboBox4->setCurrentIndex(0);
        d.reject();
    }
    TDevice d(nullptr, &w.electrodes, &w.units);
    EXPECT_EQ(d.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(d.ComboBox3->currentIndex(), 0);
    EXPECT_EQ(d.ComboBox4->currentIndex(), 0);
    const quendra::IniFile ini(w.folder.file(QStringLiteral("quendra.ini")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Device setup"), QStringLiteral("Timer"), 0), -1);
    EXPECT_EQ(d.instrument().Calibration.PotentialZeroText[2], QStringLiteral("-12.5"));
    EXPECT_EQ(d.instrument().Calibration.PotentialFactorText[2], QStringLiteral("1.02"));
    d.ComboBox5->setCurrentIndex(2);
    d.ComboBox5Change();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("-12.5"));
}

TEST(DeviceWindow, ACalibrationEditWithTheElectrodesOnTakesEffectAtTheNextReading) {
    WindowRig w;
    TDevice d(nullptr, &w.electrodes, &w.units);
    d.FormActivate();
    EXPECT_TRUE(d.Timer1->isActive());
    d.setRadioGroup1Index(1);
    EXPECT_TRUE(w.rig->galvanostatOn());
    EXPECT_EQ(w.rig->potentialRange(), 0);  // the 5 V range selected in the list
    d.Timer1Timer();
    const double before = readingMillivolts(d);
    EXPECT_NEAR(before, 10.0, 2.5);  // the rig's baseline, one 2.44 mV count on this range

    d.Edit1->setText(QStringLiteral("10"));  // ten counts less is zero
    d.Timer1Timer();
    EXPECT_NEAR(readingMillivolts(d) - before, 24.4, 1e-6);

    // Leaving the window switches the electrodes off.
    d.FormDeactivate();
    EXPECT_FALSE(d.Timer1->isActive());
    EXPECT_EQ(d.radioGroup1Index(), 0);
    EXPECT_EQ(d.Panel4->text(), QStringLiteral("..."));
    EXPECT_FALSE(w.rig->galvanostatOn());
}

TEST(DeviceWindow, WithoutPotentiostatOnShowsZero) {
    WindowRig w;
    TDevice d(nullptr, &w.electrodes, &w.units);
    d.ComboBox1->setCurrentIndex(0);
    d.setRadioGroup1Index(1);
    d.Timer1Timer();
    EXPECT_EQ(d.Panel4->text(), QStringLiteral("0.00 mV"));
    EXPECT_FALSE(w.rig->galvanostatOn());
}

TEST(DeviceWindow, ChangingThePotentiostatReloadsTheCalibrationFile) {
    WindowRig w;
    w.folder.writeFile(QStringLiteral("krv530.ini"), "[Galvanostat potential zero]\nRange 0=3\n");
    TDevice d(nullptr, &w.electrodes, &w.units);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("3"));
    d.Edit1->setText(QStringLiteral("8"));
    w.electrodes.setMaximum(4);
    d.ComboBox1->setCurrentIndex(2);
    d.ComboBox1Change();  // the edit not yet saved is lost
    EXPECT_EQ(d.instrument().Calibration.PotentialZeroText[0], QStringLiteral("3"));
    EXPECT_EQ(w.electrodes.maximum(), 3);
}

TEST(DeviceWindow, TabsShowTheirPages) {
    WindowRig w;
    TDevice d(nullptr, &w.electrodes, &w.units);
    QWidget* pages[] = {d.Panel1, d.Panel2, d.Panel3};
    for (int tab : {2, 1, 0}) {
        d.TabControl1->setCurrentIndex(tab);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(pages[p]->isVisibleTo(&d), p == tab);
    }
}

TEST(DeviceWindow, AConverterThatDoesNotAnswerShowsNoReading) {
    WindowRig w;
    TDevice d(nullptr, &w.electrodes, &w.units);
    d.setRadioGroup1Index(1);
    w.rig->setConverterAnswering(false);
    d.Timer1Timer();
    EXPECT_EQ(d.Panel4->text(), QStringLiteral("no reading"));

    w.rig->setConverterAnswering(true);
    d.Timer1Timer();
    EXPECT_NEAR(readingMillivolts(d), 10.0, 2.5);  // the rig's baseline again

    CloseTVicPort();  // no port: the lines read as an empty bus
    d.Timer1Timer();
    EXPECT_EQ(d.Panel4->text(), QStringLiteral("no reading"));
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
    const QString reason =
        QStringLiteral("permission denied on /dev/parport0: join the group lp and log in again");
    quendra::setPortBackendForTesting(std::make_unique<RefusingPort>(reason));
    OpenTVicPort();
    QSpinBox electrodes;
    TDevice d(nullptr, &electrodes);
    d.show();
    const QLabel* line = d.PortDriverLabel;
    EXPECT_TRUE(line->text().endsWith(reason));
    const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 10000),
                                                          Qt::TextWordWrap, line->text());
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
    TDevice d(nullptr, &w.electrodes, &w.units);
    d.show();
    EXPECT_EQ(d.size(), QSize(313, 235));
    d.hide();
}
