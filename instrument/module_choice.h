#pragma once

namespace quendra {

class IniFile;

/// Which module of each kind is fitted, as the item indexes of the Device setup window's lists
/// (potentiostat: 0 none, 1 KRV-530, 2 HOB-371; the others: 0 none, 1 fitted). -1 names no item.
struct ModuleChoice {
    int potentiostat = 1;
    int timer = 1;
    int valveController = 1;
    int pumpController = 1;
};

/// Section [Device setup] of the settings: each key's index, 1 when the key is missing or no
/// number, -1 when the number names no item of its list.
ModuleChoice readModuleChoice(const IniFile& ini);

/// Writes the four indexes into [Device setup]; throws SettingsWriteError.
void writeModuleChoice(IniFile& ini, const ModuleChoice& choice);

}  // namespace quendra
