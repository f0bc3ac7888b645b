#include "app/application_name.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace quendra {

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Quendra"));
    // Desktops match a running window to its desktop entry by this name (Wayland) and by the
    // window class, which follows the application name (X11: "Quendra", StartupWMClass).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setDesktopFileName(QStringLiteral("org.quendra.Quendra"));
}

}  // namespace quendra
