#pragma once

#include <cstdint>

/// The port-driver library: open, close, and one byte in or out of a 16-bit I/O port. The program
/// opens and closes the driver through its InstrumentSession (openPort, retryPort, closePort).
extern "C" {
int OpenTVicPort();
void CloseTVicPort();
std::uint8_t ReadPort(std::uint16_t port);
void WritePort(std::uint16_t port, std::uint8_t value);
}
