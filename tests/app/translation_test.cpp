#include "app/about_dialog.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/translations.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTranslator>

#include "analysis/acceptance_dialog.h"
#include "analysis/peaks_window.h"
#include "datafile/data_text_window.h"
#include "graph/graph_colors_dialog.h"
#include "instrument/device_setup_window.h"
#include "instrument/pump_window.h"
#include "measurement/run_control.h"
#include "measurement/stop_messages.h"
#include "report/print_progress_window.h"
#include "report/print_report_dialog.h"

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

/// The controls whose text is data, not a caption of the interface, by object name.
const QSet<QString>& showsData() {
    static const QSet<QString> names{
        // The program's name, the same in every language, and the main window's title that
        // names the file in hand beside it.
        QStringLiteral("ProductName"),
        QStringLiteral("SDIAppForm"),
        // The unit of the cycle time, as the setup stores it.
        QStringLiteral("Label19"),
        QStringLiteral("PageTitle"),
        // The settings files with their paths, as the settings folder has them.
        QStringLiteral("SettingsFiles"),
        // The port driver in use, named as the settings name it.
        QStringLiteral("PortDriver"),
        // The real-time notice names the limits file and the group the system has.
        QStringLiteral("RealTime"),
    };
    return names;
}

/// Every caption of `w` and its children that escaped translation: labels, buttons, check boxes,
/// radio buttons, group titles, tab texts, table headings, tooltips, status tips and the title.
void collectWindowTexts(QWidget* w, QStringList& out) {
    const QString where = w->objectName();
    QList<QWidget*> widgets = w->findChildren<QWidget*>();
    widgets.prepend(w);
    for (QWidget* c : widgets) {
        // A window of its own (the Peaks window beside the main window) is walked by itself.
        if (c->window() != w || showsData().contains(c->objectName())) continue;
        const QString name = where + u'/' + c->objectName();
        if (c->isWindow()) collectUntranslated(name + QStringLiteral(" title"), c->windowTitle(), out);
        collectUntranslated(name + QStringLiteral(" tip"), c->toolTip(), out);
        collectUntranslated(name + QStringLiteral(" status tip"), c->statusTip(), out);
        if (auto* l = qobject_cast<QLabel*>(c)) collectUntranslated(name, l->text(), out);
        // A dialog's standard buttons (OK, Cancel) are Qt's own texts, which Qt's translation
        // translates.
        auto* box = qobject_cast<QDialogButtonBox*>(c->parentWidget());
        auto* b = qobject_cast<QAbstractButton*>(c);
        if (b && !(box && box->standardButton(b) != QDialogButtonBox::NoButton))
            collectUntranslated(name, b->text(), out);
        if (auto* g = qobject_cast<QGroupBox*>(c)) collectUntranslated(name, g->title(), out);
        if (auto* t = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i) {
                collectUntranslated(name + QStringLiteral(" tab"), t->tabText(i), out);
                collectUntranslated(name + QStringLiteral(" tab tip"), t->tabToolTip(i), out);
            }
        if (auto* h = qobject_cast<QHeaderView*>(c); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                collectUntranslated(name + QStringLiteral(" heading"),
                                    h->model()->headerData(i, h->orientation()).toString(), out);
    }
}

/// The windows of the program that are checked caption by caption.
QList<QWidget*> translatedWindows() {
    return {quendra::mainWindow,          quendra::aboutDialog,    quendra::printReportDialog,
            quendra::printProgressWindow, quendra::dataTextWindow, quendra::graphColorsDialog,
            quendra::deviceSetupWindow,   quendra::pumpWindow,     quendra::peaksWindow};
}

// With a pseudo translation in force every window shows nothing but translated texts: a text
// that does not go through the translation shows as such, by the control it stands on.
TEST(Translations, EveryTextOfTheWindowsGoesThroughTheTranslation) {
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
    for (QWidget* w : translatedWindows()) collectWindowTexts(w, untranslated);
    {
        quendra::AcceptanceDialog acceptance(quendra::peaksWindow, quendra::AcceptanceCriteria{}, QString());
        collectWindowTexts(&acceptance, untranslated);
    }
    quendra::destroyWindows();
    QCoreApplication::removeTranslator(&pseudo);
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
}

/// The text of the control `name` of `w` as it shows: a label's, a button's or a group's.
QString captionOf(QWidget* w, const QString& name) {
    QWidget* c = w->objectName() == name ? w : w->findChild<QWidget*>(name);
    if (!c) return QStringLiteral("(no control %1)").arg(name);
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
    return c->windowTitle();
}

// Under the German translation the windows speak German, in the lab's words.
TEST(Translations, TheWindowsShowGermanUnderTheGermanTranslation) {
    QTranslator german;
    ASSERT_TRUE(german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("quendra"), QStringLiteral("_"),
                            QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&german);
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    struct Case {
        QWidget* window;
        const char* control;
        const char* german;
    };
    const Case cases[] = {
        {quendra::mainWindow, "Label3", "Periode"},
        {quendra::mainWindow, "Label4", "Dämpfung"},
        {quendra::mainWindow, "Label18", "Zykluszeit"},
        {quendra::mainWindow, "Label12", "Ventile"},
        {quendra::mainWindow, "Button2", "Pumpe"},
        {quendra::deviceSetupWindow, "Device", "Geräte einrichten"},
        {quendra::deviceSetupWindow, "Label5", "Ventile"},
        {quendra::deviceSetupWindow, "Label7", "Pumpe"},
        {quendra::deviceSetupWindow, "Button1", "&Schließen"},
        {quendra::pumpWindow, "Pump", "Pumpe direkt steuern"},
        {quendra::pumpWindow, "Button6", "Pumpe stoppen"},
        {quendra::pumpWindow, "Button2", "Drehzahl 1"},
        {quendra::graphColorsDialog, "GColor", "Grafikfarben"},
        {quendra::graphColorsDialog, "GroupBox1", "Ventilgrafik"},
        {quendra::graphColorsDialog, "Button4", "Signallinie"},
        {quendra::dataTextWindow, "Viewdata", "Datentext anzeigen"},
        {quendra::dataTextWindow, "CheckBox2", "Zeit"},
        {quendra::dataTextWindow, "CheckBox3", "Strom"},
        {quendra::printReportDialog, "CheckBox5", "Gitter"},
        {quendra::printReportDialog, "Button2", "&Drucken"},
        {quendra::printReportDialog, "Button3", "&Abbrechen"},
        {quendra::aboutDialog, "AboutBox", "Über"},
        {quendra::peaksWindow, "acceptanceButton", "Akzeptan&zkriterien..."},
        {quendra::peaksWindow, "saveResultsButton", "E&rgebnisse speichern..."},
        {quendra::peaksWindow, "marksCheck", "Peaks in der Grafik markieren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(captionOf(c.window, QString::fromLatin1(c.control)).toStdString(), c.german);
    }
    // The core's texts that reach the operator through a window: the run's status and why it ended.
    EXPECT_EQ(quendra::runPattern(quendra::kRunning, false).status.toStdString(), "Messung läuft");
    EXPECT_EQ(quendra::converterStoppedMessage(1.5).toStdString(),
              "Der Wandler antwortet seit 1.5 s nicht mehr; die Messung wurde gestoppt.");
    quendra::destroyWindows();
    QCoreApplication::removeTranslator(&german);
}

}  // namespace
