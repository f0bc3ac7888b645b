#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace quendra {

class RigClock;

/// Parallel-port registers as the program addresses them (a port at base 0x378).
inline constexpr std::uint16_t kDataRegister = 0x378;     ///< 888: bus address, then bus data
inline constexpr std::uint16_t kStatusRegister = 0x379;   ///< 889: not used by the bus cycles
inline constexpr std::uint16_t kControlRegister = 0x37A;  ///< 890: strobes and data direction

/// One way of reaching the parallel-port registers: the simulated rig, a Linux ppdev node, or
/// direct port I/O. The port driver functions (OpenTVicPort ... WritePort) run over one of these.
class PortBackend {
public:
    virtual ~PortBackend() = default;

    /// Opens the back end. On failure returns false and sets `error` to a reason the operator
    /// can act on ("permission denied: join the group lp", ...).
    virtual bool open(QString& error) = 0;
    /// Releases what open took; harmless when not open.
    virtual void close() = 0;
    /// One byte from an I/O port (16-bit address).
    virtual std::uint8_t read(std::uint16_t port) = 0;
    /// One byte to an I/O port.
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
    /// What this back end is, for the operator ("simulated rig", "/dev/parport0 (ppdev)").
    virtual QString description() const = 0;
    /// The clock whose time the bus trace stamps on every access; nullptr means real time.
    virtual RigClock* traceClock() { return nullptr; }
    /// Why the port stopped working after it opened ("/dev/parport0: No such device"), or empty
    /// while it works. The first failure is kept until the next open; reads meanwhile give 0xFF.
    virtual QString failure() const { return {}; }
    /// Why the port cannot read what the modules drive onto the data lines, when the system says
    /// so at open (a port without a bidirectional mode); empty when it can, or cannot tell.
    virtual QString readBackProblem() const { return {}; }
};

/// Installs a back end that OpenTVicPort uses instead of the one named in quendra.ini
/// ([Port driver] "Port"); the "Trace file" key is still honoured. The back end stays installed
/// (and owned here) across opens and closes until replaced; nullptr returns to the settings.
void setPortBackendForTesting(std::unique_ptr<PortBackend> backend);

}  // namespace quendra
