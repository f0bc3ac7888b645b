// Draws the main window as it starts, without a display, and saves it as a PNG picture: the
// headless way of seeing the program.
#include "app/main_window.h"
#include "app/program_windows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("quendra-main-window.png");
    quendra::createWindows();
    quendra::mainWindow->show();
    // Let the deferred redraw happen before the picture is taken.
    QTimer::singleShot(400, [&] {
        const bool saved = quendra::mainWindow->grab().save(target);
        std::fprintf(saved ? stdout : stderr, saved ? "saved %s\n" : "could not save %s\n",
                     target.toLocal8Bit().constData());
        quendra::mainWindow->close();
        application.exit(saved ? 0 : 1);
    });
    const int result = application.exec();
    quendra::destroyWindows();
    return result;
}
