#pragma once

#include "instrument/port_backend.h"
#include "instrument/rig_clock.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quendra {

/// The bus trace file: one line per port access, "<seconds since the driver opened, 6 decimals>
/// <W|R> <port, 3 hex digits> <value, 2 hex digits>", for example "0.000123 W 378 74". Lines are
/// appended to the file and buffered; they reach the disk at the latest when the trace finishes.
class BusTrace {
public:
    BusTrace() = default;
    ~BusTrace();
    BusTrace(const BusTrace&) = delete;
    BusTrace& operator=(const BusTrace&) = delete;

    /// Opens the file for appending. `clock` stamps the lines (nullptr: real time); it must
    /// outlive the trace. False with a reason when the file cannot be opened.
    bool start(const QString& fileName, RigClock* clock, QString& error);
    void record(char kind, std::uint16_t port, std::uint8_t value);
    /// Writes what is buffered and closes the file.
    void finish();

private:
    std::FILE* file_ = nullptr;
    RigClock* clock_ = nullptr;
    std::unique_ptr<SteadyClock> ownClock_;
    double origin_ = 0.0;
    std::string buffer_;  ///< lines not yet handed to the file
};

/// A back end whose every access is also written to a bus trace.
class TracedPort final : public PortBackend {
public:
    TracedPort(PortBackend& inner, BusTrace& trace) : inner_(inner), trace_(trace) {}
    bool open(QString& error) override { return inner_.open(error); }
    void close() override { inner_.close(); }
    std::uint8_t read(std::uint16_t port) override {
        const std::uint8_t value = inner_.read(port);
        trace_.record('R', port, value);
        return value;
    }
    void write(std::uint16_t port, std::uint8_t value) override {
        inner_.write(port, value);
        trace_.record('W', port, value);
    }
    QString description() const override { return inner_.description(); }
    RigClock* traceClock() override { return inner_.traceClock(); }
    QString failure() const override { return inner_.failure(); }
    QString readBackProblem() const override { return inner_.readBackProblem(); }

private:
    PortBackend& inner_;
    BusTrace& trace_;
};

}  // namespace quendra
