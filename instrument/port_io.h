#pragma once

#include "instrument/port_backend.h"

#include <cstdint>

namespace quendra {

/// Access to the parallel-port registers as the instrument layer sees it. The program's own
/// implementation goes through the port driver functions; tests put a recording fake here.
class PortIo {
public:
    virtual ~PortIo() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
    /// Why the port stopped working (PortBackend::failure), empty while it works.
    virtual QString failure() const { return {}; }
};

/// PortIo over the port driver library (ReadPort / WritePort of the open driver).
class DriverPortIo final : public PortIo {
public:
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    QString failure() const override;
};

/// PortIo straight onto one back end, bypassing the driver (benchmarks, tools, tests).
class BackendPortIo final : public PortIo {
public:
    explicit BackendPortIo(PortBackend& backend) : backend_(backend) {}
    std::uint8_t read(std::uint16_t port) override { return backend_.read(port); }
    void write(std::uint16_t port, std::uint8_t value) override { backend_.write(port, value); }
    QString failure() const override { return backend_.failure(); }

private:
    PortBackend& backend_;
};

}  // namespace quendra
