#include "units.h"

namespace quendra {

int unitIndex(std::span<const UnitFactor> units, const QString& name) {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (name == QLatin1String(units[i].name)) return static_cast<int>(i);
    return -1;
}

QString selectedUnitName(std::span<const UnitFactor> units, const QString& name, const QString& current) {
    return unitIndex(units, name) >= 0 ? name : current;
}

}  // namespace quendra
