#include "instrument/bus_trace.h"

#include "base/numbers.h"

#include <cerrno>
#include <cstring>

namespace quendra {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kBufferBytes = 1 << 16;
}  // namespace

BusTrace::~BusTrace() { finish(); }

bool BusTrace::start(const QString& fileName, RigClock* clock, QString& error) {
    finish();
    file_ = std::fopen(fileName.toLocal8Bit().constData(), "ab");
    if (!file_) {
        error = fileName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (clock) {
        clock_ = clock;
    } else {
        ownClock_ = std::make_unique<SteadyClock>();
        clock_ = ownClock_.get();
    }
    origin_ = clock_->now();
    buffer_.clear();
    buffer_.reserve(kBufferBytes + 64);
    return true;
}

void BusTrace::record(char kind, std::uint16_t port, std::uint8_t value) {
    if (!file_) return;
    appendFixed(buffer_, clock_->now() - origin_, 6);
    const char tail[] = {' ',
                         kind,
                         ' ',
                         kHex[(port >> 8) & 0xF],
                         kHex[(port >> 4) & 0xF],
                         kHex[port & 0xF],
                         ' ',
                         kHex[value >> 4],
                         kHex[value & 0xF],
                         '\n'};
    buffer_.append(tail, sizeof tail);
    if (buffer_.size() >= kBufferBytes) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
}

void BusTrace::finish() {
    if (!file_) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
    std::fclose(file_);
    file_ = nullptr;
    clock_ = nullptr;
    ownClock_.reset();
}

}  // namespace quendra
