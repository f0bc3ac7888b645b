#pragma once

// Stand-ins for what lies under the real back ends, answering from a simulated rig at register
// level: the kernel's ppdev calls, and the processor's port instructions. Both hand every change
// of the lines to a LineChecker as well.

#include "instrument/direct_port.h"
#include "instrument/ppdev_port.h"
#include "instrument/simulated_rig.h"
#include "tests/instrument/line_checker.h"

#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quendra::test {

/// What the stand-ins share with the test: the rig, the lines, and the faults to play.
struct RigUnderPort {
    explicit RigUnderPort(const SimulatorSettings& settings)
        : clock(std::make_shared<ManualClock>()), rig(settings, clock) {}

    std::shared_ptr<ManualClock> clock;
    SimulatedRig rig;
    LineChecker lines;
    /// Calls made when no port was claimed (or without permission to the ports).
    std::vector<std::string> protocolErrors;
    /// Kernel calls made after the kernel began to fail them.
    int callsAfterFailure = 0;

    /// From `offAt` until `onAt` (rig time) the rig is switched off, or its cable pulled: reads
    /// see an empty bus, writes reach nothing.
    double offAt = std::numeric_limits<double>::infinity();
    double onAt = std::numeric_limits<double>::infinity();
    bool off() const { return clock->now() >= offAt && clock->now() < onAt; }

    /// One module falls silent from `from` until `until` (rig time).
    struct Silence {
        RigModule module;
        double from;
        double until = std::numeric_limits<double>::infinity();
    };
    std::vector<Silence> silences;

    // Faults of the timer's count and of the cable, played on the lines.
    /// From this rig time on, the first bus cycle to address `from` reaches address `to` instead
    /// (one bit error in an address phase: a pump speed write becomes "timer stop").
    struct AddressError {
        std::uint8_t from, to;
        double at;
        bool done = false;
    };
    std::vector<AddressError> addressErrors;
    /// From this rig time on, the cable is pulled during the next read of the count's byte 2,
    /// after byte 1 was read.
    double pullDuringClockReadAt = std::numeric_limits<double>::infinity();
    /// From this rig time on, the timer's count reads `countJump` ticks ahead.
    double countJumpAt = std::numeric_limits<double>::infinity();
    std::uint32_t countJump = 0;
    /// At the first read of the count's low byte from this rig time on, `lowByteFlip` is flipped.
    double lowByteFlipAt = std::numeric_limits<double>::infinity();
    std::uint8_t lowByteFlip = 0;
    /// Chance that a data byte on the cable has one bit flipped, per port access of the data
    /// register (a flaky cable), and the seed of those flips.
    double bitErrorRate = 0.0;
    std::uint32_t bitErrorSeed = 1;

    std::uint8_t read(std::uint16_t port) {
        silence();
        std::uint8_t value = rig.read(port);
        if (port != kDataRegister || off()) return off() ? 0xFF : value;
        const double now = clock->now();
        if (address_ == 0x86 && now >= pullDuringClockReadAt) {
            pullDuringClockReadAt = std::numeric_limits<double>::infinity();
            offAt = now;
            return 0xFF;
        }
        if (address_ >= 0x84 && address_ <= 0x87 && now >= countJumpAt)
            value = static_cast<std::uint8_t>((rig.timerCount() + countJump) >> (8 * (address_ - 0x84)));
        if (address_ == 0x84 && now >= lowByteFlipAt) {
            lowByteFlipAt = std::numeric_limits<double>::infinity();
            value ^= lowByteFlip;
        }
        return flaky(value);
    }
    void write(std::uint16_t port, std::uint8_t value) {
        silence();
        if (port == kDataRegister) {
            if (!dataPhase_) {
                for (AddressError& e : addressErrors)
                    if (!e.done && value == e.from && clock->now() >= e.at) {
                        e.done = true;
                        value = e.to;
                    }
                address_ = value;
            }
            dataPhase_ = false;
            value = flaky(value);
        } else if (port == kControlRegister) {
            // An address strobe: the next data byte is the cycle's data; a read takes none.
            dataPhase_ = (value & 0x0F) == 0x04 || (dataPhase_ && !(value & 0x20));
        }
        if (!off())
            rig.write(port, value);
        else
            clock->spend(rig.settings().accessDelay);
    }

    /// The rig's end state: the galvanostat off, `valves` open, the pump stopped.
    bool leftSafe(std::uint16_t valves) const {
        return !rig.galvanostatOn() && rig.valveMask() == valves && rig.pumpRunByte() == 0;
    }

private:
    std::uint8_t flaky(std::uint8_t value) {
        if (bitErrorRate <= 0.0) return value;
        if (!random_) random_ = std::make_unique<std::mt19937>(bitErrorSeed);
        if (std::uniform_real_distribution<double>(0.0, 1.0)(*random_) >= bitErrorRate) return value;
        return static_cast<std::uint8_t>(value ^ (1u << std::uniform_int_distribution<int>(0, 7)(*random_)));
    }

    std::uint8_t address_ = 0;  ///< the bus address the rig latched last
    bool dataPhase_ = false;    ///< the next data register write is a cycle's data, not its address
    std::unique_ptr<std::mt19937> random_;

    void silence() {
        const double now = clock->now();
        for (const Silence& s : silences) rig.setModuleAnswering(s.module, now < s.from || now >= s.until);
    }

public:
};

/// The kernel's ppdev node over a rig. Calls that no claimed port may take are kept as
/// protocol errors.
class RigKernel final : public PpdevSystem {
public:
    explicit RigKernel(RigUnderPort& under) : u_(under) {}

    int openResult = 5;  ///< a descriptor, or minus the errno of a refused open
    unsigned int modes = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE;
    int modesResult = 0;  ///< what PPGETMODES answers
    int claimResult = 0;  ///< what PPCLAIM answers
    /// From this rig time on every call fails with `failError` (an I/O error, say).
    double failAt = std::numeric_limits<double>::infinity();
    int failError = EIO;
    /// From this rig time on a change of the data lines to input fails with `failError`.
    double dataDirFailAt = std::numeric_limits<double>::infinity();
    /// From this rig time on the port is removed from the system, as Linux removes one (a USB
    /// adapter pulled, a card removed, parport_pc unloaded): the claimed node's register calls all
    /// succeed and reach nothing, every read gives 0x00, only PPGETMODES (which looks the port
    /// up) fails with ENODEV, and the node is gone for the next open.
    double removedAt = std::numeric_limits<double>::infinity();
    bool removed() const { return u_.clock->now() >= removedAt; }

    bool claimed = false;
    bool released = false;

    int open(const QString&) override { return removed() ? -ENOENT : openResult; }
    void close(int) override { claimed = false; }

    int ioctl(int, unsigned long request, void* argument) override {
        if (u_.clock->now() >= failAt) {
            ++u_.callsAfterFailure;
            return -failError;
        }
        if (removed()) return removedPort(request, argument);
        switch (request) {
        case PPEXCL: excl_ = true; return 0;
        case PPGETMODES:
            if (modesResult == 0) *static_cast<unsigned int*>(argument) = modes;
            return modesResult;
        case PPCLAIM:
            if (!excl_) u_.protocolErrors.push_back("PPCLAIM without PPEXCL");
            if (claimResult == 0) claimed = true;
            return claimResult;
        default: break;
        }
        if (!claimed) {
            u_.protocolErrors.push_back(std::string(released ? "after PPRELEASE: " : "before PPCLAIM: ") +
                                        std::to_string(request));
            return -EINVAL;
        }
        switch (request) {
        case PPRELEASE:
            claimed = false;
            released = true;
            return 0;
        case PPWDATA: {
            const auto v = *static_cast<unsigned char*>(argument);
            u_.write(kDataRegister, v);
            u_.lines.data(v);
            return 0;
        }
        case PPWCONTROL:
            lines_ = *static_cast<unsigned char*>(argument) & 0x0F;
            u_.write(kControlRegister, registerValue());
            u_.lines.control(lines_, reverse_);
            return 0;
        case PPDATADIR:
            if (*static_cast<int*>(argument) != 0 && u_.clock->now() >= dataDirFailAt) {
                ++u_.callsAfterFailure;
                return -failError;
            }
            // A port that cannot tristate keeps driving its lines whatever it is told.
            reverse_ = *static_cast<int*>(argument) != 0 && (modes & PARPORT_MODE_TRISTATE);
            u_.write(kControlRegister, registerValue());
            u_.lines.direction(reverse_);
            return 0;
        case PPRDATA: {
            const std::uint8_t v = u_.read(kDataRegister);
            *static_cast<unsigned char*>(argument) = v;
            u_.lines.read(v);
            return 0;
        }
        case PPRSTATUS: *static_cast<unsigned char*>(argument) = u_.read(kStatusRegister); return 0;
        default: u_.protocolErrors.push_back("unexpected call " + std::to_string(request)); return -EINVAL;
        }
    }

private:
    int removedPort(unsigned long request, void* argument) {
        ++u_.callsAfterFailure;
        u_.clock->spend(u_.rig.settings().accessDelay);
        switch (request) {
        case PPGETMODES: return -ENODEV;
        case PPRDATA:
        case PPRSTATUS: *static_cast<unsigned char*>(argument) = 0x00; return 0;
        default: return 0;
        }
    }

    std::uint8_t registerValue() const { return static_cast<std::uint8_t>(lines_ | (reverse_ ? 0x20 : 0)); }

    RigUnderPort& u_;
    bool excl_ = false;
    std::uint8_t lines_ = 0x0C;
    bool reverse_ = false;
};

/// The processor's port instructions on a port at 0x378 over a rig.
class RigInstructions final : public PortInstructions {
public:
    explicit RigInstructions(RigUnderPort& under) : u_(under) {}

    bool permitted = false;

    int permit(std::uint16_t base, int count, bool on) override {
        if (base != kDataRegister || count != 3) u_.protocolErrors.push_back("permission for other ports");
        permitted = on;
        return 0;
    }
    std::uint8_t in(std::uint16_t port) override {
        if (!permitted) u_.protocolErrors.push_back("in without permission");
        const std::uint8_t v = u_.read(port);
        if (port == kDataRegister) u_.lines.read(v);
        return v;
    }
    void out(std::uint16_t port, std::uint8_t value) override {
        if (!permitted) u_.protocolErrors.push_back("out without permission");
        u_.write(port, value);
        if (port == kDataRegister) u_.lines.data(value);
        if (port == kControlRegister) u_.lines.control(value & 0x0F, value & 0x20);
    }

private:
    RigUnderPort& u_;
};

}  // namespace quendra::test
