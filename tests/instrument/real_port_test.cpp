// The real back ends end to end: whole unattended measurements, as quendra-cli run makes them, in
// virtual time through the ppdev back end on a stand-in kernel and through direct I/O on
// stand-in port instructions, both answering from a simulated rig at register level. The lines
// are decoded on their own (LineChecker) and held to the rules the modules need; a rig that fails
// in the middle of a run is named and nothing it gave after that is stored.
#include "base/ini_file.h"
#include "cli/settings_instrument.h"
#include "instrument/bus.h"
#include "instrument/port_driver.h"
#include "instrument/port_status.h"
#include "instrument/vicport.h"
#include "measurement/acquisition_tick.h"
#include "measurement/measurement_setup.h"
#include "session/measurement_session.h"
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
    QString portLine;  ///< the port driver's line after the run, as Device setup shows it
    std::vector<double> times, values;
    std::vector<BusCycle> traced;  ///< the program's own bus trace, decoded
};

/// What a test does with the rig after the run, before the port closes.
using Afterwards = std::function<void(quendra::cli::SettingsInstrument&)>;

/// One unattended run of `seconds` on the back end installed by `install`, in the virtual time
/// of `clock`.
Outcome measure(const std::function<std::unique_ptr<quendra::PortBackend>()>& make, quendra::ManualClock& clock,
                double seconds = 2.0, const Afterwards& afterwards = {}) {
    Outcome out;
    quendra::test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"), kSettings);
    const QString settings = folder.file(QStringLiteral("quendra.ini"));
    quendra::setPortBackendForTesting(make());
    {
        quendra::cli::SettingsInstrument rig(settings);
        out.openError = rig.error();
        if (out.openError.isEmpty()) out.notReady = rig.modulesNotReady();
        if (out.openError.isEmpty() && out.notReady.isEmpty()) {
            quendra::SessionSeams seams;
            seams.drive = quendra::RunDrive::Caller;
            seams.wallClock = [&clock] { return clock.now(); };
            quendra::MeasurementSession run(rig.instrument(), seams);
            run.setup().setSetup(quendra::readMeasurementSetup(quendra::IniFile(settings)));
            QObject::connect(&run, &quendra::MeasurementSession::stopped,
                             [&out](const QString& m) { out.message = m; });
            quendra::RunLimits limits;
            limits.duration = seconds;
            run.start(limits);
            for (int burst = 0; burst < 100000 && run.state() != quendra::kStopped; ++burst) run.tick();
            out.times = run.record().Points.times();
            out.values = run.record().Points.values();
            out.portLine = quendra::portDriverStatusText();
            if (afterwards) afterwards(rig);
        }
    }  // the port driver closes: the trace is complete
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

TEST(RealPortRun, AFailingRigEndsTheRunByNameAndIsLeftSafeWhereItAnswers) {
    using quendra::RigModule;
    constexpr double kFailAt = 1.25;
    constexpr double kBackAt = 3.25;  // a cable put back, a module that answers again
    constexpr std::uint16_t kStopValves = 0x0001;
    struct Case {
        const char* name;
        std::function<void(RigUnderPort&, RigKernel&)> fault;
        const char* says;     // the run's message begins so
        const char* names;    // and names this in what failed
        double stopsBy;       // s: the run ends by then
        bool stopConfirmed;   // the rig took the stop sequence at once
        bool leftSafeAtLast;  // after the rig answers again (a module test), it is safe
        bool toldSafeAtLast;  // and the operator is told that it now is
    } cases[] = {
        {"the port is removed", [](RigUnderPort&, RigKernel& k) { k.removedAt = kFailAt; },
         "The rig stopped answering at", "/dev/parport0: the port is gone", kFailAt + 0.05, false, false, false},
        {"an I/O error", [](RigUnderPort&, RigKernel& k) { k.failAt = kFailAt; }, "The rig stopped answering at",
         "/dev/parport0: Input/output error", kFailAt + 0.05, false, false, false},
        // Writes still reach the rig, so the stop does too; but no read confirms it.
        {"the lines cannot be let go of", [](RigUnderPort&, RigKernel& k) { k.dataDirFailAt = kFailAt; },
         "The rig stopped answering at", "/dev/parport0: Input/output error", kFailAt + 0.05, false, true, false},
        {"the cable is pulled and put back",
         [](RigUnderPort& u, RigKernel&) {
             u.offAt = kFailAt;
             u.onAt = kBackAt;
         },
         "The rig stopped answering at", "every bus read gives 0xFF", kFailAt + 0.05, false, true, true},
        {"the timer alone falls silent",
         [](RigUnderPort& u, RigKernel&) {
             u.silences.push_back({RigModule::Timer, kFailAt});
         },
         "The timer module stopped answering at", "every byte of its count reads 0xFF", kFailAt + 0.05, true, true,
         false},
        {"the valve controller falls silent",
         [](RigUnderPort& u, RigKernel&) {
             u.silences.push_back({RigModule::ValveController, kFailAt, kBackAt});
         },
         "The valve controller stopped answering at", "its identification reads 255 instead of 212", 1.55, false, true,
         true},
        {"the pump controller falls silent",
         [](RigUnderPort& u, RigKernel&) {
             u.silences.push_back({RigModule::PumpController, kFailAt, kBackAt});
         },
         "The pump controller stopped answering at", "its identification reads 255 instead of 28", 1.35, false, true,
         true},
        // The rig's clock held against the computer's: a count of all ones is no reading, and a
        // count that moves otherwise than the computer's clock is the rig's fault, named as such.
        {"the cable is pulled during a clock read",
         [](RigUnderPort& u, RigKernel&) {
             u.pullDuringClockReadAt = kFailAt;
             u.onAt = kBackAt;
         },
         "The rig stopped answering at", "every bus read gives 0xFF", kFailAt + 0.05, false, true, true},
        {"a bit error turns a pump speed write into a timer stop",
         [](RigUnderPort& u, RigKernel&) {
             u.addressErrors.push_back({0x80, 0x84, kFailAt});
         },
         "The timer stopped counting at", "its count stood still", kFailAt + 0.05, true, true, false},
        {"the timer module is reset",
         [](RigUnderPort& u, RigKernel&) {
             u.addressErrors.push_back({0x97, 0x86, kFailAt});
         },
         "The timer's count went back at", "by ", kFailAt + 0.05, true, true, false},
        {"the timer's count jumps 3 s ahead",
         [](RigUnderPort& u, RigKernel&) {
             u.countJumpAt = kFailAt;
             u.countJump = 300000;
         },
         "The timer's count jumped ahead at", "3.0 s more", kFailAt + 0.05, true, true, false},
        {"a bit of the count's low byte is misread",
         [](RigUnderPort& u, RigKernel&) {
             u.lowByteFlipAt = kFailAt;
             u.lowByteFlip = 0x80;
         },
         "The bus is unreliable at", "bit 7 of the timer's count", kFailAt + 0.05, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigUnderPort under(rigSettings());
        RigKernel* kernel = nullptr;
        QString notice;
        bool safeAfterwards = false;
        const Outcome pp = measure(
            [&] {
                auto port = ppdev(under, &kernel);
                c.fault(under, *kernel);
                return port;
            },
            *under.clock, 5.0,
            [&](quendra::cli::SettingsInstrument& rig) {
                // The next module test (Device setup, the next Run) once the rig answers again.
                under.clock->set(kBackAt + 0.1);
                rig.session().retryPort();
                rig.modulesNotReady();
                notice = rig.instrument().takeSafeStateNotice();
                safeAfterwards = under.leftSafe(kStopValves);
            });
        ASSERT_EQ(pp.openError, QString());
        EXPECT_TRUE(pp.message.startsWith(QString::fromLatin1(c.says))) << pp.message.toStdString();
        const QRegularExpression named(QStringLiteral("^[^\\n]* at (\\d+\\.\\d) s: ([^\\n]*)"));
        const QRegularExpressionMatch m = named.match(pp.message);
        ASSERT_TRUE(m.hasMatch()) << pp.message.toStdString();
        EXPECT_TRUE(m.captured(2).startsWith(QString::fromLatin1(c.names))) << pp.message.toStdString();
        // The run started a little after the rig's clock did; it stops within a pass of the failure
        // (a controller at its next check).
        const double stoppedAt = m.captured(1).toDouble();
        EXPECT_GT(stoppedAt, 1.0);
        EXPECT_LT(stoppedAt, c.stopsBy);

        // Every point measured until the failure is kept as the simulated rig gave it (points at 0
        // to 1.2 s; a pump that no longer answers changes the flow after it), and none is formed
        // from dead readings.
        const Outcome& sim = simulated();
        ASSERT_GE(pp.times.size(), 13u);
        EXPECT_LE(pp.times.back(), stoppedAt + 0.05);
        EXPECT_TRUE(std::equal(pp.values.begin(), pp.values.begin() + 13, sim.values.begin()));
        EXPECT_EQ(under.protocolErrors, std::vector<std::string>());
        EXPECT_EQ(under.lines.violations, std::vector<std::string>());

        // A stop the rig did not take is told, and sent again as soon as the rig answers.
        EXPECT_EQ(pp.message.contains(QStringLiteral("the valves, the pump and the galvanostat may still be on")),
                  !c.stopConfirmed)
            << pp.message.toStdString();
        EXPECT_EQ(!notice.isEmpty(), c.toldSafeAtLast) << notice.toStdString();
        EXPECT_EQ(safeAfterwards, c.leftSafeAtLast);
        if (c.stopConfirmed) EXPECT_TRUE(under.leftSafe(kStopValves));
        // Device setup's port line does not call a port that failed "open".
        if (c.names[0] == '/')
            EXPECT_TRUE(pp.portLine.contains(QStringLiteral("failed: "))) << pp.portLine.toStdString();
    }
}

// A stop that did not reach the rig, and no module test before the program ends: the port's
// closing sends it, and the operator hears that it got through, or hears nothing while the rig
// is still away.
TEST(RealPortRun, AKeptStopThatGetsThroughAsThePortClosesIsTold) {
    constexpr double kFailAt = 1.25;
    constexpr double kBackAt = 3.25;
    constexpr std::uint16_t kStopValves = 0x0001;
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "the cable is put back" : "the cable stays out");
        RigUnderPort under(rigSettings());
        under.offAt = kFailAt;
        if (back) under.onAt = kBackAt;
        RigKernel* kernel = nullptr;
        QString notice = QStringLiteral("port not closed");
        const Outcome pp = measure([&] { return ppdev(under, &kernel); }, *under.clock, 5.0,
                                   [&](quendra::cli::SettingsInstrument& rig) {
                                       under.clock->set(kBackAt + 0.1);
                                       notice = rig.session().closePort();
                                   });
        EXPECT_TRUE(pp.message.contains(QStringLiteral("may still be on"))) << pp.message.toStdString();
        EXPECT_EQ(notice.startsWith(QStringLiteral("The rig answers again.")), back) << notice.toStdString();
        if (!back) EXPECT_EQ(notice, QString());
        EXPECT_EQ(under.leftSafe(kStopValves), back);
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

// A flaky cable flips single bits of what it carries (here one data byte in 10,000): the run ends
// by name soon after the first flip that the clock check can see, at the last pass that read well,
// instead of running on with what the cable made up.
TEST(RealPortRun, AFlakyCableEndsTheRunByName) {
    const QRegularExpression named(QStringLiteral("^(The bus is unreliable|The timer[^\\n]*) at (\\d+\\.\\d+) s: "));
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        RigUnderPort under(rigSettings());
        under.bitErrorRate = 1e-4;
        under.bitErrorSeed = seed;
        const Outcome pp = measure([&] { return ppdev(under); }, *under.clock, 5.0);
        ASSERT_EQ(pp.openError, QString());
        const QRegularExpressionMatch m = named.match(pp.message);
        ASSERT_TRUE(m.hasMatch()) << pp.message.toStdString();
        ASSERT_FALSE(pp.times.empty());
        EXPECT_LE(pp.times.back(), m.captured(2).toDouble() + 0.05);
    }
}
