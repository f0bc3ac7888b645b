#pragma once

#include "instrument/bus.h"
#include "instrument/port_backend.h"
#include "instrument/port_io.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <vector>

namespace quendra::test {

/// One bus cycle as the modules see it.
struct BusCycle {
    char kind;  ///< 'W' write, 'R' read, '?' a port sequence that is no complete cycle
    std::uint8_t address;
    std::uint8_t value;
    bool operator==(const BusCycle&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BusCycle& c) {
    return out << c.kind << ' ' << int(c.address) << ' ' << int(c.value);
}

/// A port that records every access and answers bus reads from scripted bytes per bus address
/// (the last byte of a script repeats; an address without a script reads 0xFF, an empty bus).
class RecordingPort final : public PortIo {
public:
    struct Access {
        char kind;
        std::uint16_t port;
        std::uint8_t value;
        bool operator==(const Access&) const = default;
    };

    std::vector<Access> log;
    std::map<std::uint8_t, std::deque<std::uint8_t>> replies;

    std::uint8_t read(std::uint16_t port) override {
        std::uint8_t value = 0xFF;
        auto it = replies.find(address_);
        if (it != replies.end() && !it->second.empty()) {
            value = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
        }
        log.push_back({'R', port, value});
        return value;
    }
    void write(std::uint16_t port, std::uint8_t value) override {
        if (port == kDataRegister) data_ = value;
        if (port == kControlRegister && value == control::kAddressStrobe) address_ = data_;
        log.push_back({'W', port, value});
    }

    /// The log as bus cycles: exactly the six writes of a bus write or the eight accesses of a
    /// bus read; anything else shows as a '?' cycle.
    std::vector<BusCycle> cycles() const {
        std::vector<BusCycle> out;
        std::size_t i = 0;
        auto at = [&](std::size_t k, char kind, std::uint16_t port) {
            return k < log.size() && log[k].kind == kind && log[k].port == port;
        };
        auto ctl = [&](std::size_t k, std::uint8_t v) { return at(k, 'W', kControlRegister) && log[k].value == v; };
        while (i < log.size()) {
            const bool addressPhase = at(i, 'W', kDataRegister) && ctl(i + 1, 4) && ctl(i + 2, 12);
            if (addressPhase && at(i + 3, 'W', kDataRegister) && ctl(i + 4, 8) && ctl(i + 5, 12)) {
                out.push_back({'W', log[i].value, log[i + 3].value});
                i += 6;
            } else if (addressPhase && ctl(i + 3, 46) && ctl(i + 4, 42) && at(i + 5, 'R', kDataRegister) &&
                       ctl(i + 6, 12)) {
                out.push_back({'R', log[i].value, log[i + 5].value});
                i += 7;
            } else {
                out.push_back({'?', 0, 0});
                ++i;
            }
        }
        return out;
    }

    void clear() { log.clear(); }

private:
    std::uint8_t data_ = 0;
    std::uint8_t address_ = 0;
};

/// The bus cycles of a port driver trace file ("<time> <W|R> <port hex> <value hex>" lines).
inline std::vector<BusCycle> tracedCycles(const QByteArray& trace) {
    RecordingPort decoded;
    for (const QByteArray& line : trace.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() != 4) continue;
        decoded.log.push_back({f[1][0], static_cast<std::uint16_t>(f[2].toUInt(nullptr, 16)),
                               static_cast<std::uint8_t>(f[3].toUInt(nullptr, 16))});
    }
    return decoded.cycles();
}

inline BusCycle W(int address, int value) {
    return {'W', static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(value)};
}
inline BusCycle R(int address, int value) {
    return {'R', static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(value)};
}

}  // namespace quendra::test
