// The port driver library: back-end choice, the instrument's port (open, retry, close), the bus trace, and the ppdev
// and direct back ends against fakes of the kernel and of the port instructions.
#include "instrument/port_driver.h"
#include "base/ini_file.h"
#include "instrument/bus.h"
#include "instrument/direct_port.h"
#include "instrument/instrument.h"
#include "instrument/instrument_session.h"
#include "instrument/port_lock.h"
#include "instrument/port_status.h"
#include "instrument/ppdev_port.h"
#include "instrument/simulated_rig.h"
#include "instrument/vicport.h"
#include "tests/test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

/// A back end that counts what the driver asks of it.
struct CountingBackend final : quendra::PortBackend {
    int opens = 0;
    int closes = 0;
    bool opens_ok = true;
    QString failed;
    bool open(QString& error) override {
        // Counted before the outcome is decided, so refused opens add to the total too; the retry
        // test's counts of 2, 3 and 4 include them.
        ++opens;
        if (!opens_ok) error = QStringLiteral("cable unplugged");
        return opens_ok;
    }
    void close() override { ++closes; }
    // A fixed byte that differs from the 0xFF read through a closed driver, so a read tells
    // whether it reached this back end.
    std::uint8_t read(std::uint16_t) override { return 0x42; }
    void write(std::uint16_t, std::uint8_t) override {}
    QString description() const override { return QStringLiteral("counting port"); }
    QString failure() const override { return failed; }
};

/// Installs a back end for one test and takes it away afterwards.
struct InstalledBackend {
    // The plain pointer is taken in the initialiser, before the body moves `b` away; after the
    // move b.get() would be null.
    template <class B>
    explicit InstalledBackend(std::unique_ptr<B> b) : backend(b.get()) {
        quendra::setPortBackendForTesting(std::move(b));
    }
    // Locals are destroyed in reverse order, so an instrument declared after this object goes
    // first and still finds the back end installed.
    ~InstalledBackend() { quendra::setPortBackendForTesting(nullptr); }
    quendra::PortBackend* backend;
};

/// The program's instrument on the settings of the test's folder; it opens no port by itself.
std::unique_ptr<InstrumentSession> folderInstrument(const ScopedSettingsFolder& folder) {
    return std::make_unique<InstrumentSession>(folder.file(QStringLiteral("quendra.ini")),
                                               folder.file(QStringLiteral("krv530.ini")));
}

}  // namespace

TEST(PortChoice, SettingTexts) {
    using K = quendra::PortChoice::Kind;
    // `node` is compared only in Ppdev rows and `base` only in Direct rows; elsewhere they are
    // fillers. A base without 0x is decimal, so "DIRECT 956" means 0x3BC, while "direct 0x" has a
    // prefix but no digits and makes the whole setting unknown instead of falling back to 0x378.
    struct Case {
        const char* text;
        K kind;
        const char* node;
        std::uint16_t base;
    } cases[] = {
        {"", K::Simulator, "", 0x378},
        {"simulator", K::Simulator, "", 0x378},
        {" Simulator ", K::Simulator, "", 0x378},
        {"/dev/parport0", K::Ppdev, "/dev/parport0", 0x378},
        {"direct", K::Direct, "", 0x378},
        {"direct 0x278", K::Direct, "", 0x278},
        {"DIRECT 956", K::Direct, "", 956},
        {"direct 0x", K::Unknown, "", 0x378},
        {"direct lpt1", K::Unknown, "", 0x378},
        {"parport0", K::Unknown, "", 0x378},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const quendra::PortChoice choice = quendra::parsePortChoice(QString::fromLatin1(c.text));
        EXPECT_EQ(choice.kind, c.kind);
        if (c.kind == K::Ppdev) {
            EXPECT_EQ(choice.node, QString::fromLatin1(c.node));
        }
        if (c.kind == K::Direct) {
            EXPECT_EQ(choice.base, c.base);
        }
    }
}

TEST(InstrumentPort, OpensOnceClosesOnlyWhenOpen) {
    ScopedSettingsFolder folder;
    auto owned = std::make_unique<CountingBackend>();
    // Ownership moves to the driver on the next line; this pointer stays behind to read the
    // counters and, in other tests, to change the answers between calls.
    CountingBackend* b = owned.get();
    InstalledBackend installed(std::move(owned));
    {
        const auto instrument = folderInstrument(folder);
        EXPECT_FALSE(quendra::portDriverStatus().open);
        instrument->closePort();  // never opened: nothing is called
        EXPECT_EQ(b->closes, 0);
        EXPECT_TRUE(instrument->openPort());
        // The second call succeeds without reaching the back end, which is why the open count
        // below stays at 1.
        EXPECT_TRUE(instrument->openPort());
        EXPECT_EQ(b->opens, 1);
        EXPECT_EQ(ReadPort(888), 0x42);
        instrument->closePort();
        EXPECT_FALSE(quendra::portDriverStatus().open);
        EXPECT_EQ(b->closes, 1);
        EXPECT_EQ(ReadPort(888), 0xFF);  // closed: an empty bus
    }
    // The destructor's second close finds the driver closed.
    EXPECT_EQ(b->closes, 1);

    // A port someone else opened stays open when the instrument goes.
    ASSERT_EQ(OpenTVicPort(), 1);
    {
        const auto instrument = folderInstrument(folder);
        // Succeeds because the driver is already open, but does not make the port the instrument's
        // own. Neither the explicit close nor the destructor may then close it, so the close count
        // stays at the 1 left by the first half.
        EXPECT_TRUE(instrument->openPort());
        instrument->closePort();
    }
    EXPECT_EQ(b->closes, 1);
    EXPECT_EQ(ReadPort(888), 0x42);
    // The instrument did not open this port, so closing it falls to the code that did.
    CloseTVicPort();
}

TEST(InstrumentPort, AFailedOpenIsReportedInTheStatusAndTheProgramRunsOn) {
    ScopedSettingsFolder folder;
    auto owned = std::make_unique<CountingBackend>();
    owned->opens_ok = false;
    InstalledBackend installed(std::move(owned));
    const auto instrument = folderInstrument(folder);
    EXPECT_FALSE(instrument->openPort());
    EXPECT_EQ(quendra::portDriverStatusText(), QStringLiteral("counting port, not open: cable unplugged"));
    EXPECT_EQ(instrument->portError(), QStringLiteral("counting port: cable unplugged"));
    // With the driver closed this write must be harmless, and the read after it gives 0xFF
    // although the back end would answer 0x42: nothing is forwarded after a refused open.
    WritePort(888, 1);
    EXPECT_EQ(ReadPort(888), 0xFF);
}

TEST(InstrumentPort, APortThatFailedIsTriedAgainButAClosedOneIsNot) {
    ScopedSettingsFolder folder;
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend* b = owned.get();
    InstalledBackend installed(std::move(owned));
    const auto instrument = folderInstrument(folder);
    // A retry only repeats an earlier openPort(); without one it returns false and leaves the back
    // end alone.
    EXPECT_FALSE(instrument->retryPort());  // nothing asked for yet
    EXPECT_EQ(b->opens, 0);

    b->opens_ok = false;
    EXPECT_FALSE(instrument->openPort());
    b->opens_ok = true;  // the other program has let go of it
    EXPECT_TRUE(instrument->retryPort());
    EXPECT_EQ(b->opens, 2);
    EXPECT_TRUE(instrument->retryPort());  // open and well: left alone
    EXPECT_EQ(b->opens, 2);

    // Set while the driver is open, as when a cable goes during a session. The driver passes the
    // text on in its own failure and status, and the next retry acts on it.
    b->failed = QStringLiteral("gone");  // failed since it opened: closed and opened anew
    EXPECT_EQ(quendra::portDriverFailure(), QStringLiteral("gone"));
    EXPECT_EQ(quendra::portDriverStatusText(), QStringLiteral("counting port, failed: gone"));
    // The reopening is refused this time, which separates the two halves of the retry: the failed
    // port is closed first (closes 1), then opened again (opens 3), and the refusal leaves the
    // driver closed.
    b->opens_ok = false;
    EXPECT_FALSE(instrument->retryPort());
    EXPECT_EQ(b->closes, 1);
    EXPECT_EQ(b->opens, 3);

    // Must not reach the back end. The total of two closes further down proves it: one comes from
    // the failed retry above, the other from closePort().
    CloseTVicPort();  // already closed; the last open failed
    b->opens_ok = true;
    // Neither the refused open nor the driver-level close has cancelled the instrument's request,
    // so this retry opens for the fourth time. Only closePort() withdraws the request, and the
    // count then stays at 4.
    EXPECT_TRUE(instrument->retryPort());
    instrument->closePort();  // the retry opened it: the instrument's to close
    EXPECT_EQ(b->closes, 2);
    EXPECT_FALSE(instrument->retryPort());  // closed on purpose
    EXPECT_EQ(b->opens, 4);
}

TEST(PortDriverSettings, SimulatorByDefaultAndUnknownSettingsRefused) {
    ScopedSettingsFolder folder;
    EXPECT_EQ(OpenTVicPort(), 1);
    EXPECT_EQ(quendra::portDriverStatusText(), QStringLiteral("simulated rig, open"));
    // One accessor serves all the sessions below; it goes through whatever the driver has open at
    // the time of the access.
    quendra::DriverPortIo io;
    // 28 is 0x1C, the same byte the trace test sees on the data lines when it reads address 0x80.
    EXPECT_EQ(quendra::busRead(io, 128), 28);  // the simulated pump answers
    CloseTVicPort();
    EXPECT_EQ(quendra::portDriverStatusText(), QStringLiteral("simulated rig, closed"));

    // The settings are read again at each open, so rewriting the file between two opens is enough
    // to change the back end. An unknown port makes the open return 0 instead of falling back to
    // the simulator.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Port driver]\nPort=lpt1\n[Simulator]\nPump controller=0\n");
    EXPECT_EQ(OpenTVicPort(), 0);
    EXPECT_TRUE(quendra::portDriverStatusText().contains(QStringLiteral("not open: unknown setting")));

    // Without a Port entry the driver is back on the simulator, and the section now leaves the
    // pump out. Nothing answers at address 128, so the read gives the 0xFF of an empty bus.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Simulator]\nPump controller=0\n");
    EXPECT_EQ(OpenTVicPort(), 1);
    EXPECT_EQ(quendra::busRead(io, 128), 0xFF);  // the simulator was built without its pump
    CloseTVicPort();
}

TEST(BusTrace, EveryAccessIsOneLineStampedFromTheRigClock) {
    ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("quendra.ini"), "[Port driver]\nTrace file=bus.trace\n");
    // Starts well away from zero, so the stamps of 0.000001 and up show that the trace counts from
    // the open of the port and not from the clock's own zero.
    auto clock = std::make_shared<quendra::ManualClock>(100.0);
    quendra::SimulatorSettings settings;
    // Each port access moves the manual clock on by one microsecond, which makes the stamps exact
    // and the trace comparable line by line.
    settings.accessDelay = 1e-6;
    InstalledBackend installed(std::make_unique<quendra::SimulatedRig>(settings, clock));

    ASSERT_EQ(OpenTVicPort(), 1);
    EXPECT_TRUE(quendra::portDriverStatusText().contains(QStringLiteral("bus trace to")));
    quendra::DriverPortIo io;
    // Address 116 is 0x74 and the value 29 is 0x1D. The write takes the first six lines of the
    // trace: address on the data lines, address strobe 04, idle 0C, value, write strobe 08, idle
    // 0C.
    quendra::busWrite(io, 116, 29);
    quendra::busRead(io, 128);
    CloseTVicPort();

    const QStringList lines =
        QString::fromLatin1(folder.readFile(QStringLiteral("bus.trace"))).split('\n', Qt::SkipEmptyParts);
    // In control values 0x20 makes the data lines inputs. Going from 0C to 2E changes that bit and
    // a control line, so it costs two accesses but gives one line, stamped at the end: 9 is
    // followed by 11. The step from 2A back to 0C jumps from 13 to 15 in the same way.
    const QStringList expected = {
        "0.000001 W 378 74",
        "0.000002 W 37A 04",
        "0.000003 W 37A 0C",
        "0.000004 W 378 1D",
        "0.000005 W 37A 08",
        "0.000006 W 37A 0C",
        "0.000007 W 378 80",
        "0.000008 W 37A 04",
        // Turning the lines around and switching the strobes takes two accesses of the port.
        "0.000009 W 37A 0C",
        "0.000011 W 37A 2E",
        "0.000012 W 37A 2A",
        "0.000013 R 378 1C",
        "0.000015 W 37A 0C",
    };
    EXPECT_EQ(lines, expected);

    // A second session appends.
    ASSERT_EQ(OpenTVicPort(), 1);
    // 888 is 0x378, the data register. The stamp expected below is 0.000001 again, although the
    // clock ran on through the first session, because each open starts its own count.
    WritePort(888, 0xAB);
    CloseTVicPort();
    const QByteArray all = folder.readFile(QStringLiteral("bus.trace"));
    EXPECT_TRUE(all.endsWith("0.000001 W 378 AB\n")) << all.toStdString();
}

TEST(BusTrace, AnUnwritableTraceFileLeavesTheDriverOpen) {
    ScopedSettingsFolder folder;
    // The folder in this path does not exist, so the trace cannot be created. The trace is an aid
    // only: the open still returns 1, and the reason goes into the status text.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Port driver]\nTrace file=/nonexistent-folder/bus.trace\n");
    ASSERT_EQ(OpenTVicPort(), 1);
    EXPECT_TRUE(quendra::portDriverStatusText().startsWith(QStringLiteral("simulated rig, open; no bus trace: ")));
    CloseTVicPort();
}

// ---------------------------------------------------------------- ppdev

namespace {

// Plays the kernel's side of the ppdev calls: it records each ioctl in order with the value passed
// in, and answers from fields that a test can change while the port is open.
struct FakePpdev final : quendra::PpdevSystem {
    struct Call {
        unsigned long request;
        // Stays -1 for requests that hand no value to the kernel, such as PPCLAIM or PPRDATA; the
        // expected lists below use -1 in the same sense.
        int value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // A descriptor when zero or above, otherwise a negated errno, such as -ENOENT.
    int openResult = 3;
    // Negated errno to return for a request. An entry applies to every later call of that request
    // until the test removes it; requests without an entry succeed with 0.
    std::map<unsigned long, int> failures;
    std::uint8_t dataIn = 0x5C;
    bool modesKnown = true;
    bool closed = false;

    int open(const QString&) override { return openResult; }
    // The type behind `argument` depends on the request: int for the direction, one byte for the
    // registers, unsigned int for the modes. The results are stored before the failure is looked
    // up, so a failing PPRDATA still leaves `dataIn` in the caller's byte, and a port that ignored
    // the error would return it.
    int ioctl(int, unsigned long request, void* argument) override {
        int value = -1;
        if (request == PPDATADIR) value = *static_cast<int*>(argument);
        if (request == PPWCONTROL || request == PPWDATA) value = *static_cast<unsigned char*>(argument);
        if (request == PPRDATA) *static_cast<unsigned char*>(argument) = dataIn;
        if (request == PPGETMODES && modesKnown) *static_cast<unsigned int*>(argument) = 0x3;  // PCSPP, TRISTATE
        // Recorded before the outcome is chosen, so refused calls appear in the list as well.
        calls.push_back({request, value});
        auto f = failures.find(request);
        return f == failures.end() ? 0 : f->second;
    }
    void close(int) override { closed = true; }
};

}  // namespace

TEST(PpdevPort, ClaimsExclusivelyAndMapsDataControlAndDirection) {
    auto owned = std::make_unique<FakePpdev>();
    FakePpdev& k = *owned;
    quendra::PpdevPort port(QStringLiteral("/dev/parport0"), std::move(owned));
    QString error;
    ASSERT_TRUE(port.open(error));
    using C = FakePpdev::Call;
    // PPEXCL has to come before PPCLAIM, since the kernel does not accept it on a port already
    // claimed. Once claimed, the data lines become outputs and the control lines go idle with 12
    // (0x0C), so that no strobe is left standing.
    EXPECT_EQ(k.calls,
              (std::vector<C>{{PPEXCL, -1}, {PPGETMODES, -1}, {PPCLAIM, -1}, {PPDATADIR, 0}, {PPWCONTROL, 12}}));
    EXPECT_EQ(port.readBackProblem(), QString());

    k.calls.clear();
    quendra::BackendPortIo io(port);
    EXPECT_EQ(quendra::busRead(io, 0x80), 0x5C);
    // The direction goes to input before the read is selected, and back to output only after
    // the lines are idle again.
    EXPECT_EQ(k.calls, (std::vector<C>{{PPWDATA, 0x80},
                                       {PPWCONTROL, 4},
                                       {PPWCONTROL, 12},
                                       {PPDATADIR, 1},
                                       {PPWCONTROL, 0x0E},
                                       {PPWCONTROL, 0x0A},
                                       {PPRDATA, -1},
                                       {PPWCONTROL, 12},
                                       {PPDATADIR, 0}}));
    // The fake supplies no control byte, so the 12 must be what the port itself remembers of its
    // last write.
    EXPECT_EQ(port.read(quendra::kControlRegister), 12);

    k.calls.clear();
    port.close();
    EXPECT_EQ(k.calls, (std::vector<C>{{PPRELEASE, -1}}));
    EXPECT_TRUE(k.closed);
    port.write(quendra::kDataRegister, 1);  // closed: nothing reaches the kernel
    // The one call is the PPRELEASE of the close; the write added nothing.
    EXPECT_EQ(k.calls.size(), 1u);
}

TEST(PpdevPort, ReasonsTheOperatorCanActOn) {
    struct Case {
        int openResult;
        // The request that fails with `failure`; 0 means that no ioctl is made to fail and the
        // open of the node itself is the case.
        unsigned long failing;
        int failure;
        bool modesKnown;
        const char* says;
    } cases[] = {
        {-ENOENT, 0, 0, true, "does not exist: load the ppdev module (modprobe ppdev) or check the port name"},
        {-EACCES, 0, 0, true, "join the group lp"},
        {-ENXIO, 0, 0, true, "no parallel port"},
        // The kernel refuses the claim of a port that another program holds exclusively with ENXIO,
        // and a node without a port as well; only the second has no modes to tell.
        {3, PPCLAIM, -ENXIO, true, "is in use by another program"},
        {3, PPGETMODES, -ENODEV, true, "no parallel port behind /dev/parport1: the kernel knows no port"},
        {3, PPCLAIM, -ENXIO, false, "another program (or the printer driver lp) holds the port, or no parallel port"},
        {3, PPCLAIM, -EBUSY, true, "is in use by another program"},
        {3, PPEXCL, -EINVAL, true, "PPEXCL"},
        {3, PPDATADIR, -EIO, true, "Input/output error (PPDATADIR)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        auto owned = std::make_unique<FakePpdev>();
        FakePpdev& k = *owned;
        k.openResult = c.openResult;
        k.modesKnown = c.modesKnown;
        if (c.failing) k.failures[c.failing] = c.failure;
        // With the modes refused, an ENXIO from the claim fits both a port in use and a node
        // without a port, so the expected text names both. With the modes known, the same ENXIO
        // can only mean another program.
        if (!c.modesKnown) k.failures[PPGETMODES] = -EINVAL;
        quendra::PpdevPort port(QStringLiteral("/dev/parport1"), std::move(owned));
        QString error;
        EXPECT_FALSE(port.open(error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("/dev/parport1")));
        EXPECT_EQ(k.closed, c.openResult >= 0);  // a node opened is closed again
        // The fake would answer 0x5C; a port whose open was refused gives 0xFF instead.
        EXPECT_EQ(port.read(quendra::kDataRegister), 0xFF);
    }
}

TEST(PpdevPort, AFailedCallIsKeptUntilTheNextOpenAndTheCallsAfterItAreStillMade) {
    auto owned = std::make_unique<FakePpdev>();
    FakePpdev& k = *owned;
    quendra::PpdevPort port(QStringLiteral("/dev/parport0"), std::move(owned));
    QString error;
    ASSERT_TRUE(port.open(error));
    EXPECT_EQ(port.failure(), QString());

    k.failures[PPRDATA] = -EIO;
    EXPECT_EQ(port.read(quendra::kDataRegister), 0xFF);  // not what the kernel left in the byte
    // Assigning the map drops the PPRDATA entry, so from here on reads work and both kinds of
    // write fail.
    k.failures = {{PPWDATA, -EIO}, {PPWCONTROL, -EIO}};
    k.calls.clear();
    port.write(quendra::kDataRegister, 1);
    port.write(quendra::kControlRegister, 12);
    // Both writes still went out. Giving up after the first error would also hold back the 12 that
    // returns the control lines to idle and ends a strobe.
    EXPECT_EQ(k.calls.size(), 2u);
    EXPECT_EQ(port.failure(), QStringLiteral("/dev/parport0: Input/output error"));  // the first one

    port.close();
    // Has to come before the open, which sends PPWCONTROL itself and would meet the failure set
    // above.
    k.failures.clear();
    ASSERT_TRUE(port.open(error));
    EXPECT_EQ(port.failure(), QString());
}

TEST(PpdevPort, ZerosReadInARowAskTheKernelWhetherThePortIsStillThere) {
    // A port the kernel removed answers every register call, every read with 0x00: only its modes
    // are gone. A port that reads zeros and still has its modes is in order.
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "still there");
        auto owned = std::make_unique<FakePpdev>();
        FakePpdev& k = *owned;
        quendra::PpdevPort port(QStringLiteral("/dev/parport0"), std::move(owned));
        QString error;
        ASSERT_TRUE(port.open(error));
        k.dataIn = 0x00;
        // Set only after the open, because the open asks for the modes too and would be refused
        // with ENODEV.
        if (removed) k.failures[PPGETMODES] = -ENODEV;
        // Also forgets the PPGETMODES of the open, so that the count below covers only what the
        // reads caused.
        k.calls.clear();
        port.write(quendra::kControlRegister, 46);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(port.read(quendra::kDataRegister), 0x00);
        EXPECT_EQ(port.failure(), QString());  // seven zeros are a timer count below 256
        // The eighth zero in a row sets off the question to the kernel. The read itself still
        // returns the zero; only failure() tells the two cases apart.
        EXPECT_EQ(port.read(quendra::kDataRegister), 0x00);
        const auto asked = std::count_if(k.calls.begin(), k.calls.end(),
                                         [](const FakePpdev::Call& c) { return c.request == PPGETMODES; });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(port.failure().startsWith(QStringLiteral("/dev/parport0: the port is gone")), removed)
            << port.failure().toStdString();
    }
}

TEST(PpdevPort, LinesThatCannotBeLetGoOfGetNoReadStrobe) {
    auto owned = std::make_unique<FakePpdev>();
    FakePpdev& k = *owned;
    quendra::PpdevPort port(QStringLiteral("/dev/parport0"), std::move(owned));
    QString error;
    ASSERT_TRUE(port.open(error));
    // Refused only from here on, since the open has to set the direction once itself.
    k.failures[PPDATADIR] = -EIO;
    k.calls.clear();
    port.write(quendra::kControlRegister, 46);  // lines to input: refused
    // 42 is 0x2A, whose low bits 0x0A are the read strobe. A module would answer it by driving the
    // data lines that the port is still driving, so the strobe must be held back.
    port.write(quendra::kControlRegister, 42);  // the read strobe: not sent
    EXPECT_EQ(port.read(quendra::kDataRegister), 0xFF);
    k.failures.clear();
    port.write(quendra::kControlRegister, 12);
    using C = FakePpdev::Call;
    // The refused 46 sent no control lines either. The last write needs no PPDATADIR 0, because
    // the lines never became inputs, and after it the port is idle again while the first error is
    // still reported.
    EXPECT_EQ(k.calls, (std::vector<C>{{PPDATADIR, 1}, {PPWCONTROL, 12}}));
    EXPECT_EQ(port.failure(), QStringLiteral("/dev/parport0: Input/output error"));
}

// ---------------------------------------------------------------- direct I/O

namespace {

// Replaces the processor's port instructions and the request for access to them, so the direct
// back end runs without privileges or hardware.
struct FakeInstructions final : quendra::PortInstructions {
    int permitResult = 0;
    QString lockdown;  ///< the kernel's lockdown in force, not the machine's
    QString kernelLockdown() const override { return lockdown; }
    std::vector<std::pair<std::uint16_t, int>> outs;
    // Base, number of ports and on or off for each request, refused ones included; an empty list
    // therefore means that access was never asked for.
    std::vector<std::tuple<std::uint16_t, int, bool>> permits;
    int permit(std::uint16_t base, int count, bool on) override {
        permits.emplace_back(base, count, on);
        return permitResult;
    }
    // Answers with the low byte of the port number, such as 0x78 for 0x278 and 0x7A for 0x27A, so
    // the value shows which of the port's registers was read.
    std::uint8_t in(std::uint16_t port) override { return static_cast<std::uint8_t>(port & 0xFF); }
    void out(std::uint16_t port, std::uint8_t value) override { outs.emplace_back(port, value); }
};

}  // namespace

TEST(DirectPort, MovesTheRegistersToItsBaseAndNeedsPrivileges) {
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    auto owned = std::make_unique<FakeInstructions>();
    FakeInstructions& cpu = *owned;
    quendra::DirectPort port(0x278, std::move(owned), lockFolder.path());
    QString error;
    ASSERT_TRUE(port.open(error));
    // Callers use the register numbers of 0x378 whatever the real base is. The offset is kept, so
    // 0x37A, two above 0x378, comes out as 0x27A.
    port.write(0x378, 7);
    port.write(0x37A, 12);
    port.write(0x300, 1);  // not a port register: ignored
    EXPECT_EQ(port.read(0x378), 0x78);
    // The open leaves the lines idle; then each write goes to the port's own register.
    EXPECT_EQ(cpu.outs, (std::vector<std::pair<std::uint16_t, int>>{{0x27A, 12}, {0x278, 7}, {0x27A, 12}}));
    port.close();
    // Closing gives back access to the same three registers, 0x278 to 0x27A, that the port uses.
    EXPECT_EQ(cpu.permits.back(), std::make_tuple(std::uint16_t(0x278), 3, false));

    auto refused = std::make_unique<FakeInstructions>();
    refused->permitResult = -EPERM;
    quendra::DirectPort unprivileged(0x378, std::move(refused), lockFolder.path());
    EXPECT_FALSE(unprivileged.open(error));
    EXPECT_TRUE(error.contains(QStringLiteral("CAP_SYS_RAWIO")));

    // Under Secure Boot's lockdown the kernel refuses even root: the open says so, and what to do.
    auto locked = std::make_unique<FakeInstructions>();
    locked->permitResult = -EPERM;
    // The refusal is the same -EPERM as above; only the lockdown changes the advice, since gaining
    // privileges would not help here.
    locked->lockdown = QStringLiteral("integrity");
    quendra::DirectPort lockedDown(0x378, std::move(locked), lockFolder.path());
    EXPECT_FALSE(lockedDown.open(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("the kernel's lockdown (integrity, put in force by Secure Boot)")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Port=/dev/parport0"))) << error.toStdString();
}

TEST(DirectPort, TheLockdownInForceIsTheBracketedMode) {
    // The kernel's text lists all its modes and marks one with brackets, so finding a mode's name
    // in it does not mean that the mode is in force.
    const std::pair<const char*, const char*> cases[] = {
        {"[none] integrity confidentiality\n", ""},
        {"none [integrity] confidentiality\n", "integrity"},
        {"none integrity [confidentiality]\n", "confidentiality"},
        {"", ""},
    };
    for (const auto& [text, mode] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(quendra::lockdownInForce(QString::fromLatin1(text)), QString::fromLatin1(mode));
    }
}

namespace {

/// A direct port on fake instructions whose lock lives in `lockFolder`.
std::unique_ptr<quendra::DirectPort> directPort(std::uint16_t base, const QString& lockFolder,
                                                FakeInstructions** cpu = nullptr) {
    auto owned = std::make_unique<FakeInstructions>();
    // Taken before the move below; the pointer is good only as long as the returned port lives.
    if (cpu) *cpu = owned.get();
    return std::make_unique<quendra::DirectPort>(base, std::move(owned), lockFolder);
}

}  // namespace

TEST(DirectPort, OneProgramAtATimeHoldsAPort) {
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    // Each port stands for a separate program: a lock taken through another open file of the lock
    // file is refused just as another process's would be.
    auto first = directPort(0x378, lockFolder.path());
    FakeInstructions* secondCpu = nullptr;
    auto second = directPort(0x378, lockFolder.path(), &secondCpu);
    QString error;
    ASSERT_TRUE(first->open(error)) << error.toStdString();

    EXPECT_FALSE(second->open(error));
    EXPECT_EQ(error, QStringLiteral("port 0x378 is in use by another program"));
    EXPECT_TRUE(secondCpu->permits.empty());  // refused before it was given the ports
    second->write(quendra::kDataRegister, 1);
    EXPECT_TRUE(secondCpu->outs.empty());

    // Another base is another port.
    auto other = directPort(0x278, lockFolder.path());
    // The lock belongs to the base address, so 0x278 opens while 0x378 is held.
    EXPECT_TRUE(other->open(error)) << error.toStdString();

    first->close();
    // Drops the message of the refused open, so that old text is not printed as the reason if the
    // next one fails.
    error.clear();
    EXPECT_TRUE(second->open(error)) << error.toStdString();
    EXPECT_FALSE(first->open(error));

    // Destroying the holder lets go as well.
    second.reset();
    EXPECT_TRUE(first->open(error)) << error.toStdString();
}

TEST(DirectPort, ARefusedOpenLetsGoOfTheLockAndAnUnusableLockFolderKeepsThePortClosed) {
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    auto refusedOwned = std::make_unique<FakeInstructions>();
    refusedOwned->permitResult = -EPERM;
    // This port stays alive to the end of the test, so the open below can succeed only if the
    // refused open itself gave up the lock, not the destructor.
    quendra::DirectPort refused(0x378, std::move(refusedOwned), lockFolder.path());
    QString error;
    EXPECT_FALSE(refused.open(error));
    EXPECT_TRUE(error.contains(QStringLiteral("CAP_SYS_RAWIO")));
    // The temporary port is destroyed at the end of this statement and lets go of the lock again.
    EXPECT_TRUE(directPort(0x378, lockFolder.path())->open(error)) << error.toStdString();

    FakeInstructions* cpu = nullptr;
    const QString missing = lockFolder.filePath(QStringLiteral("no-such-folder"));
    auto nowhere = directPort(0x378, missing, &cpu);
    EXPECT_FALSE(nowhere->open(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot use the lock file ") + missing)) << error.toStdString();
    // The lock comes first: without it the port never asks for access to the registers.
    EXPECT_TRUE(cpu->permits.empty());
}

TEST(DirectPort, TheOperatorSeesThatThePortIsTaken) {
    ScopedSettingsFolder folder;
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    auto otherProgram = directPort(0x378, lockFolder.path());
    QString error;
    ASSERT_TRUE(otherProgram->open(error));
    // Shares base and lock folder with `otherProgram`, so the two compete for the same lock.
    InstalledBackend installed(directPort(0x378, lockFolder.path()));
    const auto instrument = folderInstrument(folder);
    EXPECT_FALSE(instrument->openPort());
    EXPECT_EQ(quendra::portDriverStatusText(),
              QStringLiteral("direct I/O at 0x378, not open: port 0x378 is in use by another program"));
    otherProgram->close();
    // The same back end opens once the holder is gone; the earlier refusal does not stick.
    EXPECT_TRUE(instrument->openPort());
}

TEST(PortLock, AProgramThatDiesLeavesThePortFree) {
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The lock is taken after the fork, so its open file belongs to the child alone. A file opened
    // before it would be shared with the parent and outlive the child.
    if (child == 0) {
        // The other program: takes the port's lock and is then killed without letting go.
        quendra::PortLock lock(lockFolder.path(), QStringLiteral("quendra-port-0x378.lock"));
        QString error;
        const char taken = lock.take(error) == quendra::PortLock::Outcome::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        // Keeps the lock held until SIGKILL, so that no destructor releases it. The loop also
        // stops the child from returning into the test runner and running the remaining tests a
        // second time.
        for (;;) ::pause();
    }
    // Its destructor ends the child when an ASSERT leaves the test early; otherwise the paused
    // process would stay behind.
    struct Reaper {
        pid_t pid;
        bool killed = false;
        void kill() {
            // The child is waited for after the kill, so its number may then belong to another
            // process; a second signal must not be sent to it.
            if (killed) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            killed = true;
        }
        ~Reaper() { kill(); }
    } otherProgram{child};
    ::close(ready[1]);
    char taken = 0;
    // Waits until the child has tried for the lock, so the open below cannot run ahead of it. The
    // parent has closed its own writing end; if the child dies before writing, the read returns 0
    // and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');

    auto port = directPort(0x378, lockFolder.path());
    QString error;
    EXPECT_FALSE(port->open(error));
    // Returns only after the child has been waited for, so the kernel has closed its files and
    // dropped the lock before the next open.
    otherProgram.kill();
    EXPECT_TRUE(port->open(error)) << error.toStdString();
}
