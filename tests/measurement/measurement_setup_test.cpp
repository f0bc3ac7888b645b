// The measurement's setup in the settings file, both ways, and the model the windows follow.
#include "measurement/measurement_setup.h"
#include "base/ini_file.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using quendra::MeasurementSetup;

TEST(MeasurementSetup, WhatIsWrittenIsReadBack) {
    MeasurementSetup s;
    s.period = QStringLiteral("2.5e2");
    s.periodUnits = QStringLiteral("s");
    s.damping = QStringLiteral("abc");  // kept as typed
    s.dampingUnits.clear();             // no unit selected
    s.cycleTime = QStringLiteral("45");
    s.zero = QStringLiteral("-2");
    s.yMin = QStringLiteral("-100");
    s.yUnits = QStringLiteral("V");
    s.xMax = QStringLiteral("2");
    s.xUnits = QStringLiteral("min");
    s.showCurrent = true;
    s.current = QStringLiteral("1 5, 2 -5");
    s.currentUnits = QStringLiteral("nA");
    s.usingPump = false;
    s.showPump = s.runPumpIfStop = s.runPumpIfPause = true;
    s.pump = QStringLiteral("40(10),0");
    s.usingValves = false;
    s.showValves = s.maxTimeStop = s.stopOnGap = s.changeRange = s.detectorOff = true;
    s.electrodes = 4;
    s.valveLines = {QStringLiteral("V1=0 5"), QStringLiteral("SA=1")};
    s.infoLines = {QStringLiteral("pH=7"), QStringLiteral("[Na+] 5 mM")};

    quendra::test::ScopedSettingsFolder folder;
    const QString file = folder.file(QStringLiteral("quendra.ini"));
    {
        quendra::IniFile ini(file);
        quendra::writeMeasurementSetup(ini, s);
        ini.close();
    }
    EXPECT_EQ(quendra::readMeasurementSetup(quendra::IniFile(file)), s);
    // The keys in the order the settings file has always had them.
    const QStringList keys = quendra::IniFile(file).readSectionValues(QStringLiteral("Setup"));
    ASSERT_EQ(keys.size(), 27);
    EXPECT_EQ(keys.front(), QStringLiteral("Period=2.5e2"));
    EXPECT_EQ(keys[13], QStringLiteral("Current units=nA"));
    EXPECT_EQ(keys.back(), QStringLiteral("Electrodes=4"));
}

TEST(MeasurementSetupModel, TellsOfChangesOnly) {
    quendra::MeasurementSetupModel model;
    int changes = 0;
    QObject::connect(&model, &quendra::MeasurementSetupModel::changed, [&changes] { ++changes; });
    MeasurementSetup s = model.setup();
    model.setSetup(s);
    EXPECT_EQ(changes, 0);
    s.electrodes = 4;
    model.setSetup(s);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.setup().electrodes, 4);
}
