#pragma once

#include "instrument/module_choice.h"

#include <cstdint>
#include <span>

namespace quendra {

/// One potentiostat/galvanostat board as the instrument drives it. Every board works with the
/// MLX-906 converter (registers 148 to 151); what differs between boards is a row of this table.
struct PotentiostatBoard {
    PotentiostatChoice choice;
    const char* name;  ///< as the Device setup window's Potentiostat list shows it
    /// The board's own register: written, it switches the cell on and off; read, it answers with
    /// one of the identity bytes.
    std::uint8_t switchRegister;
    std::span<const std::uint8_t> identities;
    /// Potential ranges (bounds in volts, falling) and volts per count, one entry per range.
    std::span<const double> potentialRanges;
    std::span<const double> potentialLsb;
    /// Current ranges (bounds in amperes, falling) and amperes per count.
    std::span<const double> currentRanges;
    std::span<const double> currentLsb;
    /// Byte to the switch register that switches the cell on, and off, in `currentRange`.
    std::uint8_t (*onByte)(int currentRange);
    std::uint8_t (*offByte)(int currentRange);
    /// The board takes its current range from the off byte only (its on byte carries none): it is
    /// switched off in the new range before the current code for that range reaches it.
    bool rangeFromOffByte;
};

/// Every board the instrument knows, in the order of the Potentiostat list after "none".
std::span<const PotentiostatBoard> potentiostatBoards();

/// The row of `choice`; nullptr for None and Unchosen.
const PotentiostatBoard* potentiostatBoard(PotentiostatChoice choice);

}  // namespace quendra
