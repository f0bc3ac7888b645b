#include "instrument/module_choice.h"

#include "app/ini_file.h"

#include <QString>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Device setup");

struct Key {
    const char* name;
    int items;  ///< entries of the window's list
    int ModuleChoice::*index;
};

const Key kKeys[] = {
    {"Potentiostat", 3, &ModuleChoice::potentiostat},
    {"Timer", 2, &ModuleChoice::timer},
    {"Valve controller", 2, &ModuleChoice::valveController},
    {"Pump controller", 2, &ModuleChoice::pumpController},
};

}  // namespace

ModuleChoice readModuleChoice(const IniFile& ini) {
    ModuleChoice choice;
    for (const Key& key : kKeys) {
        const int index = ini.readInteger(kSection, QString::fromLatin1(key.name), 1);
        choice.*key.index = index >= 0 && index < key.items ? index : -1;
    }
    return choice;
}

void writeModuleChoice(IniFile& ini, const ModuleChoice& choice) {
    for (const Key& key : kKeys) ini.writeInteger(kSection, QString::fromLatin1(key.name), choice.*key.index);
}

}  // namespace quendra
