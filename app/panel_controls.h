// How the main window's panels build their controls: the fonts, and one call for each kind of
// control with its Qt object name, its position and its size.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quendra::panel {

/// Arial at `pixels` pixels: the font of every control of the panels.
QFont arial(int pixels);

/// Gives `widget` its position and size and returns it.
template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

/// A caption, 16 pixels high.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 60);
/// A line edit, 21 pixels high; `hint` shows in the status bar.
QLineEdit* edit(QWidget* parent, const QString& name, const QString& hint, int x, int y, int w);
/// A list of units, 21 pixels high, with nothing selected until the settings select an entry.
QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, const QString& hint, int x, int y,
                    int w);
/// A check box, 17 pixels high.
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w);
/// A frame around a group of controls.
QGroupBox* group(QWidget* parent, const QString& name, int x, int y, int w, int h);
/// A text of several lines in Arial 11 without line wrap; `hint` shows in the status bar.
QPlainTextEdit* memo(QWidget* parent, const QString& name, const QString& hint);

/// The lines of a text control as the operator sees them; a line break at the very end starts no
/// further line.
QStringList textLines(const QPlainTextEdit* memo);

}  // namespace quendra::panel
