// The controls of the main window's two panels, at the positions and sizes the operator knows,
// and how they follow the window's size.
#include "app/main_window.h"

#include "app/anchors.h"
#include "app/status_panel.h"
#include "graph/paint_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace quendra {

namespace {

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel positions
// below; a point size would grow with the screen's DPI and overrun controls that are 16 to 21
// pixels high.
QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Hands the widget back with its own type, so a control can be created, placed and stored in a
// member in one expression without a cast. The position counts from the parent's top left corner,
// not from the window's.
template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A label is 16 pixels high and an edit field 21, so a label beside a field goes 2 pixels lower: a
// field at y 56 has its middle at 66.5, its unit label at y 58 has it at 66.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 60) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(arial(12));
    return place(l, x, y, w, 16);
}

// An empty hint leaves the field without a status tip.
QLineEdit* edit(QWidget* parent, const QString& name, const QString& hint, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(arial(12));
    e->setStatusTip(hint);
    return place(e, x, y, w, 21);
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, const QString& hint, int x, int y,
                    int w) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(arial(12));
    c->addItems(items);
    // Has to follow addItems: Qt selects the first entry by itself when entries are added to an
    // empty box, which would undo a -1 set earlier.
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

// The box gets no title of its own; captions are separate labels inside it. Its children are
// placed relative to it, so moving a group takes its controls along.
QGroupBox* group(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    return place(g, x, y, w, h);
}

}  // namespace

// Needs a central widget that already has its height, because the panel and the valve group are
// measured from it here. The five groups are stacked without gaps, each top being the sum of the
// heights above it: 0, 106, 202, 278 and 366. A change to one height therefore shifts every top
// below it, and the 368 in the valve group's height as well. The order of construction is also
// Qt's default tab order, so a control created at another place changes the way the Tab key goes.
void MainWindow::buildLeftPanel() {
    QWidget* client = centralWidget();
    parameterPanel = new QFrame(client);
    parameterPanel->setObjectName(QStringLiteral("Panel1"));
    place(parameterPanel, 0, 0, 201, client->height());

    // Group 1: period, damping, cycle time, zero.
    periodGroup = group(parameterPanel, QStringLiteral("PeriodGroup"), 2, 0, 197, 106);
    periodEdit = edit(periodGroup, QStringLiteral("Edit6"), QStringLiteral("Value of measurement period"), 88, 10, 52);
    periodUnitCombo = pickList(periodGroup, QStringLiteral("ComboBox3"), {QStringLiteral("ms"), QStringLiteral("s")},
                               QStringLiteral("Units of measurement period"), 144, 10, 47);
    dampingEdit = edit(periodGroup, QStringLiteral("Edit7"), QStringLiteral("Value of noise damping"), 88, 33, 52);
    dampingUnitCombo = pickList(periodGroup, QStringLiteral("ComboBox4"),
                                {QStringLiteral("%"), QStringLiteral("ms"), QStringLiteral("s")},
                                QStringLiteral("Units of noise damping"), 144, 33, 47);
    cycleTimeEdit = edit(periodGroup, QStringLiteral("Edit10"), QString(), 88, 56, 52);
    cycleTimeUnitLabel = label(periodGroup, QStringLiteral("Label19"), QStringLiteral("s"), 146, 58, 40);
    zeroEdit = edit(periodGroup, QStringLiteral("Edit8"), QStringLiteral("Moving of zero line"), 88, 79, 52);
    // Blank at first: unlike the cycle time's unit, this one gets no text while the panel is
    // built.
    zeroUnitLabel = label(periodGroup, QStringLiteral("Label11"), QString(), 146, 81, 40);

    // Group 2: the two axes.
    axisGroup = group(parameterPanel, QStringLiteral("AxisGroup"), 2, 106, 197, 96);
    signalMinEdit = edit(axisGroup, QStringLiteral("Edit2"), QStringLiteral("Minimum value on signal axis"), 8, 24, 60);
    signalMaxEdit =
        edit(axisGroup, QStringLiteral("Edit3"), QStringLiteral("Maximum value on signal axis"), 72, 24, 60);
    signalUnitCombo = pickList(axisGroup, QStringLiteral("ComboBox1"),
                               {QStringLiteral("uV"), QStringLiteral("mV"), QStringLiteral("V"), QStringLiteral("kV")},
                               QStringLiteral("Units of signal axis"), 136, 24, 55);
    timeMinEdit = edit(axisGroup, QStringLiteral("Edit4"), QString(), 8, 66, 60);
    timeMaxEdit = edit(axisGroup, QStringLiteral("Edit5"), QString(), 72, 66, 60);
    timeUnitCombo = pickList(axisGroup, QStringLiteral("ComboBox2"),
                             {QStringLiteral("s"), QStringLiteral("min"), QStringLiteral("h")}, QString(), 136, 66, 55);

    // Group 3: electrode current.
    currentGroup = group(parameterPanel, QStringLiteral("CurrentGroup"), 2, 202, 197, 76);
    ShowCurrent = checkBox(currentGroup, QStringLiteral("ShowCurrent"), QStringLiteral("Show"), 130, 7, 60);
    CurrentEdit = edit(currentGroup, QStringLiteral("CurrentEdit"), QString(), 8, 26, 124);
    currentUnitCombo = pickList(
        currentGroup, QStringLiteral("ComboBox5"),
        {QStringLiteral("pA"), QStringLiteral("nA"), QStringLiteral("uA"), QStringLiteral("mA"), QStringLiteral("A")},
        QString(), 136, 26, 55);
    Electrodes = new QSpinBox(currentGroup);
    Electrodes->setObjectName(QStringLiteral("Electrodes"));
    Electrodes->setFont(arial(12));
    // Set before the value because Qt forces a value into the range in force: from here on
    // setValue(1) gives 2 and setValue(5) gives 4.
    Electrodes->setRange(2, 4);
    Electrodes->setValue(2);
    place(Electrodes, 88, 50, 44, 21);

    // Group 4: pump.
    pumpGroup = group(parameterPanel, QStringLiteral("PumpGroup"), 2, 278, 197, 88);
    pumpButton = new QPushButton(QStringLiteral("Pump"), pumpGroup);
    pumpButton->setObjectName(QStringLiteral("Button2"));
    pumpButton->setFont(arial(12));
    pumpButton->setStatusTip(QStringLiteral("Pump direct control window"));
    place(pumpButton, 8, 8, 56, 21);
    UsingPump = checkBox(pumpGroup, QStringLiteral("UsingPump"), QStringLiteral("Using"), 72, 10, 58);
    ShowPump = checkBox(pumpGroup, QStringLiteral("ShowPump"), QStringLiteral("Show"), 134, 10, 58);
    RunPumpIfStop = checkBox(pumpGroup, QStringLiteral("RunPumpIfStop"), QStringLiteral("Run if stop"), 8, 34, 90);
    RunPumpIfPause = checkBox(pumpGroup, QStringLiteral("RunPumpIfPause"), QStringLiteral("Run if pause"), 100, 34, 92);
    PumpEdit = edit(pumpGroup, QStringLiteral("PumpEdit"), QString(), 8, 58, 183);

    // Group 5: valves; the program grows with the window's height.
    valveGroup = group(parameterPanel, QStringLiteral("ValveGroup"), 2, 366, 197, parameterPanel->height() - 368);
    UsingValves = checkBox(valveGroup, QStringLiteral("UsingValves"), QStringLiteral("Using"), 72, 7, 58);
    ShowValves = checkBox(valveGroup, QStringLiteral("ShowValves"), QStringLiteral("Show"), 134, 7, 58);
    valveProgramEdit = new QPlainTextEdit(valveGroup);
    valveProgramEdit->setObjectName(QStringLiteral("Memo2"));
    valveProgramEdit->setFont(arial(11));
    // Without wrapping, one line of the program stays one line on the screen; a long one scrolls
    // sideways instead of looking like two.
    valveProgramEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    valveProgramEdit->setStatusTip(QStringLiteral("Text of the program for valves and pumps"));
    // Measured from the height the group has just been given. In a panel 500 pixels high the group
    // gets 500 - 368 = 132 and this field 132 - 34 = 98; it ends at 28 + 98 = 126, which leaves 6
    // pixels below it.
    place(valveProgramEdit, 8, 28, 181, valveGroup->height() - 34);

    // The captions that never change, beside the controls they name: group, object name, text,
    // position and width (each 16 pixels high).
    const struct {
        // Copied from the member when the table is built, so the table has to stay below the
        // creation of the groups.
        QGroupBox* group;
        const char* name;
        const char* text;
        int x, y, w;
    } captions[] = {
        {periodGroup, "Label3", "Period", 8, 12, 80},
        {periodGroup, "Label4", "Damping", 8, 35, 80},
        {periodGroup, "Label18", "Cycle  time", 8, 58, 80},
        {periodGroup, "Label10", "Potential  zero", 8, 81, 80},
        {axisGroup, "Label1", "Potential axis", 8, 8, 120},
        {axisGroup, "Label2", "Time axis", 8, 50, 120},
        {currentGroup, "Label13", "Electrode current", 8, 8, 110},
        {currentGroup, "Label14", "Electrodes", 8, 53, 80},
        {valveGroup, "Label12", "Valves", 8, 8, 50},
    };
    // No member keeps these labels: each belongs to its group, which deletes it, and its object
    // name is the way to find it again.
    for (const auto& c : captions)
        label(c.group, QString::fromLatin1(c.name), QString::fromLatin1(c.text), c.x, c.y, c.w);
}

// The graph panel starts at 206, 5 pixels right of the parameter panel's edge at 201. Its size is
// fixed here rather than taken from the client area, and the positions inside it are worked out
// for 572 by 484 pixels.
void MainWindow::buildRightPanel() {
    QWidget* client = centralWidget();
    graphPanel = new QFrame(client);
    graphPanel->setObjectName(QStringLiteral("Panel2"));
    place(graphPanel, 206, 8, 572, 484);

    // Makes one cell of the status row. The cells touch each other, each x being the previous x
    // plus its width: 8 + 113 = 121, 121 + 89 = 210, and so on to 437 + 127 = 564, the right edge
    // of the graph frame below. Widening one cell means moving those after it.
    auto status = [this](const QString& name, int x, int w, const QString& hint) {
        auto* p = new StatusPanel(graphPanel);
        p->setObjectName(name);
        p->setFont(arial(12));
        p->setStatusTip(hint);
        return place(p, x, 8, w, 22);
    };
    statusStatePanel = status(QStringLiteral("Panel5"), 8, 113, QStringLiteral("Current status of the program"));
    statusTimePanel = status(QStringLiteral("Panel6"), 121, 89, QStringLiteral("Current value of time axis"));
    statusZeroLinePanel = status(QStringLiteral("Panel7"), 210, 81, QStringLiteral("Current value of signal axis"));
    statusSignalPanel = status(QStringLiteral("Panel8"), 291, 81, QStringLiteral("Number of current point"));
    statusPointPanel = status(QStringLiteral("Panel9"), 372, 65, QStringLiteral("Additional information"));
    runTimePanel = status(QStringLiteral("Panel3"), 437, 127, QString());

    // Created before the graphs, valve boxes and axis labels because they all lie within its area,
    // and Qt stacks later siblings on top. Created after them, it would cover them and take their
    // mouse clicks.
    graphFrameBox = place(new PaintBox(graphPanel), 8, 36, 556, 372);
    graphFrameBox->setObjectName(QStringLiteral("PaintBox1"));
    valveGraphBox = place(new PaintBox(graphPanel), 64, 48, 485, 169);
    valveGraphBox->setObjectName(QStringLiteral("PaintBox3"));
    valveGraphBox->setStatusTip(QStringLiteral("Graphic presentation of valve states during measurement"));
    signalGraphBox = place(new PaintBox(graphPanel), 64, 224, 485, 164);
    signalGraphBox->setObjectName(QStringLiteral("PaintBox2"));
    signalGraphBox->setStatusTip(QStringLiteral("Graphic presentation of the signal"));

    // The index counts from 0, the captions from 1 and the object names from 3: v = 0 gives V1 and
    // CheckBox3 at y 48, v = 11 gives V12 and CheckBox14 at y 202. The last box ends at 216, so
    // twelve rows of 14 pixels just fit beside the valve graph, which spans 48 to 217.
    for (int v = 0; v < 12; ++v) {
        auto* box = new ValveCheckBox(QStringLiteral("V%1").arg(v + 1), graphPanel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(v + 3));
        box->setFont(arial(11));
        box->setStatusTip(QStringLiteral("Valve %1 on/off").arg(v + 1));
        place(box, 14, 48 + 14 * v, 46, 14);
        // An explicit hide keeps the box out of sight when the panel is shown, until something
        // shows the box itself.
        box->hide();
        ValveBoxes[static_cast<std::size_t>(v)] = box;
    }

    // Labels left of the signal graph end at 8 + 52 = 60, 4 pixels before the graph. Those of the
    // time axis are flush with its edges: one starts at 64, the other ends at 429 + 120 = 549.
    auto axisLabel = [this](const QString& name, Qt::Alignment align, int x, int y, int w) {
        auto* l = new QLabel(graphPanel);
        l->setObjectName(name);
        l->setFont(arial(12));
        // setAlignment replaces both directions at once, so the vertical centring has to be given
        // again along with the horizontal side.
        l->setAlignment(align | Qt::AlignVCenter);
        return place(l, x, y, w, 16);
    };
    signalMaxLabel = axisLabel(QStringLiteral("Label5"), Qt::AlignRight, 8, 220, 52);
    signalMinLabel = axisLabel(QStringLiteral("Label6"), Qt::AlignRight, 8, 378, 52);
    timeMinLabel = axisLabel(QStringLiteral("Label7"), Qt::AlignLeft, 64, 390, 120);
    timeMaxLabel = axisLabel(QStringLiteral("Label8"), Qt::AlignRight, 429, 390, 120);
    zeroMarkLabel = axisLabel(QStringLiteral("Label9"), Qt::AlignRight, 8, 300, 52);
    zeroMarkLabel->setText(QStringLiteral("0"));

    infoTextEdit = new QPlainTextEdit(graphPanel);
    infoTextEdit->setObjectName(QStringLiteral("Memo1"));
    infoTextEdit->setFont(arial(11));
    infoTextEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A bar that is always there keeps the width of the text area the same however many lines are
    // entered.
    infoTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    infoTextEdit->setStatusTip(QStringLiteral("Description of the experiment"));
    place(infoTextEdit, 8, 419, 557, 57);
}

// Call this after both panels are built, since it hands over the widgets they create. Each Anchors
// object serves one parent and is given direct children of that parent, so a nested control needs
// the chain of its parents: the client area for the panel, the panel for the valve group, the
// group for the program text.
void MainWindow::layoutPanels() {
    QWidget* client = centralWidget();
    auto* clientAnchors = new Anchors(client);
    clientAnchors->add(parameterPanel, Anchors::Left | Anchors::Top | Anchors::Bottom);
    clientAnchors->add(graphPanel, Anchors::All);
    auto* leftAnchors = new Anchors(parameterPanel);
    // The four groups above have fixed heights and stay at the top, so this one alone is tied to
    // the bottom as well.
    leftAnchors->add(valveGroup, Anchors::Left | Anchors::Top | Anchors::Bottom);
    auto* valveAnchors = new Anchors(valveGroup);
    valveAnchors->add(valveProgramEdit, Anchors::All);
    auto* rightAnchors = new Anchors(graphPanel);
    rightAnchors->add(runTimePanel, Anchors::Left | Anchors::Top | Anchors::Right);
    rightAnchors->add(graphFrameBox, Anchors::All);
    // The graph layout places the two graphs vertically (it knows how many valves are shown).
    rightAnchors->add(valveGraphBox, Anchors::Left | Anchors::Right);
    rightAnchors->add(signalGraphBox, Anchors::Left | Anchors::Right);
    // The labels at the lower end of the graph are tied to the bottom edge, and the right one to
    // the right edge, to stay beside the axis ends they mark.
    rightAnchors->add(signalMinLabel, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(timeMinLabel, Anchors::Left | Anchors::Bottom);
    rightAnchors->add(timeMaxLabel, Anchors::Right | Anchors::Bottom);
    rightAnchors->add(infoTextEdit, Anchors::Left | Anchors::Right | Anchors::Bottom);
}

}  // namespace quendra
