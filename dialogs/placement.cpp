#include "dialogs/placement.h"

#include <QWidget>

namespace quendra {

void place(std::initializer_list<Placement> placements) {
    for (const Placement& p : placements) {
        // The font first: a control sized by its contents measures them in it.
        if (p.font) p.control->setFont(*p.font);
        if (p.width == 0 && p.height == 0) {
            p.control->move(p.x, p.y);
            p.control->adjustSize();
        } else {
            p.control->setGeometry(p.x, p.y, p.width, p.height);
        }
    }
}

QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace quendra
