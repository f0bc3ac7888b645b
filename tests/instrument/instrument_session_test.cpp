// The program's instrument as one object: its module choice in the settings, the board table it
// drives the potentiostat by, and the choice taking effect at the next operation.
#include "instrument/instrument_session.h"
#include "base/ini_file.h"
#include "instrument/module_choice.h"
#include "instrument/potentiostat_boards.h"
#include "tests/instrument/recording_port.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using quendra::ModuleChoice;
using quendra::ModuleFitted;
using quendra::PotentiostatChoice;
using quendra::test::W;

TEST(ModuleChoice, SettingsNumbersComeBackAsTheyWere) {
    // [Device setup] as written by hand or by older versions, the choice read, what is written back.
    struct Case {
        const char* section;
        ModuleChoice read;
        QStringList written;
    } cases[] = {
        {"", {}, {"Potentiostat=1", "Timer=1", "Valve controller=1", "Pump controller=1"}},
        {"Potentiostat=2\nTimer=0\nValve controller=0\nPump controller=1\n",
         {PotentiostatChoice::Hob371, ModuleFitted::None, ModuleFitted::None, ModuleFitted::Fitted},
         {"Potentiostat=2", "Timer=0", "Valve controller=0", "Pump controller=1"}},
        {"Potentiostat=3\nTimer=5\nValve controller=-1\nPump controller=abc\n",
         {PotentiostatChoice::Unchosen, ModuleFitted::Unchosen, ModuleFitted::Unchosen, ModuleFitted::Fitted},
         {"Potentiostat=-1", "Timer=-1", "Valve controller=-1", "Pump controller=1"}},
        {"Potentiostat=0\n",
         {PotentiostatChoice::None},
         {"Potentiostat=0", "Timer=1", "Valve controller=1", "Pump controller=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        quendra::test::ScopedSettingsFolder folder;
        folder.writeFile(QStringLiteral("in.ini"), QByteArray("[Device setup]\n") + c.section);
        const ModuleChoice choice = quendra::readModuleChoice(quendra::IniFile(folder.file(QStringLiteral("in.ini"))));
        EXPECT_EQ(choice, c.read);
        EXPECT_EQ(ModuleChoice::unpacked(choice.packed()), choice);
        quendra::IniFile out(folder.file(QStringLiteral("out.ini")));
        quendra::writeModuleChoice(out, choice);
        out.close();
        EXPECT_EQ(
            quendra::IniFile(folder.file(QStringLiteral("out.ini"))).readSectionValues(QStringLiteral("Device setup")),
            c.written);
    }
}

TEST(PotentiostatBoards, EachBoardIsDrivenByItsRow) {
    for (const quendra::PotentiostatBoard& board : quendra::potentiostatBoards()) {
        SCOPED_TRACE(board.name);
        quendra::test::RecordingPort port;
        quendra::FixedModuleSelection selection;
        selection.Potentiostat = board.choice;
        quendra::Instrument device(port, selection);

        // Largest potential and current 0: the most sensitive ranges of the row.
        const int range = static_cast<int>(board.currentRanges.size()) - 1;
        device.GalvanostatOn(2, 0.0, 0.0, 0.0);
        EXPECT_EQ(device.PotentialScale, board.potentialLsb.back());
        EXPECT_EQ(device.CurrentScale, board.currentLsb.back());
        std::vector<quendra::test::BusCycle> on = {
            W(150, 8 + 2 * (static_cast<int>(board.potentialRanges.size()) - 1))};
        if (board.rangeFromOffByte) on.push_back(W(board.switchRegister, board.offByte(range)));
        on.insert(on.end(), {W(148, 8), W(149, 0), W(board.switchRegister, board.onByte(range))});
        EXPECT_EQ(port.cycles(), on);

        port.clear();
        device.GalvanostatOff();
        EXPECT_EQ(port.cycles(), (std::vector{W(board.switchRegister, board.offByte(range))}));

        for (const std::uint8_t identity : board.identities) {
            port.replies[board.switchRegister] = {identity};
            EXPECT_TRUE(device.GalvanostatTest());
        }
        port.replies[board.switchRegister] = {0xFF};
        EXPECT_FALSE(device.GalvanostatTest());
        EXPECT_EQ(quendra::potentiostatBoard(board.choice), &board);
    }
    EXPECT_EQ(quendra::potentiostatBoard(PotentiostatChoice::None), nullptr);
    EXPECT_EQ(quendra::potentiostatBoard(PotentiostatChoice::Unchosen), nullptr);
}

TEST(InstrumentSession, TheChoiceAndTheCalibrationAreSavedAndComeBack) {
    quendra::test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Device setup]\nPump controller=0\n");
    folder.writeFile(QStringLiteral("krv530.ini"), "[Galvanostat potential zero]\nRange 2=-4\n");
    quendra::InstrumentSession session(folder.file(QStringLiteral("quendra.ini")),
                                       folder.file(QStringLiteral("krv530.ini")));
    EXPECT_EQ(session.modules().pumpController, ModuleFitted::None);
    EXPECT_EQ(session.instrument().Calibration.PotentialZeroText[2], QStringLiteral("-4"));

    ModuleChoice choice = session.modules();
    choice.potentiostat = PotentiostatChoice::Hob371;
    choice.timer = ModuleFitted::Unchosen;
    session.setModules(choice);
    session.instrument().Calibration.PotentialFactorText[1] = QStringLiteral("1.01");
    session.saveSettings();

    // The key the file had keeps its place.
    const quendra::IniFile settings(folder.file(QStringLiteral("quendra.ini")));
    EXPECT_EQ(settings.readSectionValues(QStringLiteral("Device setup")),
              (QStringList{"Pump controller=0", "Potentiostat=2", "Timer=-1", "Valve controller=1"}));
    quendra::InstrumentSession restarted(folder.file(QStringLiteral("quendra.ini")),
                                         folder.file(QStringLiteral("krv530.ini")));
    EXPECT_EQ(restarted.modules(), choice);
    EXPECT_EQ(restarted.instrument().Calibration.PotentialFactorText[1], QStringLiteral("1.01"));
    EXPECT_EQ(restarted.instrument().Calibration.PotentialZeroText[2], QStringLiteral("-4"));
}
