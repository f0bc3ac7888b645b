// A program that measures on the simulated rig until it is killed, for the crash test: the main
// window offscreen, the rig in virtual time. It prints its start text ("S <text>") and then every
// point it has stored ("P <index> <time> <value>"), each line as soon as the point is stored.
// The journal folder is the first argument.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "measurement/acquisition_tick.h"
#include "tests/instrument/window_rig.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace quendra;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    quendra::test::WindowRig env;
    qputenv("XDG_STATE_HOME", argv[1]);
    quendra::setBurstWallClockForTesting([&env] { return env.clock->now(); });
    quendra::createWindows();
    MainWindow& form = *mainWindow;
    form.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("100"));  // ms
    form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
        ->setPlainText(QStringLiteral("Crash test\nflow cell 2, 25 \u00b0C"));
    form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->setPlainText(QStringLiteral("V1=1,1,SA\nV2=0,PA"));
    form.onFirstShown();
    form.run();
    std::printf("S %s\n", form.record().StartText.toUtf8().constData());
    std::fflush(stdout);
    for (std::int32_t printed = 0;;) {
        form.acquisitionTick();
        for (; printed < form.record().Points.count(); ++printed) {
            const auto i = static_cast<std::size_t>(printed);
            std::printf("P %d %.17g %.17g\n", printed, form.record().Points.times()[i],
                        form.record().Points.values()[i]);
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
