// The valve boxes and the Pump window drive the bus while the measurement's worker polls it, on
// the simulated rig in real time. The bus trace must still consist of whole bus cycles only.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/status_panel.h"
#include "instrument/pump_window.h"
#include "instrument/simulated_rig.h"
#include "instrument/vicport.h"
#include "measurement/measurement_run.h"
#include "measurement/run_control.h"
#include "tests/app/window_controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

using namespace quendra;

namespace {

struct Access {
    char kind;
    int port;
    int value;
};

std::vector<Access> accesses(const QByteArray& trace) {
    std::vector<Access> out;
    for (const QByteArray& line : trace.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 4) out.push_back({f[1].at(0), f[2].toInt(nullptr, 16), f[3].toInt(nullptr, 16)});
    }
    return out;
}

/// Index of the first access that is not part of a whole bus cycle (a write: address, strobe,
/// idle, data, strobe, idle; a read: address, strobe, idle, input, read strobe, the read, idle),
/// or the count when every access is.
std::size_t firstStrayAccess(const std::vector<Access>& a) {
    auto is = [&](std::size_t i, char kind, int port, int value = -1) {
        return i < a.size() && a[i].kind == kind && a[i].port == port && (value < 0 || a[i].value == value);
    };
    std::size_t i = 0;
    while (i < a.size()) {
        if (!(is(i, 'W', 0x378) && is(i + 1, 'W', 0x37A, 0x04) && is(i + 2, 'W', 0x37A, 0x0C))) return i;
        if (is(i + 3, 'W', 0x378) && is(i + 4, 'W', 0x37A, 0x08) && is(i + 5, 'W', 0x37A, 0x0C)) {
            i += 6;
        } else if (is(i + 3, 'W', 0x37A, 0x2E) && is(i + 4, 'W', 0x37A, 0x2A) && is(i + 5, 'R', 0x378) &&
                   is(i + 6, 'W', 0x37A, 0x0C)) {
            i += 7;
        } else {
            return i;
        }
    }
    return i;
}

}  // namespace

TEST(RunStress, ValveBoxesAndThePumpWindowNeverBreakABusCycleOfTheWorker) {
    QByteArray trace;
    std::int32_t points = 0;
    {
        quendra::test::ScopedSettingsFolder folder;
        quendra::test::ScopedScriptedDialogs dialogs;
        folder.writeFile(QStringLiteral("quendra.ini"), "[Port driver]\r\nTrace file=bus.trace\r\n");
        quendra::SimulatorSettings settings;
        settings.accessDelay = 2e-6;
        quendra::setPortBackendForTesting(
            std::make_unique<quendra::SimulatedRig>(settings, std::make_shared<quendra::SteadyClock>()));
        OpenTVicPort();
        quendra::createWindows();
        MainWindow& form = *mainWindow;
        test::periodEdit(form)->setText(QStringLiteral("50"));  // ms
        test::cycleTimeEdit(form)->setText(QStringLiteral("1"));
        test::pumpProgramEdit(form)->setText(QStringLiteral("50(0.5),20"));
        test::valveProgramEdit(form)->setPlainText(QStringLiteral("V1=0.2,0.3,SA\nV2=0,PA"));
        form.onFirstShown();
        ASSERT_EQ(quendra::runDrive(), quendra::RunDrive::Worker);
        form.run();
        ASSERT_EQ(form.runState(), quendra::kRunning);

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < 1500; ++i) {
            ValveCheckBox* valve3 = quendra::test::valveBox(form, 3);
            valve3->setChecked(!valve3->isChecked());  // valve 3, by hand
            emit valve3->mouseChanged();
            quendra::test::control<QPushButton>(*pumpWindow, i % 2 ? "Button2" : "Button6")->click();
            QCoreApplication::processEvents();
        }
        form.stop();
        points = test::record(form).Points.count();
        quendra::destroyWindows();
        CloseTVicPort();  // writes out the trace
        quendra::setPortBackendForTesting(nullptr);
        trace = folder.readFile(QStringLiteral("bus.trace"));
    }
    EXPECT_GT(points, 0);
    const std::vector<Access> a = accesses(trace);
    ASSERT_GT(a.size(), 1000u);
    const std::size_t stray = firstStrayAccess(a);
    EXPECT_EQ(stray, a.size()) << "access " << stray << " of " << a.size() << " is not part of a whole bus cycle";
}
