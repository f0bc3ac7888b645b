#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QWidget;

namespace quendra {

/// A label showing `text`, named `name` (its Qt object name, by which tests and older notes find
/// it); no name when `name` is empty. The caller places it.
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text = QString());

/// A list of `items` that cannot be typed into, named `name`, with nothing selected until the
/// settings select an entry. The caller places it.
QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items);

}  // namespace quendra
