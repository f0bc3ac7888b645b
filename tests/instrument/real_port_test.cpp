// The real back ends end to end: whole unattended measurements, as quendra-cli run makes them, in
// virtual time through the ppdev back end on a stand-in kernel and through direct I/O on
// stand-in port instructions, both answering from a simulated rig at register level. The lines
// are decoded on their own (LineChecker) and held to the rules the modules need; a rig that fails
// in the middle of a run is named and nothing it gave after that is stored.
#include "base/ini_file.h"
#include "cli/settings_instrument.h"
#include "cli/unattended_run.h"
#include "instrument/bus.h"
#include "instrument/port_driver.h"
#include "instrument/port_status.h"
#include "instrument/vicport.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_setup.h"
#include "tests/instrument/rig_kernel.h"
#include "tests/test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using quendra::test::BusCycle;
using quendra::test::RigInstructions;
using quendra::test::RigKernel;
using quendra::test::RigUnderPort;

// Valve 1 opens for 0.3 s of every 1 s cycle, valve 2 is open throughout; the pump and the
// current step once a cycle: every kind of bus cycle, every cycle.
const QByteArray kSettings =
    "[Port driver]\r\nTrace file=bus.trace\r\n"
    "[Setup]\r\nPeriod=100\r\nPeriod units=ms\r\nCycle time=1\r\nX max=100\r\n"
    "Pump=50(0.3),20\r\nCurrent=100(0.5),-50\r\nY max=200\r\n"
    "[Valves]\r\nV1=0.2,0.3,SA=\r\nV2=0,PA=\r\n";

constexpr double kNoise = 0.0002;

quendra::SimulatorSettings rigSettings() {
    quendra::SimulatorSettings s;
    s.noise = kNoise;
    s.accessDelay = 1e-6;
    return s;
}

struct Outcome {
    QString openError;
    QStringList notReady;
    QString message = QStringLiteral("not finished");
    std::vector<double> times, values;
    std::vector<BusCycle> traced;  ///< the program's own bus trace, decoded
};

/// One unattended run of `seconds` on the back end installed by `install`, in the virtual time
/// of `clock`.
Outcome measure(const std::function<std::unique_ptr<quendra::PortBackend>()>& make, quendra::ManualClock& clock,
                double seconds = 2.0) {
    Outcome out;
    quendra::test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"), kSettings);
    const QString settings = folder.file(QStringLiteral("quendra.ini"));
    quendra::setPortBackendForTesting(make());
    quendra::setBurstWallClockForTesting([&clock] { return clock.now(); });
    {
        quendra::cli::SettingsInstrument rig(settings);
        out.openError = rig.error();
        if (out.openError.isEmpty()) out.notReady = rig.modulesNotReady();
        if (out.openError.isEmpty() && out.notReady.isEmpty()) {
            quendra::cli::UnattendedRun run(quendra::readMeasurementSetup(quendra::IniFile(settings)), rig.instrument(),
                                            nullptr);
            QObject::connect(&run, &quendra::cli::UnattendedRun::finished,
                             [&out](const QString& m) { out.message = m; });
            quendra::cli::RunLimits limits;
            limits.duration = seconds;
            run.start(limits, quendra::RunDrive::Caller);
            for (int burst = 0; burst < 100000 && run.running(); ++burst) run.tick();
            out.times = run.record().Points.times();
            out.values = run.record().Points.values();
        }
    }  // the port driver closes: the trace is complete
    quendra::setBurstWallClockForTesting({});
    quendra::setPortBackendForTesting(nullptr);
    out.traced = quendra::test::tracedCycles(folder.readFile(QStringLiteral("bus.trace")));
    return out;
}

std::unique_ptr<quendra::PortBackend> ppdev(RigUnderPort& under, RigKernel** kernel = nullptr) {
    auto k = std::make_unique<RigKernel>(under);
    if (kernel) *kernel = k.get();
    return std::make_unique<quendra::PpdevPort>(QStringLiteral("/dev/parport0"), std::move(k));
}

std::unique_ptr<quendra::PortBackend> direct(RigUnderPort& under, const QString& lockFolder) {
    return std::make_unique<quendra::DirectPort>(0x378, std::make_unique<RigInstructions>(under), lockFolder);
}

void expectSameCycles(const std::vector<BusCycle>& got, const std::vector<BusCycle>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "first difference at cycle " << i;
}

/// The reference: the same measurement on the simulated rig itself.
const Outcome& simulated() {
    static const Outcome outcome = [] {
        auto clock = std::make_shared<quendra::ManualClock>();
        return measure([clock] { return std::make_unique<quendra::SimulatedRig>(rigSettings(), clock); }, *clock);
    }();
    return outcome;
}

}  // namespace

TEST(RealPortRun, BothBackEndsPutTheSimulatedRigsBusCyclesOnTheLines) {
    const Outcome& sim = simulated();
    ASSERT_EQ(sim.message, QString());
    ASSERT_EQ(sim.times.size(), 20u);
    ASSERT_GT(sim.traced.size(), 100000u);

    for (const bool viaKernel : {true, false}) {
        SCOPED_TRACE(viaKernel ? "ppdev" : "direct I/O");
        RigUnderPort under(rigSettings());
        quendra::test::ScopedSettingsFolder locks;
        const Outcome real =
            measure([&] { return viaKernel ? ppdev(under) : direct(under, locks.path()); }, *under.clock);
        ASSERT_EQ(real.openError, QString());
        EXPECT_EQ(real.message, QString());
        EXPECT_EQ(under.lines.violations, std::vector<std::string>());
        // Nothing before PPEXCL and PPCLAIM (or the permission to the ports), nothing after PPRELEASE.
        EXPECT_EQ(under.protocolErrors, std::vector<std::string>());

        // What reached the lines, decoded on its own, is what the program traced; and a port access
        // takes as long as the simulated rig's, so both are the simulated rig's run, reading for
        // reading (noise included).
        expectSameCycles(under.lines.cycles, real.traced);
        expectSameCycles(real.traced, sim.traced);
        EXPECT_EQ(real.times, sim.times);
        EXPECT_EQ(real.values, sim.values);
    }
}

TEST(RealPortRun, BothBackEndsTurnTheLinesAroundAlike) {
    // Into a read the port lets go of the data lines before the read is selected; out of it the
    // read strobe ends, the lines still inputs, before the port drives them again.
    RigUnderPort viaKernel(rigSettings());
    RigUnderPort viaInstructions(rigSettings());
    quendra::test::ScopedSettingsFolder locks;
    for (RigUnderPort* under : {&viaKernel, &viaInstructions}) {
        SCOPED_TRACE(under == &viaKernel ? "ppdev" : "direct I/O");
        std::unique_ptr<quendra::PortBackend> port = under == &viaKernel ? ppdev(*under) : direct(*under, locks.path());
        QString error;
        ASSERT_TRUE(port->open(error)) << error.toStdString();
        under->lines.steps.clear();
        quendra::BackendPortIo io(*port);
        quendra::busRead(io, 0x80);
        quendra::busWrite(io, 0x81, 1);
        EXPECT_EQ(under->lines.violations, std::vector<std::string>());
        EXPECT_EQ(under->lines.cycles, (std::vector<BusCycle>{quendra::test::R(0x80, 28), quendra::test::W(0x81, 1)}));
        EXPECT_EQ(under->lines.steps, (std::vector<std::uint8_t>{0x04, 0x0C, 0x2C, 0x2E, 0x2A, 0x2C, 0x0C,  // read
                                                                 0x04, 0x0C, 0x08, 0x0C}));                 // write
        port->close();
    }
}

// ---------------------------------------------------------------- a rig that fails

TEST(RealPortRun, ARigThatStopsAnsweringEndsTheRunByName) {
    struct Case {
        const char* name;
        int error;         // the kernel fails every call with this from 1.25 s on (0: it does not)
        bool switchedOff;  // the rig is switched off at 1.25 s (reads see 0xFF)
        const char* says;
    } cases[] = {
        {"the port vanishes", ENODEV, false, "/dev/parport0: No such device"},
        {"an I/O error", EIO, false, "/dev/parport0: Input/output error"},
        {"the rig is switched off", 0, true, "every bus read gives 0xFF"},
    };
    constexpr double kFailAt = 1.25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigUnderPort under(rigSettings());
        RigKernel* kernel = nullptr;
        const Outcome pp = measure(
            [&] {
                auto port = ppdev(under, &kernel);
                if (c.error) {
                    kernel->failAt = kFailAt;
                    kernel->failError = c.error;
                }
                if (c.switchedOff) under.offAt = kFailAt;
                return port;
            },
            *under.clock, 5.0);
        ASSERT_EQ(pp.openError, QString());
        const QRegularExpression named(QStringLiteral("^The rig stopped answering at (\\d+\\.\\d) s: (.*)$"));
        const QRegularExpressionMatch m = named.match(pp.message);
        ASSERT_TRUE(m.hasMatch()) << pp.message.toStdString();
        EXPECT_TRUE(m.captured(2).startsWith(QString::fromLatin1(c.says))) << pp.message.toStdString();
        // The run started a little after the rig's clock did; it stops within a pass of the failure.
        const double stoppedAt = m.captured(1).toDouble();
        EXPECT_GT(stoppedAt, 1.0);
        EXPECT_LT(stoppedAt, kFailAt + 0.05);

        // Every point measured until then is kept as the simulated rig gave it (points at 0 to
        // 1.2 s), and none formed from the dead readings.
        const Outcome& sim = simulated();
        ASSERT_EQ(pp.times.size(), 13u);
        EXPECT_TRUE(std::equal(pp.values.begin(), pp.values.end(), sim.values.begin()));
        if (c.error) EXPECT_GT(under.callsAfterFailure, 0);  // the stop sequence was still tried
        EXPECT_EQ(under.protocolErrors, std::vector<std::string>());
    }
}

TEST(RealPortRun, APortThatCannotReadBackIsNamedWhenNoModuleAnswers) {
    RigUnderPort under(rigSettings());
    RigKernel* kernel = nullptr;
    const Outcome pp = measure(
        [&] {
            auto port = ppdev(under, &kernel);
            kernel->modes = PARPORT_MODE_PCSPP;  // no PARPORT_MODE_TRISTATE
            return port;
        },
        *under.clock);
    ASSERT_EQ(pp.openError, QString());
    EXPECT_EQ(pp.notReady.size(), 4);
    const QString text = quendra::noModuleAnswersText(quendra::portDriverStatus().readBack);
    EXPECT_TRUE(text.contains(QStringLiteral("PARPORT_MODE_TRISTATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/dev/parport0"))) << text.toStdString();

    // Without word from the system, the usual causes are named together.
    const QString general = quendra::noModuleAnswersText(QString());
    for (const char* cause : {"no rig on this port", "switched off", "wrong port", "cannot read back"})
        EXPECT_TRUE(general.contains(QString::fromLatin1(cause))) << cause;
}
