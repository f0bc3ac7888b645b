#pragma once

#include <cstdint>

/// The port-driver library: open, close, and one byte in or out of a 16-bit I/O port.
extern "C" {
int OpenTVicPort();
void CloseTVicPort();
std::uint8_t ReadPort(std::uint16_t port);
void WritePort(std::uint16_t port, std::uint8_t value);
}

namespace quendra {

/// The wrapper that opens and closes the port driver; there is one, the main window's Port.
class TVicPort {
public:
    TVicPort() = default;
    ~TVicPort();
    TVicPort(const TVicPort&) = delete;
    TVicPort& operator=(const TVicPort&) = delete;

    bool DriverOpen = false;

    bool OpenDriver();
    void CloseDriver();
    static std::uint8_t ReadPort(std::uint16_t port) { return ::ReadPort(port); }
    static void WritePort(std::uint16_t port, std::uint8_t value) { ::WritePort(port, value); }
};

}  // namespace quendra
