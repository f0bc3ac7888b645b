#include "instrument/vicport.h"

#include "base/ini_file.h"
#include "base/log_categories.h"
#include "base/settings_location.h"
#include "instrument/bus_trace.h"
#include "instrument/direct_port.h"
#include "instrument/port_driver.h"
#include "instrument/ppdev_port.h"
#include "instrument/simulated_rig.h"

#include <QDir>
#include <QFileInfo>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Port driver");

/// The one port driver of the process.
struct Driver {
    std::unique_ptr<PortBackend> testing;
    std::unique_ptr<PortBackend> configured;
    PortBackend* backend = nullptr;
    BusTrace trace;
    std::unique_ptr<TracedPort> traced;
    PortDriverStatus status;
    QString settingsFile;  ///< of the last open asked for; empty once the driver is closed
};

Driver& driver() {
    static Driver d;
    return d;
}

/// Where ReadPort and WritePort go; null while the driver is closed. Kept apart from the driver
/// state so that a port access costs one load and one call.
PortBackend* g_active = nullptr;

bool parseAddress(const QString& text, std::uint16_t& out) {
    bool ok = false;
    unsigned value = 0;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toUInt(&ok, 16);
    else
        value = text.toUInt(&ok, 10);
    if (!ok || value == 0 || value > 0xFFFD) return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

PortChoice parsePortChoice(const QString& text) {
    const QString t = text.trimmed();
    PortChoice c;
    if (t.isEmpty() || t.compare(QStringLiteral("simulator"), Qt::CaseInsensitive) == 0) return c;
    if (t.startsWith(QLatin1Char('/'))) {
        c.kind = PortChoice::Ppdev;
        c.node = t;
        return c;
    }
    const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words[0].compare(QStringLiteral("direct"), Qt::CaseInsensitive) == 0 && words.size() <= 2) {
        c.kind = PortChoice::Direct;
        if (words.size() == 1 || parseAddress(words[1], c.base)) return c;
    }
    c.kind = PortChoice::Unknown;
    return c;
}

std::unique_ptr<PortBackend> makePortBackend(const PortChoice& choice, const IniFile& settings, QString& error) {
    switch (choice.kind) {
    case PortChoice::Simulator:
        return std::make_unique<SimulatedRig>(readSimulatorSettings(settings), std::make_shared<SteadyClock>());
    case PortChoice::Ppdev: return std::make_unique<PpdevPort>(choice.node, makeSystemPpdev());
    case PortChoice::Direct: return std::make_unique<DirectPort>(choice.base, makeProcessorPortInstructions());
    case PortChoice::Unknown: break;
    }
    error = QStringLiteral("unknown setting: Port must be simulator, a node such as /dev/parport0, or direct 0x378");
    return nullptr;
}

PortDriverStatus portDriverStatus() { return driver().status; }

QString portDriverFailure() { return g_active ? g_active->failure() : QString(); }

bool retryPortDriver() {
    Driver& d = driver();
    if (d.settingsFile.isEmpty()) return false;
    if (g_active && g_active->failure().isEmpty()) return true;
    const QString settingsFile = d.settingsFile;
    CloseTVicPort();
    return openPortDriver(settingsFile);
}

void setPortBackendForTesting(std::unique_ptr<PortBackend> backend) {
    Driver& d = driver();
    if (g_active && d.backend == d.testing.get()) CloseTVicPort();
    d.settingsFile.clear();  // another port: nothing of the last one is tried again
    d.testing = std::move(backend);
}

bool openPortDriver(const QString& settingsFile) {
    Driver& d = driver();
    if (g_active) return true;
    d.settingsFile = settingsFile;
    d.status.error.clear();
    d.status.trace.clear();
    d.status.readBack.clear();

    const IniFile settings(settingsFile);
    if (d.testing) {
        d.backend = d.testing.get();
    } else {
        const QString portText = settings.readString(kSection, QStringLiteral("Port"), QStringLiteral("simulator"));
        d.configured = makePortBackend(parsePortChoice(portText), settings, d.status.error);
        d.backend = d.configured.get();
    }
    if (!d.backend) {
        d.status.backend = QStringLiteral("port driver");
        qCWarning(lcInstrument).noquote() << "port not opened:" << d.status.error;
        return false;
    }
    d.status.backend = d.backend->description();
    if (!d.backend->open(d.status.error)) {
        qCWarning(lcInstrument).noquote() << d.status.backend << "not opened:" << d.status.error;
        return false;
    }
    qCDebug(lcInstrument).noquote() << d.status.backend << "open, settings" << settingsFile;

    g_active = d.backend;
    d.status.open = true;
    d.status.everOpened = true;
    d.status.readBack = d.backend->readBackProblem();

    QString traceFile = settings.readString(kSection, QStringLiteral("Trace file"), QString()).trimmed();
    if (!traceFile.isEmpty()) {
        // A bare name lands beside the settings file, whatever the current directory is.
        if (QDir::isRelativePath(traceFile)) traceFile = QFileInfo(settingsFile).dir().filePath(traceFile);
        QString error;
        if (d.trace.start(traceFile, d.backend->traceClock(), error)) {
            d.traced = std::make_unique<TracedPort>(*d.backend, d.trace);
            g_active = d.traced.get();
            d.status.trace = QStringLiteral("bus trace to ") + QDir::toNativeSeparators(traceFile);
        } else {
            d.status.trace = QStringLiteral("no bus trace: ") + error;
            d.status.traceError = error;
            qCWarning(lcInstrument).noquote() << d.status.trace;
        }
    }
    return true;
}

}  // namespace quendra

using namespace quendra;

extern "C" {

int OpenTVicPort() { return quendra::openPortDriver(settingsFilePath(QStringLiteral("quendra.ini"))) ? 1 : 0; }

void CloseTVicPort() {
    Driver& d = driver();
    if (!g_active) return;
    g_active = nullptr;
    d.settingsFile.clear();
    d.backend->close();
    d.trace.finish();
    d.traced.reset();
    d.status.open = false;
}

std::uint8_t ReadPort(std::uint16_t port) { return g_active ? g_active->read(port) : 0xFF; }

void WritePort(std::uint16_t port, std::uint8_t value) {
    if (g_active) g_active->write(port, value);
}

}  // extern "C"
