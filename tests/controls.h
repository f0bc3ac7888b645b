#pragma once

// Tests reach a window's controls the way an operator's notes name them: by Qt object name.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

namespace quendra::test {

/// The child of `window` of type T with the Qt object name `name`; a missing one fails the test.
template <typename T>
T* control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

/// The same, by an object name written in Latin-1 ("Edit1").
template <typename T>
T* control(const QObject& window, const char* name) {
    return control<T>(window, QString::fromLatin1(name));
}

/// Sends `window` the event the platform sends when the window becomes active
/// (QEvent::WindowActivate) or stops being so (QEvent::WindowDeactivate).
inline void sendWindowEvent(QObject& window, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&window, &event);
}

/// Fires the timer of `window` with the Qt object name `name` once, as the end of its interval
/// would, whether or not it runs.
inline void fireTimer(const QObject& window, const char* name) {
    if (QTimer* timer = control<QTimer>(window, name)) QMetaObject::invokeMethod(timer, "timeout");
}

}  // namespace quendra::test
