#include "app/main_actions.h"

#include "app/run_glyphs.h"

#include "measurement/run_control.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace quendra {

MainActions::MainActions(QMainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("mainActions"));
    buildActions();
    buildToolBar();
    showGlyphs();
    // The glyphs follow the palette: a dark one gets light glyphs.
    window_.installEventFilter(this);
    buildMenus();
    connectEditActions();
}

bool MainActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::PaletteChange) showGlyphs();
    return QObject::eventFilter(watched, event);
}

void MainActions::showGlyphs() {
    const QPalette palette = window_.palette();
    runButton->setIcon(runGlyphIcon(RunGlyph::Run, palette));
    pauseButton->setIcon(runGlyphIcon(RunGlyph::Pause, palette));
    stopButton->setIcon(runGlyphIcon(RunGlyph::Stop, palette));
}

void MainActions::showRunPattern(const RunPattern& pattern) {
    runButton->setEnabled(pattern.run);
    runAction->setEnabled(pattern.run);
    pauseButton->setEnabled(pattern.pause);
    pauseAction->setEnabled(pattern.pause);
    stopButton->setEnabled(pattern.stop);
    stopAction->setEnabled(pattern.stop);
    // Alt+S is the Setup menu's key and the Stop button's. While a measurement can be stopped the
    // key stops it (two owners of one key would make Qt do neither); the menu opens with Alt+S
    // again once it is stopped, and by mouse or F10 meanwhile.
    setupMenu_->setTitle(pattern.stop ? tr("Setup") : tr("&Setup"));
}

void MainActions::showDeviceSetupAvailable(bool available) {
    deviceSetupAction->setEnabled(available);
    const QString tip = available ? QString() : tr("Not while a measurement runs or is paused: stop it first");
    deviceSetupAction->setToolTip(tip);
    deviceSetupAction->setStatusTip(tip);
}

void MainActions::addWorkCommand(QAction* action, const QString& buttonName) {
    workMenu_->addSeparator();
    workMenu_->addAction(action);
    toolBar_->addAction(action);
    toolBar_->widgetForAction(action)->setObjectName(buttonName);
}

void MainActions::buildActions() {
    QStyle* st = window_.style();
    auto action = [this](const QString& name, const QString& caption, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(icon, caption, &window_);
        a->setObjectName(name);
        const int bar = hint.indexOf(u'|');
        a->setToolTip(hint.left(bar));
        a->setStatusTip(hint.mid(bar + 1));
        return a;
    };
    newAction = action(QStringLiteral("FileNew1"), tr("&New"), tr("New|Create a new file"),
                       st->standardIcon(QStyle::SP_FileIcon));
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction = action(QStringLiteral("FileOpen1"), tr("&Open"), tr("Open|Open a file"),
                        st->standardIcon(QStyle::SP_DialogOpenButton));
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = action(QStringLiteral("FileSave1"), tr("&Save"), tr("Save|Save current file"),
                        st->standardIcon(QStyle::SP_DialogSaveButton));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = action(QStringLiteral("FileSaveAs1"), tr("Save &As..."),
                          tr("Save As|Save current file with different name"), QIcon());
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    exitAction = action(QStringLiteral("FileExit1"), tr("E&xit"), tr("Exit|Exit application"), QIcon());
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    cutAction =
        action(QStringLiteral("EditCut1"), tr("Cu&t"), tr("Cut|Cuts the selection and puts it on the Clipboard"),
               QIcon::fromTheme(QStringLiteral("edit-cut"), st->standardIcon(QStyle::SP_DialogDiscardButton)));
    cutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction =
        action(QStringLiteral("EditCopy1"), tr("&Copy"), tr("Copy|Copies the selection and puts it on the Clipboard"),
               QIcon::fromTheme(QStringLiteral("edit-copy"), st->standardIcon(QStyle::SP_FileDialogDetailedView)));
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction =
        action(QStringLiteral("EditPaste1"), tr("&Paste"), tr("Paste|Inserts Clipboard contents"),
               QIcon::fromTheme(QStringLiteral("edit-paste"), st->standardIcon(QStyle::SP_FileDialogContentsView)));
    pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    aboutAction = action(QStringLiteral("HelpAbout1"), tr("&About..."),
                         tr("About|Displays program information, version number, and copyright"), QIcon());
    // The shortcuts of the edit actions must not take the keys from the text controls themselves.
    for (QAction* a : {cutAction, copyAction, pasteAction}) a->setShortcutContext(Qt::WidgetShortcut);
    for (QAction* a : {newAction, openAction, saveAction, saveAsAction, exitAction}) a->setProperty("category", "File");
    for (QAction* a : {cutAction, copyAction, pasteAction}) a->setProperty("category", "Edit");
    aboutAction->setProperty("category", "Help");

    printAction = action(QStringLiteral("Print1"), tr("&Print"),
                         tr("Printing of report from measurements|Printing of report from measurements"),
                         st->standardIcon(QStyle::SP_FileDialogListView));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    viewDataTextAction = action(QStringLiteral("Viewdatatext1"), tr("&View data text"), QString(),
                                st->standardIcon(QStyle::SP_FileDialogInfoView));
    viewDataTextAction->setToolTip(QString());
    runAction = action(QStringLiteral("Run1"), tr("&Run"), QString(), QIcon());
    pauseAction = action(QStringLiteral("Pause1"), tr("&Pause"), QString(), QIcon());
    stopAction = action(QStringLiteral("Stop1"), tr("&Stop"), QString(), QIcon());
    stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    pauseAction->setEnabled(false);
    stopAction->setEnabled(false);
}

void MainActions::buildToolBar() {
    toolBar_ = new QToolBar(&window_);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setFixedHeight(30);
    toolBar_->setIconSize(QSize(16, 16));
    window_.addToolBar(Qt::TopToolBarArea, toolBar_);
    auto toolButton = [this](const QString& name, QAction* a) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        toolBar_->addWidget(b);
        return b;
    };
    toolButton(QStringLiteral("ToolButton9"), newAction);
    toolButton(QStringLiteral("ToolButton1"), openAction);
    toolButton(QStringLiteral("ToolButton2"), saveAction);
    toolBar_->addSeparator();
    toolButton(QStringLiteral("ToolButton4"), cutAction);
    toolButton(QStringLiteral("ToolButton5"), copyAction);
    toolButton(QStringLiteral("ToolButton6"), pasteAction);
    toolBar_->addSeparator();
    printButton = new QToolButton(toolBar_);
    printButton->setObjectName(QStringLiteral("ToolButton8"));
    printButton->setAccessibleName(tr("Print"));
    printButton->setIcon(printAction->icon());
    printButton->setAutoRaise(true);
    printButton->setToolTip(tr("Printing of report from measurements"));
    printButton->setStatusTip(tr("Printing of report from measurements"));
    toolBar_->addWidget(printButton);
    dataTextButton = new QToolButton(toolBar_);
    dataTextButton->setObjectName(QStringLiteral("ToolButton13"));
    dataTextButton->setAccessibleName(tr("View data text"));
    dataTextButton->setIcon(viewDataTextAction->icon());
    dataTextButton->setAutoRaise(true);
    toolBar_->addWidget(dataTextButton);
    toolBar_->addSeparator();
    auto textButton = [this](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        toolBar_->addWidget(b);
        return b;
    };
    runButton = textButton(QStringLiteral("BitBtn1"), tr("&Run"), tr("Start of measurement"));
    toolBar_->addSeparator();
    pauseButton = textButton(QStringLiteral("BitBtn2"), tr("&Pause"), tr("Pause of measurement"));
    pauseButton->setEnabled(false);
    toolBar_->addSeparator();
    stopButton = textButton(QStringLiteral("BitBtn3"), tr("&Stop"), tr("Stop of measurement"));
    stopButton->setEnabled(false);
}

void MainActions::buildMenus() {
    QMenuBar* bar = window_.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [bar](const QString& name, const QString& caption, const QString& hint) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setStatusTip(hint);
        return m;
    };
    auto item = [](QMenu* m, const QString& name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    QMenu* fileMenu = menu(QStringLiteral("File1"), tr("&File"), tr("File related commands"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    printerSetupAction = item(fileMenu, QStringLiteral("Printersetup1"), tr("Printer set&up"));
    fileMenu->addAction(printAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    QMenu* editMenu = menu(QStringLiteral("Edit1"), tr("&Edit"), tr("Edit commands"));
    editMenu->addAction(cutAction);
    editMenu->addAction(copyAction);
    editMenu->addAction(pasteAction);
    editMenu->addSeparator();
    editMenu->addAction(viewDataTextAction);

    workMenu_ = menu(QStringLiteral("Work1"), tr("&Work"), QString());
    workMenu_->addAction(runAction);
    workMenu_->addAction(pauseAction);
    workMenu_->addAction(stopAction);
    workMenu_->addSeparator();
    setZeroLineAction = item(workMenu_, QStringLiteral("Setzeroline1"), tr("Set &zero line"));
    setZeroLineAction->setShortcut(QKeySequence(Qt::Key_F12));

    QMenu* optionsMenu = menu(QStringLiteral("Options1"), tr("&Options"), QString());
    stopAtMaxTimeAction = item(optionsMenu, QStringLiteral("Stopifmaxtime1"), tr("&Stop if max time"));
    changeRangeAction = item(optionsMenu, QStringLiteral("Changerange1"), tr("&Change range during working"));
    detectorOffAction = item(optionsMenu, QStringLiteral("Detectoroff"), tr("&Detector off during Pause"));
    stopOnGapAction = item(optionsMenu, QStringLiteral("Stopongap"), tr("Stop at a &gap"));
    stopOnGapAction->setToolTip(
        tr("End the measurement when the computer holds the acquisition up for "
           "a whole period, instead of leaving missing points"));
    for (QAction* a : {stopAtMaxTimeAction, changeRangeAction, detectorOffAction, stopOnGapAction})
        a->setCheckable(true);

    setupMenu_ = menu(QStringLiteral("Setup1"), tr("&Setup"), QString());
    graphSetupAction = item(setupMenu_, QStringLiteral("Graphsetup1"), tr("&Graph setup"));
    deviceSetupAction = item(setupMenu_, QStringLiteral("Devicetest1"), tr("&Device setup"));
    // The tip of the item says why it is unavailable during a measurement.
    setupMenu_->setToolTipsVisible(true);

    QMenu* helpMenu = menu(QStringLiteral("Help1"), tr("&Help"), tr("Help topics"));
    helpIndexAction = item(helpMenu, QStringLiteral("Helpindex1"), tr("&Help index"));
    helpIndexAction->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addAction(aboutAction);
}

void MainActions::connectEditActions() {
    // Standard edit actions on the focused text control.
    connect(cutAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->cut();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->cut();
    });
    connect(copyAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->copy();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->copy();
    });
    connect(pasteAction, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->paste();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->paste();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditActions(); });
}

void MainActions::followTextControls(const QList<QPlainTextEdit*>& memos) {
    for (QLineEdit* e : window_.findChildren<QLineEdit*>())
        connect(e, &QLineEdit::selectionChanged, this, [this] { updateEditActions(); });
    for (QPlainTextEdit* m : memos) connect(m, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    updateEditActions();
}

void MainActions::updateEditActions() {
    QWidget* w = QApplication::focusWidget();
    bool selection = false;
    bool editable = false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        selection = e->hasSelectedText();
        editable = !e->isReadOnly();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        selection = m->textCursor().hasSelection();
        editable = !m->isReadOnly();
    }
    const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
    cutAction->setEnabled(selection && editable);
    copyAction->setEnabled(selection);
    pasteAction->setEnabled(editable && clipboardText);
}

}  // namespace quendra
