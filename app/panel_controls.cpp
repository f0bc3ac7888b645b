/*
 * Builds the panels' controls and reads the lines of a text control. Each builder makes one widget
 * under the given parent with the object name by which findChild can reach it, and most pass it
 * through place, which sets the geometry and returns the same pointer. The Qt parent owns the
 * widget, and positions count from that parent's corner. A memo comes back without a geometry,
 * which its caller has to set.
 */
#include "app/panel_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "dialogs/named_widgets.h"

namespace quendra::panel {

QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
    QLabel* l = namedLabel(parent, name, text);
    l->setFont(arial(12));
    return place(l, x, y, w, 16);
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& hint, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(arial(12));
    e->setStatusTip(hint);
    return place(e, x, y, w, 21);
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, const QString& hint, int x, int y,
                    int w) {
    // The qualifier is needed: inside this namespace the plain name finds only the function being
    // defined, which hides the outer one.
    QComboBox* c = quendra::pickList(parent, name, items);
    c->setFont(arial(12));
    c->setStatusTip(hint);
    return place(c, x, y, w, 21);
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setFont(arial(12));
    return place(c, x, y, w, 17);
}

QGroupBox* group(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    return place(g, x, y, w, h);
}

QPlainTextEdit* memo(QWidget* parent, const QString& name, const QString& hint) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setFont(arial(11));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Neither the valve program nor the info text holds tabs: Tab moves on to the next control,
    // as it does from every other field, instead of typing a character into the program.
    m->setTabChangesFocus(true);
    m->setStatusTip(hint);
    return m;
}

QStringList textLines(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty()) return {};
    // Takes off a single break only: "a\n\n" still gives "a" and an empty line.
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

}  // namespace quendra::panel
