/*
 * Drives a parallel port with the processor's own port instructions and presents it as a port
 * backend. Opening takes a lock, asks the kernel for access to three consecutive ports and then
 * writes the idle control value; closing undoes the access and the lock. Reads and writes name the
 * program's fixed registers, which are translated to the port's real base on each call. The last
 * control value is remembered, because a later write may need an intermediate step that depends on
 * it.
 */
#include "instrument/direct_port.h"

#include "instrument/bus.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUENDRA_HAVE_PORT_IO 1
#endif

namespace quendra {

namespace {

#ifdef QUENDRA_HAVE_PORT_IO
class X86Instructions final : public PortInstructions {
public:
    // ioperm returns -1 and leaves the cause in errno; negating it at once keeps the cause in the
    // result, so later calls cannot overwrite it before open() picks its message.
    int permit(std::uint16_t base, int count, bool on) override {
        return ::ioperm(base, static_cast<unsigned long>(count), on ? 1 : 0) == 0 ? 0 : -errno;
    }
    std::uint8_t in(std::uint16_t port) override { return ::inb(port); }
    // outb takes the value first and the port second, the reverse of this interface.
    void out(std::uint16_t port, std::uint8_t value) override { ::outb(value, port); }
};
#endif

constexpr int kRegisters = 3;

// Only the digits are upper-cased, so 956 gives "0x3BC" with a small x. The lock file's name is
// built from this text, so programs must format it alike to exclude each other.
QString hexAddress(std::uint16_t base) { return QStringLiteral("0x") + QString::number(base, 16).toUpper(); }

QString lockFileName(std::uint16_t base) {
    return QStringLiteral("quendra-port-") + hexAddress(base) + QStringLiteral(".lock");
}

}  // namespace

QString lockdownInForce(const QString& text) {
    const qsizetype open = text.indexOf(u'[');
    // With no "[" this searches from index 0, so a lone "]" can be found; the check below
    // therefore needs both. In "none [integrity] confidentiality" the brackets are at 5 and 15,
    // giving 9 characters.
    const qsizetype close = text.indexOf(u']', open + 1);
    if (open < 0 || close < 0) return {};
    const QString mode = text.mid(open + 1, close - open - 1).trimmed();
    return mode == QStringLiteral("none") ? QString() : mode;
}

QString PortInstructions::kernelLockdown() const {
    QFile file(QStringLiteral("/sys/kernel/security/lockdown"));
    // An unreadable file counts as no lockdown, so open() falls back to its plain permission
    // message.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return lockdownInForce(QString::fromLatin1(file.readAll()));
}

std::unique_ptr<PortInstructions> makeProcessorPortInstructions() {
#ifdef QUENDRA_HAVE_PORT_IO
    return std::make_unique<X86Instructions>();
#else
    return nullptr;
#endif
}

DirectPort::DirectPort(std::uint16_t base, std::unique_ptr<PortInstructions> instructions, const QString& lockFolder)
    : base_(base), instructions_(std::move(instructions)), lock_(lockFolder, lockFileName(base)) {}

DirectPort::~DirectPort() { close(); }

QString DirectPort::description() const { return QStringLiteral("direct I/O at ") + hexAddress(base_); }

bool DirectPort::open(QString& error) {
    if (open_) return true;
    if (!instructions_) {
        error = QStringLiteral("direct port I/O is not available on this processor");
        return false;
    }
    // The lock comes first, so a program that finds the port taken never gets access to it.
    switch (lock_.take(error)) {
    case PortLock::Outcome::Taken: break;
    case PortLock::Outcome::HeldElsewhere:
        error = QStringLiteral("port ") + hexAddress(base_) + QStringLiteral(" is in use by another program");
        return false;
    case PortLock::Outcome::Failed: return false;
    }
    const int rc = instructions_->permit(base_, kRegisters, true);
    if (rc != 0) {
        // A refused open must not keep the lock, or other programs would find the port in use.
        lock_.release();
        const QString lockdown = instructions_->kernelLockdown();
        if ((-rc == EPERM || -rc == EACCES) && !lockdown.isEmpty())
            error = QStringLiteral(
                        "the kernel's lockdown (%1, put in force by Secure Boot) refuses direct port I/O even to "
                        "root: use the port through ppdev (Port=/dev/parport0), or turn Secure Boot off in the "
                        "computer's firmware setup")
                        .arg(lockdown);
        else if (-rc == EPERM || -rc == EACCES)
            error = QStringLiteral("permission denied: direct port I/O needs root or the CAP_SYS_RAWIO capability");
        else
            error = QStringLiteral("no access to the ports: ") + QString::fromLocal8Bit(std::strerror(-rc));
        return false;
    }
    open_ = true;
    // Start from the bus's rest state, as a ppdev port does: lines idle, data lines driven.
    control_ = control::kIdle;
    // Sent directly rather than through write(), which would compare it with a control value left
    // from an earlier opening.
    instructions_->out(static_cast<std::uint16_t>(base_ + 2), control_);
    return true;
}

void DirectPort::close() {
    if (!open_) return;
    // Access is withdrawn before the lock is released, so the next holder never overlaps with this
    // one.
    instructions_->permit(base_, kRegisters, false);
    lock_.release();
    open_ = false;
}

std::uint16_t DirectPort::mapped(std::uint16_t port) const {
    // 0 marks a register outside the three, which read() and write() test for. With base 0x278,
    // register 0x37A becomes 0x27A.
    if (port < kDataRegister || port > kControlRegister) return 0;
    return static_cast<std::uint16_t>(base_ + (port - kDataRegister));
}

std::uint8_t DirectPort::read(std::uint16_t port) {
    const std::uint16_t p = mapped(port);
    // 0xFF is also what Instrument::GetTime takes as no answer, so a closed port looks like an
    // empty bus.
    if (!open_ || p == 0) return 0xFF;
    return instructions_->in(p);
}

void DirectPort::write(std::uint16_t port, std::uint8_t value) {
    const std::uint16_t p = mapped(port);
    if (!open_ || p == 0) return;
    if (port == kControlRegister) {
        if (control::twoStepControl(control_, value)) {
            // Both intermediate values have the direction bit set, so the control lines switch
            // only while the data lines are inputs.
            const std::uint8_t step = (value & control::kDirectionInput)
                                          ? static_cast<std::uint8_t>(control_ | control::kDirectionInput)
                                          : static_cast<std::uint8_t>(value | control::kDirectionInput);
            instructions_->out(p, step);
        }
        control_ = value;
    }
    instructions_->out(p, value);
}

}  // namespace quendra
