#pragma once

#include <cstdint>

namespace quendra {

class IniFile;

/// The potentiostat board fitted. The numbers are those [Device setup] "Potentiostat" holds.
enum class PotentiostatChoice : int {
    Unchosen = -1,  ///< the settings named no board: its tests fail, its current is still sent
    None = 0,       ///< no potentiostat: its operations do nothing, its test passes
    Krv530 = 1,     ///< "KRV-530, MLX-906"
    Hob371 = 2,     ///< "HOB-371, MLX-906"
};

/// Whether the one model of a module kind (timer, valve controller, pump controller) is fitted.
/// The numbers are those [Device setup] holds.
enum class ModuleFitted : int {
    Unchosen = -1,  ///< the settings named no item: the module counts as fitted
    None = 0,       ///< not fitted: its operations do nothing, its test passes
    Fitted = 1,
};

/// True unless the module is chosen as none.
constexpr bool isFitted(ModuleFitted module) { return module != ModuleFitted::None; }

/// Which module of each kind is fitted. A first start without settings has every module.
struct ModuleChoice {
    PotentiostatChoice potentiostat = PotentiostatChoice::Krv530;
    ModuleFitted timer = ModuleFitted::Fitted;
    ModuleFitted valveController = ModuleFitted::Fitted;
    ModuleFitted pumpController = ModuleFitted::Fitted;

    bool operator==(const ModuleChoice&) const = default;

    /// The four choices in one word (a byte each), so that a thread can take them all at once.
    std::uint32_t packed() const;
    static ModuleChoice unpacked(std::uint32_t word);
};

/// Section [Device setup] of the settings: a missing key or one that is no number gives the module
/// of a first start, a number that names no choice gives Unchosen.
ModuleChoice readModuleChoice(const IniFile& ini);

/// Writes the four choices into [Device setup] (Unchosen as -1); throws SettingsWriteError.
void writeModuleChoice(IniFile& ini, const ModuleChoice& choice);

}  // namespace quendra
