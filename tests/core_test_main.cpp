// Core tests: no QApplication. A settings folder of the run's own catches any access that a test
// forgot to point elsewhere.
#include "test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Runs on a shared machine take no real-time priority unless a test asks for it.
    if (qEnvironmentVariableIsEmpty("QUENDRA_NO_REALTIME")) qputenv("QUENDRA_NO_REALTIME", "1");
    testing::InitGoogleTest(&argc, argv);
    quendra::test::ScopedSettingsFolder folder;
    return RUN_ALL_TESTS();
}
