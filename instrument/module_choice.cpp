/*
 * Converts the module choice between the struct, the integer keys of the settings section and one
 * 32-bit word. Reading turns an out-of-range number into -1, and the word keeps that as byte 0xFF,
 * so Unchosen survives both saving and packing.
 */
#include "instrument/module_choice.h"

#include "base/ini_file.h"

#include <QString>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Device setup");

/// One key of [Device setup]: its name and the largest number it may hold (0 is always none).
struct Key {
    const char* name;
    int last;
};
// A board numbered above Hob371 needs this limit raised, or its number reads back as Unchosen.
constexpr Key kPotentiostat{"Potentiostat", static_cast<int>(PotentiostatChoice::Hob371)};
constexpr Key kTimer{"Timer", 1};
constexpr Key kValveController{"Valve controller", 1};
constexpr Key kPumpController{"Pump controller", 1};

int readKey(const IniFile& ini, const Key& key) {
    const int number = ini.readInteger(kSection, QString::fromLatin1(key.name), 1);
    // With a last choice of 1, the numbers 0 and 1 pass, while 2 or -5 gives -1.
    return number >= 0 && number <= key.last ? number : -1;
}

template <typename Choice>
void writeKey(IniFile& ini, const Key& key, Choice choice) {
    ini.writeInteger(kSection, QString::fromLatin1(key.name), static_cast<int>(choice));
}

// Narrowing to an unsigned byte keeps the sign bits of -1 out of the neighbouring choices.
std::uint32_t byteOf(int choice) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(choice)); }
// The signed cast turns byte 0xFF back into -1 instead of 255, so choices must lie within -128 to
// 127.
int choiceOf(std::uint32_t word, int shift) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(word >> shift));
}

}  // namespace

// Hob371, no timer, a fitted valve controller and an unchosen pump controller pack to 0xFF010002.
std::uint32_t ModuleChoice::packed() const {
    return byteOf(static_cast<int>(potentiostat)) | byteOf(static_cast<int>(timer)) << 8 |
           byteOf(static_cast<int>(valveController)) << 16 | byteOf(static_cast<int>(pumpController)) << 24;
}

ModuleChoice ModuleChoice::unpacked(std::uint32_t word) {
    return {static_cast<PotentiostatChoice>(choiceOf(word, 0)), static_cast<ModuleFitted>(choiceOf(word, 8)),
            static_cast<ModuleFitted>(choiceOf(word, 16)), static_cast<ModuleFitted>(choiceOf(word, 24))};
}

ModuleChoice readModuleChoice(const IniFile& ini) {
    return {static_cast<PotentiostatChoice>(readKey(ini, kPotentiostat)),
            static_cast<ModuleFitted>(readKey(ini, kTimer)), static_cast<ModuleFitted>(readKey(ini, kValveController)),
            static_cast<ModuleFitted>(readKey(ini, kPumpController))};
}

void writeModuleChoice(IniFile& ini, const ModuleChoice& choice) {
    writeKey(ini, kPotentiostat, choice.potentiostat);
    writeKey(ini, kTimer, choice.timer);
    writeKey(ini, kValveController, choice.valveController);
    writeKey(ini, kPumpController, choice.pumpController);
}

}  // namespace quendra
