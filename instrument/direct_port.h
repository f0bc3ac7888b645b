#pragma once

#include "instrument/port_backend.h"
#include "instrument/port_lock.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace quendra {

/// The processor's port instructions, so that tests can stand in for them.
class PortInstructions {
public:
    virtual ~PortInstructions() = default;
    /// Grants (or withdraws) access to `count` ports from `base`; 0 or minus the errno value.
    virtual int permit(std::uint16_t base, int count, bool on) = 0;
    virtual std::uint8_t in(std::uint16_t port) = 0;
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
    /// The kernel's lockdown in force ("integrity", "confidentiality"), which refuses port access
    /// even to root (Secure Boot turns it on); empty when there is none or it cannot be told. The
    /// real one reads /sys/kernel/security/lockdown.
    virtual QString kernelLockdown() const;
};

/// The lockdown mode a /sys/kernel/security/lockdown text puts in force: the word in brackets
/// ("none [integrity] confidentiality" gives "integrity"); empty for "[none]" or no brackets.
QString lockdownInForce(const QString& text);

/// The real instructions (ioperm, inb, outb); nullptr where the processor has no I/O ports.
std::unique_ptr<PortInstructions> makeProcessorPortInstructions();

/// Direct port I/O on a parallel port at `base` (x86 Linux, for kernels without ppdev). Needs
/// root or the CAP_SYS_RAWIO capability, and a kernel without lockdown (Secure Boot puts one in
/// force, and then the kernel refuses even root: the open says so). The program's registers 0x378 to 0x37A are moved to
/// base to base + 2, so a port at 0x278 or 0x3BC works as well.
///
/// A control value that turns the data lines around and switches the control lines goes out in
/// two writes, in the order a ppdev port takes: into a read, the direction first and then the
/// lines; out of a read, the lines first (the strobe ends, the lines still inputs) and then the
/// direction.
///
/// Nothing in the kernel stops two programs from driving the same port this way, and two
/// measurements on one rig would each record the other's valve and current commands. So while
/// it is open the port holds a lock file named after its base address ("quendra-port-0x378.lock")
/// in `lockFolder`, and a second program's open fails with "port 0x378 is in use by another
/// program".
class DirectPort final : public PortBackend {
public:
    DirectPort(std::uint16_t base, std::unique_ptr<PortInstructions> instructions,
               const QString& lockFolder = defaultPortLockFolder());
    ~DirectPort() override;

    bool open(QString& error) override;
    void close() override;
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    QString description() const override;

private:
    /// The port's own address of a program register, or 0 when it is not one of the three.
    std::uint16_t mapped(std::uint16_t port) const;

    std::uint16_t base_;
    std::unique_ptr<PortInstructions> instructions_;
    PortLock lock_;
    bool open_ = false;
    std::uint8_t control_ = 12;  ///< last control value written; the bus rests at 12
};

}  // namespace quendra
