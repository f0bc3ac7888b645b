#include "app/main_window.h"
#include "app/program_windows.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using quendra::test::control;

namespace {

// Tab in a text box that is not meant to hold tabs moves on, and Shift+Tab comes back: nothing is
// typed into the valve program or the info text.
TEST(Keyboard, TabLeavesTheMultiLineBoxesWithoutTypingIntoThem) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    quendra::mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quendra::mainWindow));
    for (const char* name : {"Memo2", "Memo1"}) {
        SCOPED_TRACE(name);
        auto* box = control<QPlainTextEdit>(*quendra::mainWindow, QString::fromLatin1(name));
        box->setPlainText(QStringLiteral("V1=2,3"));
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->toPlainText(), QStringLiteral("V1=2,3"));
        EXPECT_FALSE(box->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->toPlainText(), QStringLiteral("V1=2,3"));
    }
    quendra::destroyWindows();
}

}  // namespace
