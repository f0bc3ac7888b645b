#pragma once

// The port's lines as a module on the bus sees them, decoded without the program's bus code: the
// eight data lines (driven by the port, or inputs), the four control lines, and what happens on
// them. Stand-ins of the kernel and of the port instructions feed it every change they make.

#include "tests/instrument/recording_port.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quendra::test {

class LineChecker {
public:
    /// The control lines as the modules decode them: bit 3 low is the address strobe, bit 2 low
    /// the data strobe, which reads when bit 1 is high and writes when it is low.
    static bool addressStrobe(std::uint8_t lines) { return !(lines & 0x08) && (lines & 0x04); }
    static bool readStrobe(std::uint8_t lines) { return (lines & 0x08) && !(lines & 0x04) && (lines & 0x02); }
    static bool writeStrobe(std::uint8_t lines) { return (lines & 0x08) && !(lines & 0x04) && !(lines & 0x02); }
    static bool anyStrobe(std::uint8_t lines) { return (lines & 0x0C) != 0x0C; }

    /// The port drives `value` onto the data lines (or latches it while they are inputs).
    void data(std::uint8_t value) { latch_ = value; }

    /// The control lines become `lines` and the data lines inputs when `input`, in one step.
    void control(std::uint8_t lines, bool input) {
        lines &= 0x0F;
        if (input != input_ && (anyStrobe(lines_) || anyStrobe(lines)))
            violation("data direction switched under a strobe", lines, input);
        if (readStrobe(lines) && !input) violation("read strobe while the port drives the data lines", lines, input);
        // A strobe ends when its line goes back high: the modules latch then.
        if (addressStrobe(lines_) && !addressStrobe(lines)) {
            if (input_) violation("address strobe without the port driving the lines", lines, input);
            address_ = latch_;
            haveAddress_ = true;
        }
        if (writeStrobe(lines_) && !writeStrobe(lines) && haveAddress_) {
            if (input_) violation("write strobe without the port driving the lines", lines, input);
            cycles.push_back({'W', address_, latch_});
        }
        lines_ = lines;
        input_ = input;
        steps.push_back(lines | (input ? 0x20 : 0));
    }
    void direction(bool input) { control(lines_, input); }

    /// The port reads the data lines and sees `value`.
    void read(std::uint8_t value) {
        if (!readStrobe(lines_) || !input_) {
            violation("data read outside a read strobe", lines_, input_);
            return;
        }
        cycles.push_back({'R', address_, value});
    }

    std::vector<BusCycle> cycles;
    std::vector<std::string> violations;
    /// Every state the control lines and the direction went through, as a control value.
    std::vector<std::uint8_t> steps;

private:
    void violation(const char* what, std::uint8_t lines, bool input) {
        if (violations.size() < 20)
            violations.push_back(std::string(what) + " (lines " + std::to_string(lines_) + (input_ ? " in" : " out") +
                                 " -> " + std::to_string(lines) + (input ? " in" : " out") + ", cycle " +
                                 std::to_string(cycles.size()) + ")");
        else
            ++moreViolations_;
    }

    std::uint8_t lines_ = 0x0C;
    bool input_ = false;
    std::uint8_t latch_ = 0;
    std::uint8_t address_ = 0;
    bool haveAddress_ = false;
    std::size_t moreViolations_ = 0;
};

}  // namespace quendra::test
