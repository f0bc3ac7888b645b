/*
 * Turns register reads and writes on the instrument bus into ordered port writes, with both
 * directions sharing one address phase and ending at idle.
 */
#include "instrument/bus.h"

#include "instrument/port_backend.h"
#include "instrument/port_driver.h"
#include "instrument/vicport.h"

namespace quendra {

std::uint8_t DriverPortIo::read(std::uint16_t port) { return ::ReadPort(port); }

void DriverPortIo::write(std::uint16_t port, std::uint8_t value) { ::WritePort(port, value); }

QString DriverPortIo::failure() const { return portDriverFailure(); }

namespace {
void addressPhase(PortIo& io, std::uint8_t address) {
    // The address must be on the data lines before the strobe goes low.
    io.write(kDataRegister, address);
    io.write(kControlRegister, control::kAddressStrobe);
    io.write(kControlRegister, control::kIdle);
}
}  // namespace

void busWrite(PortIo& io, std::uint8_t address, std::uint8_t value) {
    addressPhase(io, address);
    io.write(kDataRegister, value);
    io.write(kControlRegister, control::kWriteStrobe);
    io.write(kControlRegister, control::kIdle);
}

std::uint8_t busRead(PortIo& io, std::uint8_t address) {
    addressPhase(io, address);
    io.write(kControlRegister, control::kReadSelect);
    io.write(kControlRegister, control::kReadStrobe);
    // Read while the strobe is still low, because the module drives the data lines during it;
    // going idle first would end that.
    const std::uint8_t value = io.read(kDataRegister);
    io.write(kControlRegister, control::kIdle);
    return value;
}

}  // namespace quendra
