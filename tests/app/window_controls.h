#pragma once

// Tests reach the main window's controls the way an operator's notes name them: by Qt object
// name.

#include "app/main_window.h"
#include "app/status_panel.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quendra::test {

/// The child of `window` of type T with the Qt object name `name`; a missing one fails the test.
template <typename T>
T* control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

/// An action of the menus or the toolbar, by object name ("Run1", "FileNew1").
inline QAction* action(const QObject& window, const char* name) {
    return control<QAction>(window, QString::fromLatin1(name));
}

/// A toolbar button, by object name ("BitBtn1" is Run).
inline QToolButton* toolButton(const QObject& window, const char* name) {
    return control<QToolButton>(window, QString::fromLatin1(name));
}

/// A menu of the menu bar, by object name ("File1").
inline QMenu* menu(const QObject& window, const char* name) {
    return control<QMenu>(window, QString::fromLatin1(name));
}

/// The check box of valve `valve` (1..12).
inline ValveCheckBox* valveBox(const MainWindow& window, int valve) {
    return control<ValveCheckBox>(window, QStringLiteral("CheckBox%1").arg(valve + 2));
}

}  // namespace quendra::test
