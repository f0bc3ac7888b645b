#pragma once

#include "instrument/port_backend.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace quendra {

/// The system calls the ppdev back end makes, so that tests can stand in for the kernel.
/// Each returns 0 (or a descriptor) on success and minus the errno value on failure.
class PpdevSystem {
public:
    virtual ~PpdevSystem() = default;
    virtual int open(const QString& path) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void close(int fd) = 0;
};

/// The kernel's own calls.
std::unique_ptr<PpdevSystem> makeSystemPpdev();

/// A real parallel port through Linux's ppdev driver (/dev/parportN), taken exclusively.
/// The program addresses the port's registers at 0x378 (data), 0x379 (status) and 0x37A
/// (control): data goes through PPWDATA / PPRDATA, the four control lines through PPWCONTROL,
/// and the direction bit 5 of the control register through PPDATADIR, because the kernel keeps
/// the direction apart from the control lines. The lines change in the order the modules need:
/// the port lets go of the data lines before a read strobe begins, and the strobe has ended
/// before the port drives them again.
///
/// Every kernel call is checked. The first one that fails after the open (an I/O error, EIO)
/// becomes failure(); the calls after it are still made, so that whatever still reaches the rig
/// does, and a failed read gives 0xFF. A direction change that fails leaves the lines driven by
/// the port, and the read select and strobe that would follow it are not sent.
///
/// A port that is removed while claimed (a USB adapter pulled, a card removed, parport_pc
/// unloaded) fails no call: the kernel lets every register call succeed and every read give 0x00,
/// and the node disappears. So a run of zeros read makes the port ask the kernel for its modes
/// (PPGETMODES), which only a port the kernel still knows has; ENODEV there is failure().
class PpdevPort final : public PortBackend {
public:
    PpdevPort(QString path, std::unique_ptr<PpdevSystem> system);
    ~PpdevPort() override;

    bool open(QString& error) override;
    void close() override;
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    QString description() const override;
    QString failure() const override { return failure_; }
    QString readBackProblem() const override { return readBack_; }

    /// The operator's text for a failed step of opening ("open", "PPEXCL", "PPGETMODES",
    /// "PPCLAIM", ...). `portKnown`: the kernel told the port's modes, so a port stands behind the
    /// node, which tells the two causes of a refused claim apart.
    static QString errorText(const QString& path, const char* step, int error, bool portKnown = false);

private:
    /// One kernel call on the open node; a failure is kept as failure() when none is kept yet.
    bool call(unsigned long request, void* argument);
    /// Asks the kernel whether the port is still there; failure() when it is not.
    void checkPortStillThere();

    /// Zeros read in a row before the port asks whether the kernel still has it: more than a
    /// timer count and a conversion of a rig in order read as 0x00 (a count below 256 has seven).
    static constexpr int kZeroReadsBeforeCheck = 8;

    QString path_;
    std::unique_ptr<PpdevSystem> system_;
    int fd_ = -1;
    std::uint8_t control_ = 0;    ///< last control value written, direction bit included
    bool reverse_ = false;        ///< data lines are inputs
    bool releaseFailed_ = false;  ///< the direction change of the read under way failed
    int zeroReads_ = 0;           ///< data reads in a row that gave 0x00
    QString failure_;
    QString readBack_;
};

}  // namespace quendra
