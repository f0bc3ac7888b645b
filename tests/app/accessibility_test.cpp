#include "app/main_window.h"
#include "app/program_windows.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// A screen reader names each control it lands on: every field, list and button of every window
// has a name (its own text, a label that is its buddy, or a name given for it), and a check box
// says what it switches, not just "Show".
TEST(Accessibility, EveryControlOfEveryWindowHasAName) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    QStringList unnamed;
    QSet<QWidget*> seen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (seen.contains(w)) continue;
            seen.insert(w);
            // The parts of a table (its headers and corner) and a list's pop-up are named with it.
            if (qobject_cast<QHeaderView*>(w) || w->inherits("QTableCornerButton") || w->inherits("QComboBoxListView"))
                continue;
            const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                                 qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w);
            if (!control || qobject_cast<QLineEdit*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;  // the parts of a list or spin box are named with it
            if (w->objectName().startsWith(QStringLiteral("qt_"))) continue;
            const QString name = accessibleName(w);
            const bool vague = qobject_cast<QCheckBox*>(w) && name.count(u' ') == 0 && name.size() < 8;
            if (name.trimmed().isEmpty() || vague)
                unnamed << QStringLiteral("%1 %2 (%3): \"%4\"")
                               .arg(w->window()->objectName(), w->objectName(),
                                    QString::fromLatin1(w->metaObject()->className()), name);
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    quendra::destroyWindows();
}

}  // namespace
