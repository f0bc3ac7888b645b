#pragma once

#include <QLocale>

namespace quendra {

/// Installs the translations of the interface for `locale` (the system's, from LANG or LC_ALL):
/// Qt's own texts (file dialogs, message box buttons) and the program's (built in from
/// data/translations). Where no translation exists for the language, the texts stay English.
/// True when the program's own translation was found.
bool installTranslations(const QLocale& locale = QLocale::system());

}  // namespace quendra
