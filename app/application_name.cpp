#include "app/application_name.h"

#include <QCoreApplication>

namespace quendra {

void nameApplication() { QCoreApplication::setApplicationName(QStringLiteral("Quendra")); }

}  // namespace quendra
