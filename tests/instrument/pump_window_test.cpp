// The Pump direct control window offscreen.
#include "instrument/pump_window.h"
#include "base/ini_file.h"
#include "instrument/instrument.h"
#include "instrument/instrument_session.h"
#include "tests/controls.h"
#include "tests/instrument/recording_port.h"
#include "tests/instrument/window_rig.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using quendra::test::WindowRig;
using namespace quendra;

// Drives the pump dialog through its edit fields and buttons and checks what arrives at the far
// end: the speed and run bytes of a simulated rig, the access log of a recording port, or the
// settings file. Widgets are looked up by object name, so renaming one breaks these tests. Edit1
// to Edit4 supply the speeds for Button2 to Button5.
TEST(PumpWindow, PresetsRunThePumpOfTheRig) {
    WindowRig w;
    quendra::Instrument& device = w.session().instrument();
    PumpWindow pump(nullptr, device);
    EXPECT_EQ(
        QStringList({test::control<QLineEdit>(pump, "Edit1")->text(), test::control<QLineEdit>(pump, "Edit2")->text(),
                     test::control<QLineEdit>(pump, "Edit3")->text(), test::control<QLineEdit>(pump, "Edit4")->text()}),
        (QStringList{"20", "50", "-20", "-50"}));
    test::control<QPushButton>(pump, "Button4")->click();  // "Set speed 3"
    // The percentage scales to a byte, 20 % of 255 = 51; the sign goes into the run byte, 1 for
    // positive and 3 for negative.
    EXPECT_EQ(w.rig->pumpSpeedByte(), 51);
    EXPECT_EQ(w.rig->pumpRunByte(), 3);

    // 150 is limited to full scale, text that is no number counts as 0 and clears the run byte,
    // and 12.5 gives 31.875, rounded to 32.
    struct Case {
        const char* text;
        int speed;
        int run;
    } cases[] = {{"150", 255, 1}, {"abc", 0, 0}, {"", 0, 0}, {" 12.5", 32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::control<QLineEdit>(pump, "Edit1")->setText(QString::fromLatin1(c.text));
        test::control<QPushButton>(pump, "Button2")->click();
        EXPECT_EQ(w.rig->pumpSpeedByte(), c.speed);
        EXPECT_EQ(w.rig->pumpRunByte(), c.run);
    }
    // 50 % gives 127.5, stored as 128. Stopping clears only the run byte, so the speed byte keeps
    // that value.
    test::control<QPushButton>(pump, "Button3")->click();
    test::control<QPushButton>(pump, "Button6")->click();  // "Stop pump"
    EXPECT_EQ(w.rig->pumpRunByte(), 0);
    EXPECT_EQ(w.rig->pumpSpeedByte(), 128);
}

TEST(PumpWindow, WithoutPumpControllerNoButtonTouchesTheBus) {
    // Declared first so that it outlives the window, which stores its speeds on closing.
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::RecordingPort port;
    quendra::FixedModuleSelection selection;
    selection.PumpController = quendra::ModuleFitted::None;
    quendra::Instrument device(port, selection);
    PumpWindow pump(nullptr, device);
    for (QPushButton* b : {test::control<QPushButton>(pump, "Button2"), test::control<QPushButton>(pump, "Button3"),
                           test::control<QPushButton>(pump, "Button4"), test::control<QPushButton>(pump, "Button5"),
                           test::control<QPushButton>(pump, "Button6")})
        b->click();
    // The log also holds reads and is not cleared after construction, so even opening the window
    // must leave the bus alone.
    EXPECT_TRUE(port.log.empty());
}

TEST(PumpWindow, SpeedsAreStoredWhenTheWindowClosesNotBefore) {
    WindowRig w(WindowRig::quiet(), "[Pump]\nSpeed 2=75\n");
    quendra::Instrument& device = w.session().instrument();
    const QString file = w.folder.file(QStringLiteral("quendra.ini"));
    {
        PumpWindow pump(nullptr, device);
        EXPECT_EQ(test::control<QLineEdit>(pump, "Edit2")->text(), QStringLiteral("75"));
        // Without this the later isVisible() check would pass trivially.
        pump.show();
        test::control<QLineEdit>(pump, "Edit4")->setText(QStringLiteral("-5e1x"));
        EXPECT_EQ(quendra::IniFile(file).readString(QStringLiteral("Pump"), QStringLiteral("Speed 4"),
                                                    QStringLiteral("none")),
                  QStringLiteral("none"));
        test::control<QPushButton>(pump, "Button1")->click();
        EXPECT_EQ(pump.result(), QDialog::Accepted);
        EXPECT_FALSE(pump.isVisible());
    }
    // The text is stored as typed, not as a parsed number. Speed 2 comes first because its key was
    // already in the file; the others are appended.
    EXPECT_EQ(quendra::IniFile(file).readSectionValues(QStringLiteral("Pump")),
              (QStringList{"Speed 2=75", "Speed 1=20", "Speed 3=-20", "Speed 4=-5e1x"}));
}
