#include "instrument/ppdev_port.h"

#include "base/log_categories.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quendra {

namespace {

class KernelPpdev final : public PpdevSystem {
public:
    int open(const QString& path) override {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }
    int ioctl(int fd, unsigned long request, void* argument) override {
        return ::ioctl(fd, request, argument) == 0 ? 0 : -errno;
    }
    void close(int fd) override { ::close(fd); }
};

constexpr std::uint8_t kControlLines =
    PARPORT_CONTROL_STROBE | PARPORT_CONTROL_AUTOFD | PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;
constexpr std::uint8_t kDirection = 0x20;

}  // namespace

std::unique_ptr<PpdevSystem> makeSystemPpdev() { return std::make_unique<KernelPpdev>(); }

PpdevPort::PpdevPort(QString path, std::unique_ptr<PpdevSystem> system)
    : path_(std::move(path)), system_(std::move(system)) {}

PpdevPort::~PpdevPort() { close(); }

QString PpdevPort::description() const { return path_ + QStringLiteral(" (ppdev)"); }

QString PpdevPort::errorText(const QString& path, const char* step, int error, bool portKnown) {
    const bool opening = std::strcmp(step, "open") == 0;
    const QString noPort = QStringLiteral("no parallel port behind ") + path;
    const QString held = path + QStringLiteral(" is in use by another program (or by the printer driver lp)");
    switch (error) {
    case ENOENT:
        return path + QStringLiteral(" does not exist: load the ppdev module (modprobe ppdev) or check the port name");
    case ENODEV:
    case ENXIO:
        if (opening) return noPort + QStringLiteral(" (is the ppdev module loaded?)");
        if (std::strcmp(step, "PPGETMODES") == 0)
            return noPort + QStringLiteral(
                                ": the kernel knows no port of that number (check the port name; a port "
                                "card needs its driver: modprobe parport_pc)");
        // The kernel refuses an exclusive claim while anyone else has the port registered: a
        // second Quendra (the window and quendra-cli run, say), another program, or the printer
        // driver lp. It gives the same answer when no port stands behind the node.
        if (portKnown) return held;
        return path + QStringLiteral(
                          " refused the claim: another program (or the printer driver lp) holds the "
                          "port, or no parallel port stands behind the node");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied on ") + path + QStringLiteral(": join the group lp and log in again");
    case EBUSY: return path + QStringLiteral(" is in use by another program");
    default:
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(" (") +
               QString::fromLatin1(step) + QStringLiteral(")");
    }
}

bool PpdevPort::call(unsigned long request, void* argument) {
    const int rc = system_->ioctl(fd_, request, argument);
    if (rc == 0) return true;
    if (failure_.isEmpty()) {
        // The first failure says it all; the bus goes on failing the same way after it.
        qCWarning(lcInstrument).noquote()
            << path_ << "port request" << Qt::hex << Qt::showbase << request << "failed:" << std::strerror(-rc);
        failure_ = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(-rc));
    }
    return false;
}

bool PpdevPort::open(QString& error) {
    if (fd_ >= 0) return true;
    const int fd = system_->open(path_);
    if (fd < 0) {
        error = errorText(path_, "open", -fd);
        return false;
    }
    const auto refuse = [&](const char* step, int rc, bool portKnown = false) {
        qCWarning(lcInstrument).noquote() << path_ << step << "refused:" << std::strerror(-rc);
        error = errorText(path_, step, -rc, portKnown);
        system_->close(fd);
        return false;
    };
    // Exclusive: no other driver may touch the lines between the strobes of a bus cycle.
    if (const int rc = system_->ioctl(fd, PPEXCL, nullptr); rc != 0) return refuse("PPEXCL", rc);
    // The kernel tells the port's modes without a claim, and knows no modes when no port stands
    // behind the node: that tells the two causes of a refused claim apart.
    unsigned int modes = 0;
    const int modesRc = system_->ioctl(fd, PPGETMODES, &modes);
    if (modesRc == -ENODEV) return refuse("PPGETMODES", modesRc);
    if (const int rc = system_->ioctl(fd, PPCLAIM, nullptr); rc != 0) return refuse("PPCLAIM", rc, modesRc == 0);
    readBack_.clear();
    if (modesRc == 0 && !(modes & PARPORT_MODE_TRISTATE))
        readBack_ = QStringLiteral("the kernel reports no bidirectional mode for ") + path_ +
                    QStringLiteral(
                        " (no PARPORT_MODE_TRISTATE): the port cannot read what the modules send; set it "
                        "to PS/2, EPP or ECP in the computer's setup");
    if (!readBack_.isEmpty()) qCWarning(lcInstrument).noquote() << readBack_;
    // Start from the bus's rest state: lines idle, data lines driven by the port.
    int forward = 0;
    std::uint8_t lines = 12 & kControlLines;
    if (const int rc = system_->ioctl(fd, PPDATADIR, &forward); rc != 0) return refuse("PPDATADIR", rc);
    if (const int rc = system_->ioctl(fd, PPWCONTROL, &lines); rc != 0) return refuse("PPWCONTROL", rc);
    fd_ = fd;
    reverse_ = false;
    releaseFailed_ = false;
    zeroReads_ = 0;
    control_ = 12;
    failure_.clear();
    return true;
}

void PpdevPort::close() {
    if (fd_ < 0) return;
    // A release that fails leaves nothing to do: closing the node lets go of the port as well.
    system_->ioctl(fd_, PPRELEASE, nullptr);
    system_->close(fd_);
    fd_ = -1;
}

void PpdevPort::checkPortStillThere() {
    // The kernel tells the modes only of a port it still knows; a removed port's node answers
    // ENODEV here while its register calls go on succeeding.
    unsigned int modes = 0;
    const int rc = system_->ioctl(fd_, PPGETMODES, &modes);
    if (rc != -ENODEV && rc != -ENXIO) return;
    if (!failure_.isEmpty()) return;
    failure_ = path_ + QStringLiteral(
                           ": the port is gone (the kernel no longer knows it: a USB adapter pulled, a port card "
                           "removed or its driver unloaded); every read since gave 0x00");
    qCWarning(lcInstrument).noquote() << failure_;
}

std::uint8_t PpdevPort::read(std::uint16_t port) {
    if (fd_ < 0) return 0xFF;
    unsigned char value = 0xFF;
    switch (port) {
    case kDataRegister:
        // Lines the port could not let go of carry its own output, not a module's answer.
        if ((control_ & kDirection) && !reverse_) return 0xFF;
        if (!call(PPRDATA, &value)) return 0xFF;
        // A port the kernel has removed reads 0x00 on every call and fails none: a long run of
        // zeros, which no rig in order gives, makes the port ask whether the kernel still has it.
        zeroReads_ = value == 0 ? zeroReads_ + 1 : 0;
        if (zeroReads_ >= kZeroReadsBeforeCheck && zeroReads_ % kZeroReadsBeforeCheck == 0) checkPortStillThere();
        break;
    case kStatusRegister:
        if (!call(PPRSTATUS, &value)) return 0xFF;
        break;
    case kControlRegister: return control_;
    default: break;
    }
    return value;
}

void PpdevPort::write(std::uint16_t port, std::uint8_t value) {
    if (fd_ < 0) return;
    if (port == kDataRegister) {
        unsigned char data = value;
        call(PPWDATA, &data);
        return;
    }
    if (port != kControlRegister) return;

    const bool reverse = (value & kDirection) != 0;
    unsigned char lines = value & kControlLines;
    int direction = reverse ? 1 : 0;
    control_ = value;
    // The port must stop driving the data lines before a module is selected to drive them, and a
    // module must be deselected before the port drives them again. Lines that could not be let go
    // of get no read select or strobe: a module would drive against the port.
    if (reverse && !reverse_) {
        if (releaseFailed_) return;
        if (!call(PPDATADIR, &direction)) {
            releaseFailed_ = true;
            return;
        }
        reverse_ = true;
    }
    if (!reverse) releaseFailed_ = false;
    call(PPWCONTROL, &lines);
    if (!reverse && reverse_ && call(PPDATADIR, &direction)) reverse_ = false;
}

}  // namespace quendra
