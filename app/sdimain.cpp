/*
 * Builds the main window (menu, tool bar, parameter panel, graph panel, status bar) and connects
 * it to the measurement run, the journal and the other windows. The constructor works in stages:
 * actions before the menus that use them, widgets before anchors and connections, and the stored
 * settings last, so loading them already fires the change handlers. The first show completes the
 * start-up. Closing asks about unsaved points, stops the run, puts back ranges replaced by zooming
 * and writes the settings. showSetup, setupOfControls and writeSetup go through the same controls,
 * so a new setting has to be added to each.
 */
#include "sdimain.h"

#include "app/about.h"
#include "app/anchors.h"
#include "app/app_icon.h"
#include "app/forms.h"
#include "app/help_location.h"
#include "app/help_window.h"
#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
#include "app/status_panel.h"
#include "datafile/viewdta.h"
#include "graph/colors.h"
#include "graph/paint_box.h"
#include "instrument/devices.h"
#include "instrument/pumps.h"
#include "instrument/vicport.h"
#include "journal/measurement_journal.h"
#include "measurement/measurement_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {


// Section names in the settings file. Setup holds one key for each control; Valves and Info hold
// the text of Memo2 and Memo1 line by line, which is why FormClose writes those two with
// writeTextLines and not through writeSetup.
const QString kSetup = QStringLiteral("Setup");
const QString kValves = QStringLiteral("Valves");
const QString kInfo = QStringLiteral("Info");

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// used throughout both panels. With a point size, a different screen resolution setting could make
// captions outgrow their boxes.
QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Returns the widget with its own type, so a control can be created, placed and assigned to its
// member in one expression. The coordinates are relative to the parent widget, not to the window.
template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 60) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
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

// Adding items to an empty combo box makes Qt select the first one. The index is therefore set
// back to -1, so that a missing or unknown unit in the settings stays visible as an empty choice
// and does not pass for the first unit in the list.
QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, const QString& hint, int x,
                    int y, int w) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(arial(12));
    c->addItems(items);
    c->setCurrentIndex(-1);  // nothing selected until the settings select an entry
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

// With the list uV, mV, V, kV the name "mV" selects index 1, while "MV" matches nothing and keeps
// the present selection: -1 on the first load, the earlier unit on a later one. Selecting from
// code does not emit activated, the signal the unit lists are connected to, so no redraw starts
// from here.
void selectUnit(QComboBox* list, const QString& name) {
    // Exact text, letter case included; no match leaves the list as it was.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == name) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// An unselected list gives an empty string. Handing that to selectUnit later matches no entry, so
// "nothing selected" survives being stored and read back.
QString unitName(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

}  // namespace

// The order of the steps matters. The tool bar step creates the actions that buildMenu inserts,
// the panels take their heights from the central widget, and connectHandlers needs the controls,
// the timers and the run to exist. FormCreate comes last because it fills the controls, and each
// changed text or check box calls the handlers connected just before.
TSDIAppForm::TSDIAppForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("SDIAppForm"));
    setWindowTitle(QStringLiteral("Quendra"));
    setWindowIcon(quendra::appIcon());
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);

    buildToolBarAndActions();
    buildMenu();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    // Gives the client area its design size before the panels are built: 548 less 30 for the tool
    // bar and 19 for the status bar is 499. buildLeftPanel reads this height to size the panel and
    // the valve group, so it has to be set first.
    central->resize(784, 548 - 30 - 19);
    buildLeftPanel();
    buildRightPanel();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusBar->setMinimumWidth(420);
    StatusBar->setSizeGripEnabled(true);
    setStatusBar(StatusBar);

    measurementRun = new quendra::MeasurementRun(this);
    // Setting an interval does not start a timer. Timer1, Timer2 and JournalTimer all leave the
    // constructor stopped, and their slots run once something starts them.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(110);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    // Has to exist before the point observer is installed below, because the observer captures the
    // plain pointer. This member keeps the ownership; the observer has none.
    Journal = std::make_unique<quendra::MeasurementJournal>();
    JournalTimer = new QTimer(this);
    JournalTimer->setObjectName(QStringLiteral("JournalTimer"));
    JournalTimer->setInterval(1000);
    connect(JournalTimer, &QTimer::timeout, this, &TSDIAppForm::JournalTimerTimer);
    // Added as a permanent widget, so temporary messages, such as the status tips shown while the
    // mouse moves over controls, do not cover it. It is hidden explicitly before it is added; the
    // status bar respects that, and the label takes no room until it is shown.
    journalWarningLabel = new QLabel(StatusBar);
    journalWarningLabel->setObjectName(QStringLiteral("journalWarningLabel"));
    journalWarningLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    journalWarningLabel->hide();
    StatusBar->addPermanentWidget(journalWarningLabel);
    // Points reach the journal from the run's worker, so a busy window holds none of them back.
    measurementRun->setPointObserver([journal = Journal.get()](const quendra::StoredPoint& point) {
        journal->appendPoint(static_cast<std::uint32_t>(point.index), point.time, point.value);
    });

    layoutPanels();
    connectHandlers();

    // The client area was laid out for 548 pixels including tool bar and status bar, so the menu
    // bar's height is added on top. Without it, the menu would take its room from the panels and
    // squeeze the anchored controls from the start.
    resize(784, 548 + menuBar()->sizeHint().height());
    setMinimumHeight(508);

    // Comes after connectHandlers, so the settings reach the controls with the handlers already
    // attached.
    FormCreate();
}

TSDIAppForm::~TSDIAppForm() {
    // The base class destructor moves the focus and tears down the edits after this object is
    // gone; nothing of that may reach the handlers of this window any more.
    disconnect(qApp, nullptr, this, nullptr);
    // The application and the clipboard outlive this window, and their signals lead to
    // updateEditActions, which works on the edit actions. The connections are cut here while the
    // object is still whole.
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    // The search is recursive, so it covers the controls nested in the groups as well as the
    // timers and the measurement run. Only connections that end in this window are removed; those
    // between other objects stay.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// Creates the shared actions first and the tool bar second. Buttons come in two kinds: those made
// by toolButton follow their action, while the others are independent buttons with their own click
// connections in connectHandlers and an enabled state that has to be kept in step separately.
void TSDIAppForm::buildToolBarAndActions() {
    auto* st = style();
    auto action = [this](const QString& name, const QString& caption, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(name);
        // A hint has the form "short|long": "New|Create a new file" gives the tool tip "New" and
        // the status tip "Create a new file". Without a bar the index is -1, so left(-1) and
        // mid(0) both return the whole string, and an empty hint gives two empty tips.
        const int bar = hint.indexOf(u'|');
        a->setToolTip(hint.left(bar));
        a->setStatusTip(hint.mid(bar + 1));
        return a;
    };
    FileNew1 = action(QStringLiteral("FileNew1"), QStringLiteral("&New"), QStringLiteral("New|Create a new file"),
                      st->standardIcon(QStyle::SP_FileIcon));
    FileNew1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpen1 = action(QStringLiteral("FileOpen1"), QStringLiteral("&Open"), QStringLiteral("Open|Open a file"),
                       st->standardIcon(QStyle::SP_DialogOpenButton));
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSave1 = action(QStringLiteral("FileSave1"), QStringLiteral("&Save"), QStringLiteral("Save|Save current file"),
                       st->standardIcon(QStyle::SP_DialogSaveButton));
    FileSave1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAs1 = action(QStringLiteral("FileSaveAs1"), QStringLiteral("Save &As..."),
                         QStringLiteral("Save As|Save current file with different name"), QIcon());
    FileExit1 = action(QStringLiteral("FileExit1"), QStringLiteral("E&xit"), QStringLiteral("Exit|Exit application"),
                       QIcon());
    // The cut, copy and paste icons come from the desktop's icon theme where it has them; the
    // standard style icon is the fallback on platforms without such a theme.
    EditCut1 = action(QStringLiteral("EditCut1"), QStringLiteral("Cu&t"),
                      QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                      QIcon::fromTheme(QStringLiteral("edit-cut"), st->standardIcon(QStyle::SP_DialogDiscardButton)));
    EditCut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = action(QStringLiteral("EditCopy1"), QStringLiteral("&Copy"),
                       QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
                       QIcon::fromTheme(QStringLiteral("edit-copy"), st->standardIcon(QStyle::SP_FileDialogDetailedView)));
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = action(QStringLiteral("EditPaste1"), QStringLiteral("&Paste"),
                        QStringLiteral("Paste|Inserts Clipboard contents"),
                        QIcon::fromTheme(QStringLiteral("edit-paste"), st->standardIcon(QStyle::SP_FileDialogContentsView)));
    EditPaste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    HelpAbout1 = action(QStringLiteral("HelpAbout1"), QStringLiteral("&About..."),
                        QStringLiteral("About|Displays program information, version number, and copyright"), QIcon());
    // The shortcuts of the edit actions must not take the keys from the text controls themselves.
    for (QAction* a : {EditCut1, EditCopy1, EditPaste1}) a->setShortcutContext(Qt::WidgetShortcut);
    for (QAction* a : {FileNew1, FileOpen1, FileSave1, FileSaveAs1, FileExit1}) a->setProperty("category", "File");
    for (QAction* a : {EditCut1, EditCopy1, EditPaste1}) a->setProperty("category", "Edit");
    HelpAbout1->setProperty("category", "Help");

    Print1 = action(QStringLiteral("Print1"), QStringLiteral("&Print"),
                    QStringLiteral("Printing of report from measurements|Printing of report from measurements"),
                    st->standardIcon(QStyle::SP_FileDialogListView));
    Viewdatatext1 = action(QStringLiteral("Viewdatatext1"), QStringLiteral("&View data text"), QString(),
                           st->standardIcon(QStyle::SP_FileDialogInfoView));
    Viewdatatext1->setToolTip(QString());
    Run1 = action(QStringLiteral("Run1"), QStringLiteral("&Run"), QString(), QIcon());
    Pause1 = action(QStringLiteral("Pause1"), QStringLiteral("&Pause"), QString(), QIcon());
    Stop1 = action(QStringLiteral("Stop1"), QStringLiteral("&Stop"), QString(), QIcon());
    Stop1->setShortcut(QKeySequence(Qt::Key_Escape));
    // No measurement runs when the window opens, so Pause and Stop start disabled, as do their
    // buttons BitBtn2 and BitBtn3 below. A disabled action does not answer its shortcut either, so
    // Escape does nothing through Stop1 until the action is enabled.
    Pause1->setEnabled(false);
    Stop1->setEnabled(false);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(30);
    ToolBar1->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The default action gives the button its icon, tips and enabled state and is triggered by a
    // click. Disabling EditCut1, for example, greys the menu item and ToolButton4 together, and no
    // extra click connection is needed.
    auto toolButton = [this](const QString& name, QAction* a) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton9 = toolButton(QStringLiteral("ToolButton9"), FileNew1);
    ToolButton1 = toolButton(QStringLiteral("ToolButton1"), FileOpen1);
    ToolButton2 = toolButton(QStringLiteral("ToolButton2"), FileSave1);
    ToolBar1->addSeparator();
    ToolButton4 = toolButton(QStringLiteral("ToolButton4"), EditCut1);
    ToolButton5 = toolButton(QStringLiteral("ToolButton5"), EditCopy1);
    ToolButton6 = toolButton(QStringLiteral("ToolButton6"), EditPaste1);
    ToolBar1->addSeparator();
    // Not tied to Print1 by a default action: the icon is copied once and the click is connected
    // separately. Disabling Print1 therefore leaves this button enabled. ToolButton13 is related
    // to Viewdatatext1 in the same way.
    ToolButton8 = new QToolButton(ToolBar1);
    ToolButton8->setObjectName(QStringLiteral("ToolButton8"));
    ToolButton8->setIcon(Print1->icon());
    ToolButton8->setAutoRaise(true);
    ToolButton8->setToolTip(QStringLiteral("Printing of report from measurements"));
    ToolButton8->setStatusTip(QStringLiteral("Printing of report from measurements"));
    ToolBar1->addWidget(ToolButton8);
    ToolButton13 = new QToolButton(ToolBar1);
    ToolButton13->setObjectName(QStringLiteral("ToolButton13"));
    ToolButton13->setIcon(Viewdatatext1->icon());
    ToolButton13->setAutoRaise(true);
    ToolBar1->addWidget(ToolButton13);
    ToolBar1->addSeparator();
    // Makes the Run, Pause and Stop buttons, which show text beside the icon. They are separate
    // from the menu actions Run1, Pause1 and Stop1, so code that enables or disables one of a pair
    // must do the same for the other.
    auto textButton = [this](const QString& name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        ToolBar1->addWidget(b);
        return b;
    };
    BitBtn1 = textButton(QStringLiteral("BitBtn1"), QStringLiteral("&Run"), QStringLiteral("Start of measurement"),
                         QStyle::SP_MediaPlay);
    ToolBar1->addSeparator();
    BitBtn2 = textButton(QStringLiteral("BitBtn2"), QStringLiteral("&Pause"), QStringLiteral("Pause of measurement"),
                         QStyle::SP_MediaPause);
    BitBtn2->setEnabled(false);
    ToolBar1->addSeparator();
    BitBtn3 = textButton(QStringLiteral("BitBtn3"), QStringLiteral("&Stop"), QStringLiteral("Stop of measurement"),
                         QStyle::SP_MediaStop);
    BitBtn3->setEnabled(false);
}

// Fills the menu bar with the actions made by buildToolBarAndActions, which must have run before,
// and creates the items that have no tool button. Items made here belong to their menu; the shared
// actions belong to the window.
void TSDIAppForm::buildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](const QString& name, const QString& caption, const QString& hint) {
        QMenu* m = MainMenu1->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setStatusTip(hint);
        return m;
    };
    auto item = [this](QMenu* m, const QString& name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    File1 = menu(QStringLiteral("File1"), QStringLiteral("&File"), QStringLiteral("File related commands"));
    File1->addAction(FileNew1);
    File1->addAction(FileOpen1);
    File1->addAction(FileSave1);
    File1->addAction(FileSaveAs1);
    File1->addSeparator();
    Printersetup1 = item(File1, QStringLiteral("Printersetup1"), QStringLiteral("Pri&nter setup"));
    File1->addAction(Print1);
    File1->addSeparator();
    File1->addAction(FileExit1);
    // Second names for the same action objects, not copies: enabling or renaming FileNewItem
    // changes FileNew1 and with it the tool button. The edit and about items below follow the same
    // pattern.
    FileNewItem = FileNew1;
    FileOpenItem = FileOpen1;
    FileSaveItem = FileSave1;
    FileSaveAsItem = FileSaveAs1;
    FileExitItem = FileExit1;

    Edit1 = menu(QStringLiteral("Edit1"), QStringLiteral("&Edit"), QStringLiteral("Edit commands"));
    Edit1->addAction(EditCut1);
    Edit1->addAction(EditCopy1);
    Edit1->addAction(EditPaste1);
    Edit1->addSeparator();
    Edit1->addAction(Viewdatatext1);
    CutItem = EditCut1;
    CopyItem = EditCopy1;
    PasteItem = EditPaste1;

    Work1 = menu(QStringLiteral("Work1"), QStringLiteral("&Work"), QString());
    Work1->addAction(Run1);
    Work1->addAction(Pause1);
    Work1->addAction(Stop1);
    Work1->addSeparator();
    Setzeroline1 = item(Work1, QStringLiteral("Setzeroline1"), QStringLiteral("Set &zero line"));
    Setzeroline1->setShortcut(QKeySequence(Qt::Key_F12));

    Options1 = menu(QStringLiteral("Options1"), QStringLiteral("&Options"), QString());
    Stopifmaxtime1 = item(Options1, QStringLiteral("Stopifmaxtime1"), QStringLiteral("&Stop if max time"));
    Changerange1 = item(Options1, QStringLiteral("Changerange1"), QStringLiteral("&Change range during working"));
    Detectoroff = item(Options1, QStringLiteral("Detectoroff"), QStringLiteral("&Detector off during Pause"));
    // The check marks are themselves the stored state: showSetup sets them and setupOfControls
    // reads them back. Setting them from code does not emit triggered, so loading the settings
    // does not run the click handlers of these three items.
    for (QAction* a : {Stopifmaxtime1, Changerange1, Detectoroff}) a->setCheckable(true);

    Setup1 = menu(QStringLiteral("Setup1"), QStringLiteral("&Setup"), QString());
    Graphsetup1 = item(Setup1, QStringLiteral("Graphsetup1"), QStringLiteral("&Graph setup"));
    Devicetest1 = item(Setup1, QStringLiteral("Devicetest1"), QStringLiteral("&Device setup"));
    // The tip of the item says why it is unavailable during a measurement.
    Setup1->setToolTipsVisible(true);

    Help1 = menu(QStringLiteral("Help1"), QStringLiteral("&Help"), QStringLiteral("Help topics"));
    Helpindex1 = item(Help1, QStringLiteral("Helpindex1"), QStringLiteral("&Help index"));
    Helpindex1->setShortcut(QKeySequence(Qt::Key_F1));
    Help1->addAction(HelpAbout1);
    HelpAboutItem = HelpAbout1;
}

// Stacks five groups at fixed positions, each starting where the previous one ends: 0 + 106 = 106,
// + 96 = 202, + 76 = 278, + 88 = 366. The last takes the remaining height. Changing the height of
// one group means moving those below it and adjusting the 368 used for the valve group.
void TSDIAppForm::buildLeftPanel() {
    QWidget* client = centralWidget();
    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    place(Panel1, 0, 0, 201, client->height());

    // Group 1: period, damping, cycle time, zero.
    PeriodGroup = group(Panel1, QStringLiteral("PeriodGroup"), 2, 0, 197, 106);
    Label3 = label(PeriodGroup, QStringLiteral("Label3"), QStringLiteral("Period"), 8, 12, 80);
    Edit6 = edit(PeriodGroup, QStringLiteral("Edit6"), QStringLiteral("Value of measurement period"), 88, 10, 52);
    // The unit texts are data as well as captions. They are written to the settings as shown and
    // matched letter by letter in selectUnit, so a reworded entry would no longer be found in
    // settings stored earlier.
    ComboBox3 = pickList(PeriodGroup, QStringLiteral("ComboBox3"), {QStringLiteral("ms"), QStringLiteral("s")},
                         QStringLiteral("Units of measurement period"), 144, 10, 47);
    Label4 = label(PeriodGroup, QStringLiteral("Label4"), QStringLiteral("Damping"), 8, 35, 80);
    Edit7 = edit(PeriodGroup, QStringLiteral("Edit7"), QStringLiteral("Value of noise damping"), 88, 33, 52);
    ComboBox4 = pickList(PeriodGroup, QStringLiteral("ComboBox4"),
                         {QStringLiteral("%"), QStringLiteral("ms"), QStringLiteral("s")},
                         QStringLiteral("Units of noise damping"), 144, 33, 47);
    Label18 = label(PeriodGroup, QStringLiteral("Label18"), QStringLiteral("Cycle  time"), 8, 58, 80);
    Edit10 = edit(PeriodGroup, QStringLiteral("Edit10"), QString(), 88, 56, 52);
    Label19 = label(PeriodGroup, QStringLiteral("Label19"), QStringLiteral("s"), 146, 58, 40);
    Label10 = label(PeriodGroup, QStringLiteral("Label10"), QStringLiteral("Potential  zero"), 8, 81, 80);
    Edit8 = edit(PeriodGroup, QStringLiteral("Edit8"), QStringLiteral("Moving of zero line"), 88, 79, 52);
    Label11 = label(PeriodGroup, QStringLiteral("Label11"), QString(), 146, 81, 40);

    // Group 2: the two axes.
    AxisGroup = group(Panel1, QStringLiteral("AxisGroup"), 2, 106, 197, 96);
    Label1 = label(AxisGroup, QStringLiteral("Label1"), QStringLiteral("Potential axis"), 8, 8, 120);
    Edit2 = edit(AxisGroup, QStringLiteral("Edit2"), QStringLiteral("Minimum value on signal axis"), 8, 24, 60);
    Edit3 = edit(AxisGroup, QStringLiteral("Edit3"), QStringLiteral("Maximum value on signal axis"), 72, 24, 60);
    ComboBox1 = pickList(AxisGroup, QStringLiteral("ComboBox1"),
                         {QStringLiteral("uV"), QStringLiteral("mV"), QStringLiteral("V"), QStringLiteral("kV")},
                         QStringLiteral("Units of signal axis"), 136, 24, 55);
    Label2 = label(AxisGroup, QStringLiteral("Label2"), QStringLiteral("Time axis"), 8, 50, 120);
    Edit4 = edit(AxisGroup, QStringLiteral("Edit4"), QString(), 8, 66, 60);
    Edit5 = edit(AxisGroup, QStringLiteral("Edit5"), QString(), 72, 66, 60);
    ComboBox2 = pickList(AxisGroup, QStringLiteral("ComboBox2"),
                         {QStringLiteral("s"), QStringLiteral("min"), QStringLiteral("h")}, QString(), 136, 66, 55);

    // Group 3: electrode current.
    CurrentGroup = group(Panel1, QStringLiteral("CurrentGroup"), 2, 202, 197, 76);
    Label13 = label(CurrentGroup, QStringLiteral("Label13"), QStringLiteral("Electrode current"), 8, 8, 110);
    ShowCurrent = checkBox(CurrentGroup, QStringLiteral("ShowCurrent"), QStringLiteral("Show"), 130, 7, 60);
    CurrentEdit = edit(CurrentGroup, QStringLiteral("CurrentEdit"), QString(), 8, 26, 124);
    ComboBox5 = pickList(CurrentGroup, QStringLiteral("ComboBox5"),
                         {QStringLiteral("pA"), QStringLiteral("nA"), QStringLiteral("uA"), QStringLiteral("mA"),
                          QStringLiteral("A")},
                         QString(), 136, 26, 55);
    Label14 = label(CurrentGroup, QStringLiteral("Label14"), QStringLiteral("Electrodes"), 8, 53, 80);
    Electrodes = new QSpinBox(CurrentGroup);
    Electrodes->setObjectName(QStringLiteral("Electrodes"));
    Electrodes->setFont(arial(12));
    // The spin box clamps values to this range. A stored count of 7 would be shown, and later
    // written back, as 4, and a 0 as 2.
    Electrodes->setRange(2, 4);
    Electrodes->setValue(2);
    place(Electrodes, 88, 50, 44, 21);

    // Group 4: pump.
    PumpGroup = group(Panel1, QStringLiteral("PumpGroup"), 2, 278, 197, 88);
    Button2 = new QPushButton(QStringLiteral("Pump"), PumpGroup);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFont(arial(12));
    Button2->setStatusTip(QStringLiteral("Pump direct control window"));
    place(Button2, 8, 8, 56, 21);
    UsingPump = checkBox(PumpGroup, QStringLiteral("UsingPump"), QStringLiteral("Using"), 72, 10, 58);
    ShowPump = checkBox(PumpGroup, QStringLiteral("ShowPump"), QStringLiteral("Show"), 134, 10, 58);
    RunPumpIfStop = checkBox(PumpGroup, QStringLiteral("RunPumpIfStop"), QStringLiteral("Run if stop"), 8, 34, 90);
    RunPumpIfPause = checkBox(PumpGroup, QStringLiteral("RunPumpIfPause"), QStringLiteral("Run if pause"), 100, 34, 92);
    PumpEdit = edit(PumpGroup, QStringLiteral("PumpEdit"), QString(), 8, 58, 183);

    // Group 5: valves; the program grows with the window's height.
    ValveGroup = group(Panel1, QStringLiteral("ValveGroup"), 2, 366, 197, Panel1->height() - 368);
    Label12 = label(ValveGroup, QStringLiteral("Label12"), QStringLiteral("Valves"), 8, 8, 50);
    UsingValves = checkBox(ValveGroup, QStringLiteral("UsingValves"), QStringLiteral("Using"), 72, 7, 58);
    ShowValves = checkBox(ValveGroup, QStringLiteral("ShowValves"), QStringLiteral("Show"), 134, 7, 58);
    Memo2 = new QPlainTextEdit(ValveGroup);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFont(arial(11));
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setStatusTip(QStringLiteral("Text of the program for valves and pumps"));
    place(Memo2, 8, 28, 181, ValveGroup->height() - 34);
}

// Places the status fields, the graph area, the valve boxes, the axis labels and the description
// memo in Panel2 by fixed coordinates. The parts are aligned by number: both graphs span x 64 to
// 549, and the labels around them are computed from those edges.
void TSDIAppForm::buildRightPanel() {
    QWidget* client = centralWidget();
    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    place(Panel2, 206, 8, 572, 484);

    // The six fields join without gaps: 8 + 113 = 121, + 89 = 210, + 81 = 291, + 81 = 372, + 65 =
    // 437, + 127 = 564. That is also the right edge of PaintBox1 (8 + 556), so widening one field
    // means shifting those after it.
    auto status = [this](const QString& name, int x, int w, const QString& hint) {
        auto* p = new StatusPanel(Panel2);
        p->setObjectName(name);
        p->setFont(arial(12));
        p->setStatusTip(hint);
        return place(p, x, 8, w, 22);
    };
    Panel5 = status(QStringLiteral("Panel5"), 8, 113, QStringLiteral("Current status of the program"));
    Panel6 = status(QStringLiteral("Panel6"), 121, 89, QStringLiteral("Current value of time axis"));
    Panel7 = status(QStringLiteral("Panel7"), 210, 81, QStringLiteral("Current value of signal axis"));
    Panel8 = status(QStringLiteral("Panel8"), 291, 81, QStringLiteral("Number of current point"));
    Panel9 = status(QStringLiteral("Panel9"), 372, 65, QStringLiteral("Additional information"));
    Panel3 = status(QStringLiteral("Panel3"), 437, 127, QString());

    // Created before the other two paint boxes because it covers their area, and a later sibling
    // lies on top of an earlier one. Created last, it would hide both graphs and take their mouse
    // events.
    PaintBox1 = place(new PaintBox(Panel2), 8, 36, 556, 372);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox3 = place(new PaintBox(Panel2), 64, 48, 485, 169);
    PaintBox3->setObjectName(QStringLiteral("PaintBox3"));
    PaintBox3->setStatusTip(QStringLiteral("Graphic presentation of valve states during measurement"));
    PaintBox2 = place(new PaintBox(Panel2), 64, 224, 485, 164);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    PaintBox2->setStatusTip(QStringLiteral("Graphic presentation of the signal"));

    // The index v counts valves from 0, captions count from 1 and object names from 3. So v = 0 is
    // "V1" in CheckBox3 at y 48, and v = 11 is "V12" in CheckBox14 at y 48 + 154 = 202. The column
    // ends at 216, just inside PaintBox3, which ends at 217. The boxes start hidden.
    for (int v = 0; v < 12; ++v) {
        auto* box = new ValveCheckBox(QStringLiteral("V%1").arg(v + 1), Panel2);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(v + 3));
        box->setFont(arial(11));
        box->setStatusTip(QStringLiteral("Valve %1 on/off").arg(v + 1));
        place(box, 14, 48 + 14 * v, 46, 14);
        box->hide();
        ValveBoxes[static_cast<std::size_t>(v)] = box;
    }
    // The named members are further pointers to the boxes in the array, so both routes reach the
    // same widget. The number in the name is the array index plus 3.
    CheckBox3 = ValveBoxes[0];
    CheckBox4 = ValveBoxes[1];
    CheckBox5 = ValveBoxes[2];
    CheckBox6 = ValveBoxes[3];
    CheckBox7 = ValveBoxes[4];
    CheckBox8 = ValveBoxes[5];
    CheckBox9 = ValveBoxes[6];
    CheckBox10 = ValveBoxes[7];
    CheckBox11 = ValveBoxes[8];
    CheckBox12 = ValveBoxes[9];
    CheckBox13 = ValveBoxes[10];
    CheckBox14 = ValveBoxes[11];

    // Right-aligned labels end where the thing they describe begins or ends. Label5, Label6 and
    // Label9 end at x 8 + 52 = 60, four pixels left of the graphs, and Label8 ends at 429 + 120 =
    // 549, the graphs' right edge.
    auto axisLabel = [this](const QString& name, Qt::Alignment align, int x, int y, int w) {
        auto* l = new QLabel(Panel2);
        l->setObjectName(name);
        l->setFont(arial(12));
        l->setAlignment(align | Qt::AlignVCenter);
        return place(l, x, y, w, 16);
    };
    Label5 = axisLabel(QStringLiteral("Label5"), Qt::AlignRight, 8, 220, 52);
    Label6 = axisLabel(QStringLiteral("Label6"), Qt::AlignRight, 8, 378, 52);
    Label7 = axisLabel(QStringLiteral("Label7"), Qt::AlignLeft, 64, 390, 120);
    Label8 = axisLabel(QStringLiteral("Label8"), Qt::AlignRight, 429, 390, 120);
    Label9 = axisLabel(QStringLiteral("Label9"), Qt::AlignRight, 8, 300, 52);
    Label9->setText(QStringLiteral("0"));

    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(arial(11));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStatusTip(QStringLiteral("Description of the experiment"));
    place(Memo1, 8, 419, 557, 57);
}

// Uses one Anchors object for each container, because positions are relative to the direct parent.
// It runs while the widgets have their design geometry, before the constructor resizes the window.
// Label5, Label9 and the valve boxes are not registered, so nothing here moves them.
void TSDIAppForm::layoutPanels() {
    QWidget* client = centralWidget();
    auto* clientAnchors = new Anchors(client);
    clientAnchors->add(Panel1, Anchors::Left | Anchors::Top | Anchors::Bottom);
    clientAnchors->add(Panel2, Anchors::All);
    auto* leftAnchors = new Anchors(Panel1);
    leftAnchors->add(ValveGroup, Anchors::Left | Anchors::Top | Anchors::Bottom);
    auto* valveAnchors = new Anchors(ValveGroup);
    valveAnchors->add(Memo2, Anchors::All);
    auto* rightAnchors = new Anchors(Panel2);
    rightAnchors->add(Panel3, Anchors::Left | Anchors::Top | Anchors::Right);
    rightAnchors->add(PaintBox1, Anchors::All);
    // The graph layout places the two graphs vertically (it knows how many valves are shown).
    rightAnchors->add(PaintBox3, Anchors::Left | Anchors::Right);
    rightAnchors->add(PaintBox2, Anchors::Left | Anchors::Right);
    rightAnchors->add(Label6, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(Label7, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(Label8, Anchors::Right | Anchors::Bottom);
    rightAnchors->add(Memo1, Anchors::Left | Anchors::Right | Anchors::Bottom);
}

// Connects the controls to their slots. Signals sent by code as well as by the operator
// (textChanged, toggled) are used where the graph must follow each change; signals sent by the
// operator alone (triggered, clicked, activated) are used for commands and unit lists.
void TSDIAppForm::connectHandlers() {
    // Toolbar and menu.
    connect(FileNew1, &QAction::triggered, this, &TSDIAppForm::FileNew1Execute);
    connect(FileOpen1, &QAction::triggered, this, &TSDIAppForm::FileOpen1Execute);
    connect(FileSave1, &QAction::triggered, this, &TSDIAppForm::FileSave1Execute);
    // Save As runs the same slot as Save, so a change to FileSave1Execute affects both commands.
    connect(FileSaveAs1, &QAction::triggered, this, &TSDIAppForm::FileSave1Execute);
    connect(FileExit1, &QAction::triggered, this, &TSDIAppForm::FileExit1Execute);
    connect(Printersetup1, &QAction::triggered, this, &TSDIAppForm::Printersetup1Click);
    connect(Print1, &QAction::triggered, this, &TSDIAppForm::Print1Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TSDIAppForm::Print1Click);
    connect(Viewdatatext1, &QAction::triggered, this, &TSDIAppForm::Viewdatatext1Click);
    connect(ToolButton13, &QToolButton::clicked, this, &TSDIAppForm::Viewdatatext1Click);
    connect(BitBtn1, &QToolButton::clicked, this, &TSDIAppForm::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TSDIAppForm::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TSDIAppForm::BitBtn3Click);
    connect(Run1, &QAction::triggered, this, &TSDIAppForm::Run1Click);
    connect(Pause1, &QAction::triggered, this, &TSDIAppForm::Pause1Click);
    connect(Stop1, &QAction::triggered, this, &TSDIAppForm::Stop1Click);
    connect(Setzeroline1, &QAction::triggered, this, &TSDIAppForm::Setzeroline1Click);
    connect(Stopifmaxtime1, &QAction::triggered, this, &TSDIAppForm::Stopifmaxtime1Click);
    connect(Changerange1, &QAction::triggered, this, &TSDIAppForm::Changerange1Click);
    connect(Detectoroff, &QAction::triggered, this, &TSDIAppForm::DetectoroffClick);
    connect(Graphsetup1, &QAction::triggered, this, &TSDIAppForm::Graphsetup1Click);
    connect(Devicetest1, &QAction::triggered, this, &TSDIAppForm::Devicetest1Click);
    connect(Helpindex1, &QAction::triggered, this, &TSDIAppForm::Helpindex1Click);
    connect(HelpAbout1, &QAction::triggered, this, &TSDIAppForm::HelpAbout1Execute);

    // Standard edit actions on the focused text control.
    connect(EditCut1, &QAction::triggered, this, [] {
        // A tool button does not take the focus when clicked, so the text control is still the
        // focused one here. With no focus, or with the focus on another kind of widget, both casts
        // give null and nothing happens. Copy and paste below rely on the same.
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->cut();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->cut();
    });
    connect(EditCopy1, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->copy();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->copy();
    });
    connect(EditPaste1, &QAction::triggered, this, [] {
        QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->paste();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->paste();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditActions(); });
    // The recursive search reaches the line edits inside all the groups, so an edit added to a
    // panel later is covered without being listed here. The two memos need their own loop because
    // they are a different class with a different signal.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::selectionChanged, this, [this] { updateEditActions(); });
    }
    for (QPlainTextEdit* m : {Memo1, Memo2}) {
        connect(m, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    }
    // The connections above react to later changes, so the first state of the three actions has to
    // be set by hand.
    updateEditActions();

    // Parameter panel.
    connect(Edit6, &QLineEdit::textChanged, this, &TSDIAppForm::SetPeriod);
    // activated is sent when the operator picks an entry, not when selectUnit sets one. Changing a
    // unit from code therefore needs an explicit SetPeriod or Redraw afterwards.
    connect(ComboBox3, &QComboBox::activated, this, &TSDIAppForm::SetPeriod);
    for (QLineEdit* e : {Edit7, Edit8, Edit2, Edit3, Edit4, Edit5})
        connect(e, &QLineEdit::textChanged, this, &TSDIAppForm::Redraw);
    for (QComboBox* c : {ComboBox4, ComboBox1, ComboBox2}) connect(c, &QComboBox::activated, this, &TSDIAppForm::Redraw);
    connect(Edit10, &QLineEdit::textChanged, this, &TSDIAppForm::Edit10Change);
    connect(CurrentEdit, &QLineEdit::textChanged, this, &TSDIAppForm::CurrentEditChange);
    connect(PumpEdit, &QLineEdit::textChanged, this, &TSDIAppForm::PumpEditChange);
    for (QCheckBox* c : {ShowCurrent, ShowPump, ShowValves}) connect(c, &QCheckBox::toggled, this, &TSDIAppForm::Redraw);
    connect(Memo2, &QPlainTextEdit::textChanged, this, &TSDIAppForm::Redraw);
    connect(Button2, &QPushButton::clicked, this, &TSDIAppForm::Button2Click);
    // These edits pass their key presses to FormKeyDown before handling them, through eventFilter.
    // Edit8, CurrentEdit and PumpEdit are not in the list, so their keys arrive through
    // keyPressEvent when the edit leaves them unhandled.
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit10}) e->installEventFilter(this);

    // Graph panel.
    connect(Panel7, &StatusPanel::doubleClicked, this, &TSDIAppForm::Panel7DblClick);
    // Painting uses a callback and not a signal. It is set for PaintBox1, the box that lies behind
    // the other two.
    PaintBox1->onPaint = [this] { PaintBox1Paint(); };
    connect(PaintBox1, &PaintBox::mouseReleased, this, &TSDIAppForm::PaintBox2MouseUp);
    connect(PaintBox2, &PaintBox::mousePressed, this, &TSDIAppForm::PaintBox2MouseDown);
    connect(PaintBox2, &PaintBox::mouseMoved, this, &TSDIAppForm::PaintBox2MouseMove);
    connect(PaintBox2, &PaintBox::mouseReleased, this, &TSDIAppForm::PaintBox2MouseUp);
    connect(PaintBox2, &PaintBox::doubleClicked, this, &TSDIAppForm::PaintBox2DblClick);
    // The position in this table is the valve index: entry 0 is connected to ValveBoxes[0], which
    // is CheckBox3, and entry 11 to CheckBox14. Swapping two entries would make a box switch
    // another box's valve.
    void (TSDIAppForm::*valveHandlers[12])() = {
        &TSDIAppForm::CheckBox3MouseUp,  &TSDIAppForm::CheckBox4MouseUp,  &TSDIAppForm::CheckBox5MouseUp,
        &TSDIAppForm::CheckBox6MouseUp,  &TSDIAppForm::CheckBox7MouseUp,  &TSDIAppForm::CheckBox8MouseUp,
        &TSDIAppForm::CheckBox9MouseUp,  &TSDIAppForm::CheckBox10MouseUp, &TSDIAppForm::CheckBox11MouseUp,
        &TSDIAppForm::CheckBox12MouseUp, &TSDIAppForm::CheckBox13MouseUp, &TSDIAppForm::CheckBox14MouseUp};
    for (int v = 0; v < 12; ++v)
        connect(ValveBoxes[static_cast<std::size_t>(v)], &ValveCheckBox::mouseChanged, this, valveHandlers[v]);

    connect(Timer1, &QTimer::timeout, this, &TSDIAppForm::Timer1Timer);
    connectMeasurementRun();
    connect(Timer2, &QTimer::timeout, this, &TSDIAppForm::Timer2Timer);
}

// Cut needs a selection in an editable control, copy just a selection, and paste an editable
// control plus text on the clipboard. A read-only field with selected text therefore offers copy
// alone. When the focus is not on a text control both flags stay false and all three actions are
// disabled.
void TSDIAppForm::updateEditActions() {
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
    // The clipboard is asked for text, so an image without any text counts as empty and leaves
    // Paste disabled.
    const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
    EditCut1->setEnabled(selection && editable);
    EditCopy1->setEnabled(selection);
    EditPaste1->setEnabled(editable && clipboardText);
}

// ---- Start and close -------------------------------------------------------------------------

void TSDIAppForm::readSetup(quendra::IniFile& ini) {
    // Remembered, not applied: the window is still under construction here. FormActivate acts on
    // it at the first show. The key must stay the same as the one in writeSetup.
    StartMaximized = ini.readBool(kSetup, QStringLiteral("Window maximized"), false);
    showSetup(quendra::readMeasurementSetup(ini));
}

// Each text that differs from the present one fires its handler at once, while later controls
// still hold old values. On the first load Edit6 calls SetPeriod before ComboBox3 has a unit, and
// FormActivate calls SetPeriod again when everything is in place. Unit names that match no entry
// leave their list unchanged.
void TSDIAppForm::showSetup(const quendra::MeasurementSetup& s) {
    Edit6->setText(s.period);
    selectUnit(ComboBox3, s.periodUnits);
    Edit7->setText(s.damping);
    selectUnit(ComboBox4, s.dampingUnits);
    Edit10->setText(s.cycleTime);
    Edit8->setText(s.zero);
    Edit2->setText(s.yMin);
    Edit3->setText(s.yMax);
    selectUnit(ComboBox1, s.yUnits);
    Edit4->setText(s.xMin);
    Edit5->setText(s.xMax);
    selectUnit(ComboBox2, s.xUnits);
    ShowCurrent->setChecked(s.showCurrent);
    CurrentEdit->setText(s.current);
    selectUnit(ComboBox5, s.currentUnits);
    UsingPump->setChecked(s.usingPump);
    ShowPump->setChecked(s.showPump);
    RunPumpIfStop->setChecked(s.runPumpIfStop);
    RunPumpIfPause->setChecked(s.runPumpIfPause);
    PumpEdit->setText(s.pump);
    UsingValves->setChecked(s.usingValves);
    ShowValves->setChecked(s.showValves);
    Stopifmaxtime1->setChecked(s.maxTimeStop);
    Changerange1->setChecked(s.changeRange);
    Detectoroff->setChecked(s.detectorOff);
    Electrodes->setValue(s.electrodes);
    // The lines are joined without a final line break, the form that MemoLines splits again: the
    // lines "a" and "b" become "a\nb" and come back as the same two.
    Memo2->setPlainText(s.valveLines.join(u'\n'));
    Memo1->setPlainText(s.infoLines.join(u'\n'));
}

// The counterpart of showSetup. Numbers are taken as the text typed, without parsing or checking,
// so an unfinished or invalid entry is passed on as it stands. An unselected unit becomes an empty
// string.
quendra::MeasurementSetup TSDIAppForm::setupOfControls() const {
    quendra::MeasurementSetup s;
    s.period = Edit6->text();
    s.periodUnits = unitName(ComboBox3);
    s.damping = Edit7->text();
    s.dampingUnits = unitName(ComboBox4);
    s.cycleTime = Edit10->text();
    s.zero = Edit8->text();
    s.yMin = Edit2->text();
    s.yMax = Edit3->text();
    s.yUnits = unitName(ComboBox1);
    s.xMin = Edit4->text();
    s.xMax = Edit5->text();
    s.xUnits = unitName(ComboBox2);
    s.showCurrent = ShowCurrent->isChecked();
    s.current = CurrentEdit->text();
    s.currentUnits = unitName(ComboBox5);
    s.usingPump = UsingPump->isChecked();
    s.showPump = ShowPump->isChecked();
    s.runPumpIfStop = RunPumpIfStop->isChecked();
    s.runPumpIfPause = RunPumpIfPause->isChecked();
    s.pump = PumpEdit->text();
    s.usingValves = UsingValves->isChecked();
    s.showValves = ShowValves->isChecked();
    s.maxTimeStop = Stopifmaxtime1->isChecked();
    s.changeRange = Changerange1->isChecked();
    s.detectorOff = Detectoroff->isChecked();
    s.electrodes = Electrodes->value();
    s.valveLines = MemoLines(Memo2);
    s.infoLines = MemoLines(Memo1);
    return s;
}

// Writes the Setup section alone; FormClose adds the two memo sections to the same open file. The
// ranges are taken from the edits as they are, so FormClose has to undo a zoom first or the zoomed
// range would be stored.
void TSDIAppForm::writeSetup(quendra::IniFile& ini) {
    ini.writeBool(kSetup, QStringLiteral("Window maximized"), isMaximized());
    ini.writeString(kSetup, QStringLiteral("Period"), Edit6->text());
    ini.writeString(kSetup, QStringLiteral("Period units"), unitName(ComboBox3));
    ini.writeString(kSetup, QStringLiteral("Damping"), Edit7->text());
    ini.writeString(kSetup, QStringLiteral("Damping units"), unitName(ComboBox4));
    ini.writeString(kSetup, QStringLiteral("Cycle time"), Edit10->text());
    ini.writeString(kSetup, QStringLiteral("Zero"), Edit8->text());
    ini.writeString(kSetup, QStringLiteral("Y min"), Edit2->text());
    ini.writeString(kSetup, QStringLiteral("Y max"), Edit3->text());
    ini.writeString(kSetup, QStringLiteral("Y units"), unitName(ComboBox1));
    ini.writeString(kSetup, QStringLiteral("X min"), Edit4->text());
    ini.writeString(kSetup, QStringLiteral("X max"), Edit5->text());
    ini.writeString(kSetup, QStringLiteral("X units"), unitName(ComboBox2));
    ini.writeString(kSetup, QStringLiteral("Current"), CurrentEdit->text());
    ini.writeString(kSetup, QStringLiteral("Current units"), unitName(ComboBox5));
    ini.writeBool(kSetup, QStringLiteral("Show current"), ShowCurrent->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Using pump"), UsingPump->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Show pump"), ShowPump->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Run pump if stop"), RunPumpIfStop->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Run pump if pause"), RunPumpIfPause->isChecked());
    ini.writeString(kSetup, QStringLiteral("Pump"), PumpEdit->text());
    ini.writeBool(kSetup, QStringLiteral("Using valves"), UsingValves->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Show valves"), ShowValves->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Max time stop"), Stopifmaxtime1->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Change range"), Changerange1->isChecked());
    ini.writeBool(kSetup, QStringLiteral("Detector off"), Detectoroff->isChecked());
    ini.writeInteger(kSetup, QStringLiteral("Electrodes"), Electrodes->value());
}

// Loads the settings into the controls and then opens the port driver. Handlers fired by the
// loading run while Port is still empty, so they cannot count on the driver.
void TSDIAppForm::FormCreate() {
    IniFileName = quendra::settingsFilePath(QStringLiteral("quendra.ini"));
    quendra::IniFile ini(IniFileName);
    // IniFile points at a local object for as long as the file is open. It is reset to null before
    // the function returns, since the pointer would otherwise refer to an object that no longer
    // exists. FormClose uses it the same way.
    IniFile = &ini;
    // [Setup], then the valve program and the info text, each line as it was written.
    readSetup(ini);
    ini.close();
    IniFile = nullptr;

    Port = std::make_unique<TVicPort>();
    Port->OpenDriver();
}

// Finishes the start-up on the first show and returns at once on later ones, such as after the
// window was hidden. The flag is set before showMaximized, so a show event caused by that call
// does not start the work a second time.
void TSDIAppForm::FormActivate() {
    if (Activated) return;
    Activated = true;
    if (StartMaximized) showMaximized();
    SetPeriod();
    DrawGraph();
    // The record fields are set after SetPeriod and DrawGraph, so whatever those calls left in
    // them is replaced. The program begins stopped, not zoomed, without a cursor or a file name,
    // and with nothing to save.
    Record.Zooming = false;
    Record.Zoomed = false;
    Record.RunState = quendra::kStopped;
    DataSaved = true;
    Record.CursorShown = false;
    DataFileName.clear();
}

// Runs once, from closeEvent. The measurement is stopped first, so the check for unsaved points
// sees the final data; the journal is discarded if there are none and kept otherwise. The settings
// follow, and the port driver is closed last.
void TSDIAppForm::FormClose() {
    BitBtn3Click();
    if (!HasUnsavedPoints()) JournalDiscard();
    // The application closes its remaining windows as it quits; the Pump window's speeds are
    // stored only when the operator closes that window.
    if (Pump) Pump->endWithProgram();
    // While zoomed, the axis edits show the zoomed range and the Record holds the operator's own
    // texts. If X max was 600 and the zoom shows 120, then 600 goes back into Edit5 here and that
    // is what writeSetup stores.
    if (Record.Zoomed) {
        Edit4->setText(Record.SavedXMinText);
        Edit5->setText(Record.SavedXMaxText);
        Edit2->setText(Record.SavedYMinText);
        Edit3->setText(Record.SavedYMaxText);
    }
    // The entries collected below reach the disk when close succeeds. A SettingsWriteError is
    // caught and reported without being passed on, so IniFile is still cleared and the port still
    // closed after a failed write.
    quendra::IniFile ini(IniFileName);
    IniFile = &ini;
    try {
        writeSetup(ini);
        ini.writeTextLines(kValves, MemoLines(Memo2));
        ini.writeTextLines(kInfo, MemoLines(Memo1));
        // All of it reaches the file at once, or none of it does.
        ini.close();
    } catch (const quendra::SettingsWriteError& error) {
        // The program still ends: the operator is told which file could not be written.
        quendra::dialogs().showError(this, error.text());
    }
    IniFile = nullptr;

    // The driver is closed before its object is freed. The test skips both steps when no port
    // object exists.
    if (Port) {
        Port->CloseDriver();
        Port.reset();
    }
}

// The base class handles the event first, so the window is already being shown when FormActivate
// maximizes it and draws the graph.
void TSDIAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormActivate();
}

// If the operator cancels, closing_ stays false and the next attempt asks again. Once closing is
// agreed, the flag is set before FormClose, so a further close event, even one arriving while its
// error message is open, is accepted without repeating the question or the shutdown.
void TSDIAppForm::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The close box, File > Exit and the system's request to close all ask about unsaved points.
        if (!AskDataNotSaved()) {
            event->ignore();
            return;
        }
        closing_ = true;
        FormClose();
    }
    event->accept();
}

// Receives the keys that the focused control did not use, as well as those pressed with the focus
// on the window itself. The base class gets the event afterwards for its standard handling.
void TSDIAppForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event);
    QMainWindow::keyPressEvent(event);
}

// Sees the events of the edits registered in connectHandlers before they do. The base class
// returns false, so the edit still receives the key and typing works as usual; FormKeyDown gets an
// early look and does not replace the edit's handling.
bool TSDIAppForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched))
        FormKeyDown(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

// One final line break ends the last line and does not add an empty one: "a\nb\n" gives "a" and
// "b", while "a\n\n" gives "a" and an empty line. An empty memo gives no lines at all; without
// that early return, split would produce a single empty line.
QStringList TSDIAppForm::MemoLines(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.isEmpty()) return {};
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

// Shows the file name without its folder: "data/run1.dta" gives "Quendra [run1.dta]". An empty
// name brings back the plain title for data that has no file yet.
void TSDIAppForm::SetCaption(const QString& fileName) {
    if (fileName.isEmpty()) {
        setWindowTitle(QStringLiteral("Quendra"));
    } else {
        setWindowTitle(QStringLiteral("Quendra [") + QFileInfo(fileName).fileName() + u']');
    }
}

// ---- Small handlers ----------------------------------------------------------------------------

void TSDIAppForm::HelpAbout1Execute() { quendra::dialogs().execModal(*AboutBox); }

// Looks the viewer up among the window's direct children and creates it if there is none, so no
// pointer is kept that could outlast it. An open viewer is used again, given the help file and
// brought to the front. The window owns it.
void TSDIAppForm::Helpindex1Click() {
    auto* viewer = findChild<THelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) viewer = new THelpViewer(this);
    viewer->openHelpFile(quendra::helpFilePath(quendra::programDirectory()));
    viewer->show();
    viewer->raise();
}

void TSDIAppForm::Devicetest1Click() {
    // Its test stops, resets and restarts the timer, and its controls switch the galvanostat and
    // choose the modules the run drives: none of that may reach a measurement in progress.
    if (Record.RunState != quendra::kStopped) return;
    // The test runs before the dialog opens, and execModal keeps the operator in the dialog until
    // it is closed.
    Device->DeviceTest();
    quendra::dialogs().execModal(*Device);
}

// Makes the menu item agree with the check in Devicetest1Click: anything other than stopped, a
// pause included, disables it. The state comes in as an argument and Record is not read, so the
// caller decides which state is shown. An empty tip clears the explanation once the item is
// available again.
void TSDIAppForm::ShowDeviceSetupAvailable(std::int32_t runState) {
    const bool available = runState == quendra::kStopped;
    Devicetest1->setEnabled(available);
    const QString tip = available ? QString() : QStringLiteral("Not while a measurement runs or is paused: stop it first");
    Devicetest1->setToolTip(tip);
    Devicetest1->setStatusTip(tip);
}

// The graph is redrawn however the dialog was closed, because the result of execModal is not
// examined.
void TSDIAppForm::Graphsetup1Click() {
    quendra::dialogs().execModal(*GColor);
    Redraw();
}

void TSDIAppForm::Viewdatatext1Click() { quendra::dialogs().execModal(*Viewdata); }

// Opened with show and not as a modal dialog, so the pump can be operated while the main window
// stays usable. raise brings the window forward when it is already open behind another one.
void TSDIAppForm::Button2Click() {
    Pump->show();
    Pump->raise();
}

// Takes the zero-based valve index and sends the box's new state to the device, since the check
// mark has already changed when this runs. The index must be 0 to 11: it selects the array element
// and also goes to ValveSet as the valve number, so 0 stands for the box captioned V1.
void TSDIAppForm::ValveCheckBoxMouseUp(int index) {
    Device->ValveSet(static_cast<std::uint8_t>(index), ValveBoxes[static_cast<std::size_t>(index)]->isChecked());
}

// One slot for each box, each passing on the number in its name less 3: CheckBox3 gives 0 and
// CheckBox14 gives 11. The same offset is used for the object names in buildRightPanel.
void TSDIAppForm::CheckBox3MouseUp() { ValveCheckBoxMouseUp(0); }
void TSDIAppForm::CheckBox4MouseUp() { ValveCheckBoxMouseUp(1); }
void TSDIAppForm::CheckBox5MouseUp() { ValveCheckBoxMouseUp(2); }
void TSDIAppForm::CheckBox6MouseUp() { ValveCheckBoxMouseUp(3); }
void TSDIAppForm::CheckBox7MouseUp() { ValveCheckBoxMouseUp(4); }
void TSDIAppForm::CheckBox8MouseUp() { ValveCheckBoxMouseUp(5); }
void TSDIAppForm::CheckBox9MouseUp() { ValveCheckBoxMouseUp(6); }
void TSDIAppForm::CheckBox10MouseUp() { ValveCheckBoxMouseUp(7); }
void TSDIAppForm::CheckBox11MouseUp() { ValveCheckBoxMouseUp(8); }
void TSDIAppForm::CheckBox12MouseUp() { ValveCheckBoxMouseUp(9); }
void TSDIAppForm::CheckBox13MouseUp() { ValveCheckBoxMouseUp(10); }
void TSDIAppForm::CheckBox14MouseUp() { ValveCheckBoxMouseUp(11); }
