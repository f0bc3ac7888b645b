#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/translations.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The German translation is whole: no text of the interface is left unfinished, and it is the one
// the program installs under a German locale.
TEST(Translations, TheGermanTranslationIsCompleteAndChosenByTheLocale) {
    for (const QString& path : QStringLiteral(QUENDRA_TS_FILES).split(u';')) {
        SCOPED_TRACE(path.toStdString());
        QFile ts(path);
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
        const QByteArray text = ts.readAll();
        EXPECT_FALSE(text.contains("type=\"unfinished\"")) << "texts without translation";
        EXPECT_FALSE(text.contains("type=\"vanished\"") || text.contains("type=\"obsolete\""));
    }
    ASSERT_TRUE(quendra::installTranslations(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(QCoreApplication::translate("quendra::MainActions", "&New"), QStringLiteral("&Neu"));
    // Qt's own texts too (the buttons of its dialogs).
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(QCoreApplication::translate("quendra::MainActions", "&New"), QStringLiteral("&New"));
}

/// Every text the operator reads in `w` that escaped translation: with the pseudo translation in
/// force, a translated text stands between "‹" and "›".
void collectUntranslated(const QString& where, const QString& text, QStringList& out) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    const QString t = text.trimmed();
    if (!t.contains(letter)) return;
    if (!t.contains(u'‹') && !t.contains(u'›')) out << where + QStringLiteral(": \"") + text + u'"';
}

// With a pseudo translation in force every window shows nothing but translated texts: a text
// that does not go through the translation shows as such, by the control it stands on.
TEST(Translations, EveryTextOfTheMenusAndToolbarGoesThroughTheTranslation) {
    QTranslator pseudo;
    ASSERT_TRUE(pseudo.load(QStringLiteral(QUENDRA_PSEUDO_QM)));
    QCoreApplication::installTranslator(&pseudo);
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    QStringList untranslated;
    for (QAction* a : quendra::mainWindow->findChildren<QAction*>()) {
        if (a->isSeparator()) continue;
        const QString name = QStringLiteral("action ") + a->objectName();
        collectUntranslated(name, a->text(), untranslated);
        collectUntranslated(name + QStringLiteral(" tip"), a->toolTip(), untranslated);
        collectUntranslated(name + QStringLiteral(" status tip"), a->statusTip(), untranslated);
    }
    for (QMenu* m : quendra::mainWindow->findChildren<QMenu*>())
        collectUntranslated(QStringLiteral("menu ") + m->objectName(), m->title(), untranslated);
    for (QAbstractButton* b : quendra::mainWindow->findChildren<QAbstractButton*>()) {
        if (!b->parentWidget() || b->parentWidget()->objectName() != QStringLiteral("ToolBar1")) continue;
        collectUntranslated(QStringLiteral("button ") + b->objectName(), b->text(), untranslated);
        collectUntranslated(QStringLiteral("button ") + b->objectName() + QStringLiteral(" tip"), b->toolTip(),
                            untranslated);
    }
    quendra::destroyWindows();
    QCoreApplication::removeTranslator(&pseudo);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
}

}  // namespace
