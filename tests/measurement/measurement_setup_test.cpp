// The measurement's setup in the settings file, both ways, and the model the windows follow.
#include "measurement/measurement_setup.h"
#include "base/ini_file.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using quendra::MeasurementSetup;

// Every value set here differs from the default that the byte-exact file further down shows
// (period 100, electrodes 2, pump in use), so a key lost in writing or reading comes back as
// something else and fails the comparison.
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
    // These lines carry the settings file's own syntax as text: an equals sign inside the line,
    // and a bracket at the start as in a section header. They must come back whole.
    s.valveLines = {QStringLiteral("V1=0 5"), QStringLiteral("SA=1")};
    s.infoLines = {QStringLiteral("pH=7"), QStringLiteral("[Na+] 5 mM")};

    quendra::test::ScopedSettingsFolder folder;
    const QString file = folder.file(QStringLiteral("quendra.ini"));
    {
        quendra::IniFile ini(file);
        quendra::writeMeasurementSetup(ini, s);
        // Closed before the file is opened again below, so the comparison rests on what reached
        // the disk.
        ini.close();
    }
    EXPECT_EQ(quendra::readMeasurementSetup(quendra::IniFile(file)), s);
    // The keys in the order the settings file has always had them.
    const QStringList keys = quendra::IniFile(file).readSectionValues(QStringLiteral("Setup"));
    // Valve and info lines have sections of their own and do not count here. A wrong count ends
    // the test before keys[13] is read. The literal keys also catch a name misspelt alike in
    // writer and reader, which the round trip lets pass.
    ASSERT_EQ(keys.size(), 27);
    EXPECT_EQ(keys.front(), QStringLiteral("Period=2.5e2"));
    EXPECT_EQ(keys[13], QStringLiteral("Current units=nA"));
    EXPECT_EQ(keys.back(), QStringLiteral("Electrodes=4"));
}

TEST(MeasurementSetupModel, TellsOfChangesOnly) {
    quendra::MeasurementSetupModel model;
    int changes = 0;
    QObject::connect(&model, &quendra::MeasurementSetupModel::changed, [&changes] { ++changes; });
    // A copy: editing it leaves the model alone until setSetup() hands it back. The first call
    // passes equal contents, so the signal has to depend on a comparison of values, not on the
    // call.
    MeasurementSetup s = model.setup();
    model.setSetup(s);
    EXPECT_EQ(changes, 0);
    s.electrodes = 4;
    model.setSetup(s);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.setup().electrodes, 4);
}

// A new settings file gets the keys in the order it has always had them, and a stored file read
// and written back keeps every byte: its own order, the keys and sections the setup does not know.
TEST(MeasurementSetup, TheSettingsFileKeepsEveryByte) {
    // The defaults plus one line each for valves and info. Such a line is stored as a key with an
    // empty value, hence "V1=0 5" gains a trailing equals sign.
    const QByteArray fresh =
        "[Setup]\r\nPeriod=100\r\nPeriod units=ms\r\nDamping=0\r\nDamping units=%\r\nCycle time=30\r\n"
        "Zero=0\r\nY min=0\r\nY max=100\r\nY units=mV\r\nX min=0\r\nX max=100\r\nX units=s\r\nCurrent=\r\n"
        "Current units=uA\r\nShow current=0\r\nUsing pump=1\r\nShow pump=0\r\nRun pump if stop=0\r\n"
        "Run pump if pause=0\r\nPump=50\r\nUsing valves=1\r\nShow valves=0\r\nMax time stop=0\r\n"
        "Stop on gap=0\r\nChange range=0\r\nDetector off=0\r\nElectrodes=2\r\n[Valves]\r\nV1=0 5=\r\n"
        "[Info]\r\npH=7=\r\n";
    MeasurementSetup s;
    s.valveLines = {QStringLiteral("V1=0 5")};
    s.infoLines = {QStringLiteral("pH=7")};
    quendra::test::ScopedSettingsFolder folder;
    // Opens whatever file already has that name, so the same helper serves for creating new.ini
    // and for updating stored.ini.
    const auto writeTo = [&folder](const QString& name, const MeasurementSetup& setup) {
        quendra::IniFile ini(folder.file(name));
        quendra::writeMeasurementSetup(ini, setup);
        ini.close();
    };
    writeTo(QStringLiteral("new.ini"), s);
    EXPECT_EQ(folder.readFile(QStringLiteral("new.ini")), fresh);

    // All 27 known keys are present, though shuffled, so writing back has none to add. "Later
    // key", [Device setup] and [Peaks] are the strangers that must survive.
    const QByteArray stored =
        "[Device setup]\r\nPotentiostat=1\r\n[Setup]\r\nElectrodes=3\r\nPeriod=2.5e2\r\nY units=V\r\n"
        "Show current=1\r\nCurrent=1 5, 2 -5\r\nLater key=kept\r\nPeriod units=s\r\nDamping=abc\r\n"
        "Damping units=\r\nCycle time=45\r\nZero=-2\r\nY min=-100\r\nY max=100\r\nX min=0\r\nX max=2\r\n"
        "X units=min\r\nCurrent units=nA\r\nUsing pump=0\r\nShow pump=1\r\nRun pump if stop=1\r\n"
        "Run pump if pause=1\r\nPump=40(10),0\r\nUsing valves=0\r\nShow valves=1\r\nMax time stop=1\r\n"
        "Stop on gap=1\r\nChange range=1\r\nDetector off=1\r\n[Valves]\r\nV1=0 5=\r\nSA=1=\r\n"
        "[Info]\r\npH=7=\r\n[Peaks]\r\nQuantity=Area\r\n";
    folder.writeFile(QStringLiteral("stored.ini"), stored);
    const MeasurementSetup read = quendra::readMeasurementSetup(quendra::IniFile(folder.file("stored.ini")));
    // Equal bytes alone would also result if neither reading nor writing did anything; these
    // values show that the file was really read.
    EXPECT_EQ(read.electrodes, 3);
    EXPECT_TRUE(read.showCurrent && read.stopOnGap && !read.usingPump);
    EXPECT_EQ(read.current, QStringLiteral("1 5, 2 -5"));
    // The setup has no field for the unknown keys or the order, so both can only survive from the
    // file being written over.
    writeTo(QStringLiteral("stored.ini"), read);
    EXPECT_EQ(folder.readFile(QStringLiteral("stored.ini")), stored);
}
