#include "instrument/potentiostat_boards.h"

#include "instrument/bus.h"
#include "instrument/module_codes.h"

#include <array>

namespace quendra {

namespace {

constexpr std::array<std::uint8_t, 2> kKrvIdentities = {kKrvIdentity, kKrvIdentity + 1};
constexpr std::array<std::uint8_t, 1> kHobIdentities = {kHobIdentity};

const PotentiostatBoard kBoards[] = {
    {PotentiostatChoice::Krv530, "KRV-530, MLX-906", bus::kKrvSwitch, kKrvIdentities, PotentialRanges, PotentialLsb,
     CurrentRanges1, CurrentLsb1, [](int) { return kKrvSwitchOn; }, krvOffByte, true},
    {PotentiostatChoice::Hob371, "HOB-371, MLX-906", bus::kHobRange, kHobIdentities, PotentialRanges, PotentialLsb,
     CurrentRanges2, CurrentLsb2, [](int range) { return static_cast<std::uint8_t>(range); },
     [](int) { return std::uint8_t{0}; }, false},
};

}  // namespace

std::span<const PotentiostatBoard> potentiostatBoards() { return kBoards; }

const PotentiostatBoard* potentiostatBoard(PotentiostatChoice choice) {
    for (const PotentiostatBoard& board : kBoards)
        if (board.choice == choice) return &board;
    return nullptr;
}

}  // namespace quendra
