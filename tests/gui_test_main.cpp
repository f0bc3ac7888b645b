// Window tests: a QApplication on Qt's offscreen platform unless another is asked for.
#include "test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Runs on a shared machine take no real-time priority unless a test asks for it.
    if (qEnvironmentVariableIsEmpty("QUENDRA_NO_REALTIME")) qputenv("QUENDRA_NO_REALTIME", "1");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    quendra::test::ScopedSettingsFolder folder;
    return RUN_ALL_TESTS();
}
