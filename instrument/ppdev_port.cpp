#include "instrument/ppdev_port.h"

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

QString PpdevPort::errorText(const QString& path, const char* step, int error) {
    const bool opening = std::strcmp(step, "open") == 0;
    switch (error) {
    case ENOENT:
        return path + QStringLiteral(" does not exist: load the ppdev module (modprobe ppdev) or check the port name");
    case ENODEV:
    case ENXIO:
        if (opening) return QStringLiteral("no parallel port behind ") + path + QStringLiteral(" (is the ppdev module loaded?)");
        // The kernel refuses an exclusive claim while anyone else has the port registered: a
        // second Quendra (the window and quendra-cli run, say), another program, or the printer
        // driver lp.
        return path + QStringLiteral(" is in use by another program (or by the printer driver lp)");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied on ") + path + QStringLiteral(": join the group lp and log in again");
    case EBUSY:
        return path + QStringLiteral(" is in use by another program");
    default:
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) +
               QStringLiteral(" (") + QString::fromLatin1(step) + QStringLiteral(")");
    }
}

bool PpdevPort::open(QString& error) {
    if (fd_ >= 0) return true;
    const int fd = system_->open(path_);
    if (fd < 0) {
        error = errorText(path_, "open", -fd);
        return false;
    }
    // Exclusive: no other driver may touch the lines between the strobes of a bus cycle.
    int rc = system_->ioctl(fd, PPEXCL, nullptr);
    const char* step = "PPEXCL";
    if (rc == 0) {
        rc = system_->ioctl(fd, PPCLAIM, nullptr);
        step = "PPCLAIM";
    }
    if (rc != 0) {
        error = errorText(path_, step, -rc);
        system_->close(fd);
        return false;
    }
    fd_ = fd;
    // Start from the bus's rest state: lines idle, data lines driven by the port.
    int forward = 0;
    system_->ioctl(fd_, PPDATADIR, &forward);
    reverse_ = false;
    control_ = 12;
    std::uint8_t lines = control_ & kControlLines;
    system_->ioctl(fd_, PPWCONTROL, &lines);
    return true;
}

void PpdevPort::close() {
    if (fd_ < 0) return;
    system_->ioctl(fd_, PPRELEASE, nullptr);
    system_->close(fd_);
    fd_ = -1;
}

std::uint8_t PpdevPort::read(std::uint16_t port) {
    if (fd_ < 0) return 0xFF;
    unsigned char value = 0xFF;
    switch (port) {
    case kDataRegister: system_->ioctl(fd_, PPRDATA, &value); break;
    case kStatusRegister: system_->ioctl(fd_, PPRSTATUS, &value); break;
    case kControlRegister: return control_;
    default: break;
    }
    return value;
}

void PpdevPort::write(std::uint16_t port, std::uint8_t value) {
    if (fd_ < 0) return;
    if (port == kDataRegister) {
        unsigned char data = value;
        system_->ioctl(fd_, PPWDATA, &data);
        return;
    }
    if (port != kControlRegister) return;

    const bool reverse = (value & kDirection) != 0;
    unsigned char lines = value & kControlLines;
    int direction = reverse ? 1 : 0;
    // The port must stop driving the data lines before a module is selected to drive them, and a
    // module must be deselected before the port drives them again.
    if (reverse && !reverse_) system_->ioctl(fd_, PPDATADIR, &direction);
    system_->ioctl(fd_, PPWCONTROL, &lines);
    if (!reverse && reverse_) system_->ioctl(fd_, PPDATADIR, &direction);
    reverse_ = reverse;
    control_ = value;
}

}  // namespace quendra
