// The program's start on the simulated rig, seen through the bus trace.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "instrument/device_setup_window.h"
#include "tests/controls.h"
#include "tests/instrument/recording_port.h"
#include "tests/instrument/window_rig.h"

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

using quendra::test::BusCycle;
using quendra::test::tracedCycles;
using quendra::test::W;
using namespace quendra;

TEST(ProgramStart, OnTheSimulatedRigTheFirstCyclesLeaveTheRigSafe) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Port driver]\nTrace file=start.trace\n");
    quendra::createWindows();
    EXPECT_EQ(quendra::test::control<QLabel>(*deviceSetupWindow, "PortDriverLabel")->text().left(40),
              QStringLiteral("Port driver: simulated rig, open; bus tr"));
    EXPECT_EQ(deviceSetupWindow->testModules(), true);
    quendra::destroyWindows();
    CloseTVicPort();

    const std::vector<BusCycle> cycles = tracedCycles(folder.readFile(QStringLiteral("start.trace")));
    ASSERT_GE(cycles.size(), 6u);
    EXPECT_EQ(cycles.front(), W(116, 0));  // GalvanostatOff with current range 0
    // Whatever a crash left on: the galvanostat off again, every valve closed, the pump stopped.
    const std::vector<BusCycle> safe{W(116, 0), W(112, 0), W(114, 0), W(113, 0), W(129, 0)};
    EXPECT_NE(std::search(cycles.begin(), cycles.end(), safe.begin(), safe.end()), cycles.end());
    for (const BusCycle& c : cycles) EXPECT_NE(c.kind, '?');
}
