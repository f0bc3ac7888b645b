#include "dialogs/named_widgets.h"

#include <QComboBox>
#include <QLabel>

namespace quendra {

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(false);
    c->setCurrentIndex(-1);
    return c;
}

}  // namespace quendra
