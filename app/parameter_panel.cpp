// The controls of the parameter panel at the positions and sizes the operator knows, and what
// they tell the window.
#include "app/parameter_panel.h"

#include "app/anchors.h"
#include "app/panel_controls.h"
#include "base/numbers.h"
#include "graph/axis_scaling.h"
#include "graph/signal_graph.h"
#include "measurement/run_parameters.h"
#include "measurement/setup_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

namespace quendra {

using panel::checkBox;
using panel::edit;
using panel::group;
using panel::label;
using panel::pickList;
using panel::place;

namespace {

// Selecting by code emits currentIndexChanged but not activated, so setupEdited follows while
// drawingEdited and periodEdited do not.
void selectUnit(QComboBox* list, const QString& name) {
    // Exact text, letter case included; no match leaves the list as it was.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == name) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// A list without a selection gives an empty name, so a setup can hold an empty unit.
QString unitName(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

}  // namespace

// The build calls come first because the caption table, nameControls and connectControls all use
// the pointers they fill.
ParameterPanel::ParameterPanel(QWidget* client) : QFrame(client) {
    setObjectName(QStringLiteral("Panel1"));
    // The height is fixed before the groups are built, as buildValveGroup derives its own height
    // from it.
    place(this, 0, 0, 201, client->height());
    buildTimingGroup();
    buildAxisGroup();
    buildCurrentGroup();
    buildPumpGroup();
    buildValveGroup();

    // The captions that never change, beside the controls they name: group, object name, text,
    // position and width (each 16 pixels high).
    const struct {
        // Copies the group pointer at the moment the table is set up, so a group built later would
        // leave a null parent here.
        QGroupBox* group;
        const char* name;
        const char* text;
        int x, y, w;
    } captions[] = {
        {periodGroup_, "Label3", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Period"), 8, 12, 80},
        {periodGroup_, "Label4", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Damping"), 8, 35, 80},
        {periodGroup_, "Label18", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Cycle  time"), 8, 58, 80},
        {periodGroup_, "Label10", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Potential  zero"), 8, 81, 80},
        {axisGroup_, "Label1", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Potential axis"), 8, 8, 120},
        {axisGroup_, "Label2", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Time axis"), 8, 50, 120},
        {currentGroup_, "Label13", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Electrode current"), 8, 8, 110},
        {currentGroup_, "Label14", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Electrodes"), 8, 53, 80},
        {valveGroup_, "Label12", QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Valves"), 8, 8, 50},
    };
    // The table holds texts only marked for translation; tr() translates them here, when the panel
    // is built.
    for (const auto& c : captions) label(c.group, QString::fromLatin1(c.name), tr(c.text), c.x, c.y, c.w);

    nameControls();
    // Connected last, so values set while building, such as the 2 electrodes, do not come out as
    // the operator's edits.
    connectControls();
}

// Copies the control pointers into a local table, so each control has to exist by now; a control
// added to the panel needs its own entry to get a name.
void ParameterPanel::nameControls() {
    // What a screen reader calls each field: the captions stand beside groups of fields, and a
    // box captioned "Show" or "Using" says what it shows or uses only by where it stands.
    const std::pair<QWidget*, const char*> names[] = {
        {periodEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Measurement period")},
        {periodUnitCombo_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Unit of the measurement period")},
        {dampingEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Damping")},
        {dampingUnitCombo_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Unit of the damping")},
        {cycleTimeEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Cycle time in s")},
        {zeroEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Potential zero")},
        {signalMinEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Potential axis minimum")},
        {signalMaxEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Potential axis maximum")},
        {signalUnitCombo_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Unit of the potential axis")},
        {timeMinEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Time axis minimum")},
        {timeMaxEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Time axis maximum")},
        {timeUnitCombo_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Unit of the time axis")},
        {showCurrentBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Show current")},
        {currentEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Current program")},
        {currentUnitCombo_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Unit of the current")},
        {electrodesSpin_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Electrodes")},
        {usingPumpBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Using pump")},
        {showPumpBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Show pump")},
        {runPumpIfStopBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Run pump if stop")},
        {runPumpIfPauseBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Run pump if pause")},
        {pumpEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Pump program")},
        {usingValvesBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Using valves")},
        {showValvesBox_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Show valves")},
        {valveProgramEdit_, QT_TRANSLATE_NOOP("quendra::ParameterPanel", "Valve program")},
    };
    for (const auto& [control, name] : names) control->setAccessibleName(tr(name));
}

// The five groups stack without gaps, each top being the previous top plus height: 0 + 106 = 106,
// 106 + 96 = 202, 202 + 76 = 278, 278 + 88 = 366. A change of one height moves all the groups
// below it.
void ParameterPanel::buildTimingGroup() {
    periodGroup_ = group(this, QStringLiteral("PeriodGroup"), 2, 0, 197, 106);
    // The object names are more than labels: showSetup and takeSetup find the controls by them,
    // and skip a field whose name matches no control.
    periodEdit_ = edit(periodGroup_, QStringLiteral("Edit6"), tr("Value of measurement period"), 88, 10, 52);
    // The order of the entries matters: periodSeconds passes on the index, 0 for ms and 1 for s,
    // while checkedRunTiming passes on the text.
    periodUnitCombo_ = pickList(periodGroup_, QStringLiteral("ComboBox3"), {QStringLiteral("ms"), QStringLiteral("s")},
                                tr("Units of measurement period"), 144, 10, 47);
    dampingEdit_ = edit(periodGroup_, QStringLiteral("Edit7"), tr("Value of noise damping"), 88, 33, 52);
    // dampingFactor passes on the index, so the order is fixed: 0 is %, 1 is ms and 2 is s.
    dampingUnitCombo_ = pickList(periodGroup_, QStringLiteral("ComboBox4"),
                                 {QStringLiteral("%"), QStringLiteral("ms"), QStringLiteral("s")},
                                 tr("Units of noise damping"), 144, 33, 47);
    cycleTimeEdit_ = edit(periodGroup_, QStringLiteral("Edit10"), QString(), 88, 56, 52);
    cycleTimeUnitLabel_ = label(periodGroup_, QStringLiteral("Label19"), QStringLiteral("s"), 146, 58, 40);
    zeroEdit_ = edit(periodGroup_, QStringLiteral("Edit8"), tr("Moving of zero line"), 88, 79, 52);
    // Empty at first; followSignalUnit copies the signal axis unit into it at each redraw, since
    // the zero is given in that unit.
    zeroUnitLabel_ = label(periodGroup_, QStringLiteral("Label11"), QString(), 146, 81, 40);
}

void ParameterPanel::buildAxisGroup() {
    axisGroup_ = group(this, QStringLiteral("AxisGroup"), 2, 106, 197, 96);
    signalMinEdit_ = edit(axisGroup_, QStringLiteral("Edit2"), tr("Minimum value on signal axis"), 8, 24, 60);
    signalMaxEdit_ = edit(axisGroup_, QStringLiteral("Edit3"), tr("Maximum value on signal axis"), 72, 24, 60);
    // axisTexts hands the selected position to the scaling, not the name, so entries cannot be
    // reordered or inserted here alone. The same holds for the time units below.
    signalUnitCombo_ = pickList(axisGroup_, QStringLiteral("ComboBox1"),
                                {QStringLiteral("uV"), QStringLiteral("mV"), QStringLiteral("V"), QStringLiteral("kV")},
                                tr("Units of signal axis"), 136, 24, 55);
    timeMinEdit_ = edit(axisGroup_, QStringLiteral("Edit4"), QString(), 8, 66, 60);
    timeMaxEdit_ = edit(axisGroup_, QStringLiteral("Edit5"), QString(), 72, 66, 60);
    timeUnitCombo_ =
        pickList(axisGroup_, QStringLiteral("ComboBox2"),
                 {QStringLiteral("s"), QStringLiteral("min"), QStringLiteral("h")}, QString(), 136, 66, 55);
}

void ParameterPanel::buildCurrentGroup() {
    currentGroup_ = group(this, QStringLiteral("CurrentGroup"), 2, 202, 197, 76);
    showCurrentBox_ = checkBox(currentGroup_, QStringLiteral("ShowCurrent"), tr("Show"), 130, 7, 60);
    currentEdit_ = edit(currentGroup_, QStringLiteral("CurrentEdit"), QString(), 8, 26, 124);
    // Nothing in this class reads this unit by its index; takeSetup stores its name.
    currentUnitCombo_ = pickList(
        currentGroup_, QStringLiteral("ComboBox5"),
        {QStringLiteral("pA"), QStringLiteral("nA"), QStringLiteral("uA"), QStringLiteral("mA"), QStringLiteral("A")},
        QString(), 136, 26, 55);
    electrodesSpin_ = new QSpinBox(currentGroup_);
    electrodesSpin_->setObjectName(QStringLiteral("Electrodes"));
    electrodesSpin_->setFont(panel::arial(12));
    // The spin box clamps to this range, so a setup with 7 electrodes shows 4, and takeSetup then
    // reads back 4.
    electrodesSpin_->setRange(2, 4);
    electrodesSpin_->setValue(2);
    place(electrodesSpin_, 88, 50, 44, 21);
}

void ParameterPanel::buildPumpGroup() {
    pumpGroup_ = group(this, QStringLiteral("PumpGroup"), 2, 278, 197, 88);
    pumpButton_ = new QPushButton(tr("Pump"), pumpGroup_);
    pumpButton_->setObjectName(QStringLiteral("Button2"));
    pumpButton_->setFont(panel::arial(12));
    pumpButton_->setStatusTip(tr("Pump direct control window"));
    place(pumpButton_, 8, 8, 56, 21);
    usingPumpBox_ = checkBox(pumpGroup_, QStringLiteral("UsingPump"), tr("Using"), 72, 10, 58);
    showPumpBox_ = checkBox(pumpGroup_, QStringLiteral("ShowPump"), tr("Show"), 134, 10, 58);
    // This box and the next report through setupEdited only: they change no drawing, so they have
    // no drawingEdited connection.
    runPumpIfStopBox_ = checkBox(pumpGroup_, QStringLiteral("RunPumpIfStop"), tr("Run if stop"), 8, 34, 90);
    runPumpIfPauseBox_ = checkBox(pumpGroup_, QStringLiteral("RunPumpIfPause"), tr("Run if pause"), 100, 34, 92);
    pumpEdit_ = edit(pumpGroup_, QStringLiteral("PumpEdit"), QString(), 8, 58, 183);
}

// Takes what height is left under the other groups. For a client 700 pixels high the group gets
// 700 - 368 = 332 and ends at 366 + 332 = 698, 2 pixels above the panel's edge.
void ParameterPanel::buildValveGroup() {
    // The valve program grows with the window's height.
    valveGroup_ = group(this, QStringLiteral("ValveGroup"), 2, 366, 197, height() - 368);
    usingValvesBox_ = checkBox(valveGroup_, QStringLiteral("UsingValves"), tr("Using"), 72, 7, 58);
    showValvesBox_ = checkBox(valveGroup_, QStringLiteral("ShowValves"), tr("Show"), 134, 7, 58);
    valveProgramEdit_ =
        panel::memo(valveGroup_, QStringLiteral("Memo2"), tr("Text of the program for valves and pumps"));
    // With a group 332 pixels high the text gets 298 and ends at 28 + 298 = 326, which leaves 6
    // pixels below it.
    place(valveProgramEdit_, 8, 28, 181, valveGroup_->height() - 34);
}

// Connects in two layers: first the signals for one purpose each (period, drawing, cycle time,
// programs), then setupEdited for every control that belongs to the setup. Qt calls the slots of
// one signal in the order of connection, so that order must stay. A new setup control needs an
// entry in the second layer at least.
void ParameterPanel::connectControls() {
    connect(periodEdit_, &QLineEdit::textChanged, this, &ParameterPanel::periodEdited);
    // activated comes only from the operator's choice, not from a selection by code; textChanged
    // above comes from both.
    connect(periodUnitCombo_, &QComboBox::activated, this, &ParameterPanel::periodEdited);
    // textChanged also follows setText, which is how bounds written by showAxisBounds lead to a
    // redraw.
    for (QLineEdit* e : {dampingEdit_, zeroEdit_, signalMinEdit_, signalMaxEdit_, timeMinEdit_, timeMaxEdit_})
        connect(e, &QLineEdit::textChanged, this, &ParameterPanel::drawingEdited);
    for (QComboBox* c : {dampingUnitCombo_, signalUnitCombo_, timeUnitCombo_})
        connect(c, &QComboBox::activated, this, &ParameterPanel::drawingEdited);
    connect(cycleTimeEdit_, &QLineEdit::textChanged, this, &ParameterPanel::cycleTimeEdited);
    connect(currentEdit_, &QLineEdit::textChanged, this, &ParameterPanel::currentProgramEdited);
    connect(pumpEdit_, &QLineEdit::textChanged, this, &ParameterPanel::pumpProgramEdited);
    for (QCheckBox* c : {showCurrentBox_, showPumpBox_, showValvesBox_})
        connect(c, &QCheckBox::toggled, this, &ParameterPanel::drawingEdited);
    connect(valveProgramEdit_, &QPlainTextEdit::textChanged, this, &ParameterPanel::drawingEdited);
    connect(pumpButton_, &QPushButton::clicked, this, &ParameterPanel::pumpClicked);
    // The zero, the current program and the pump program are not watched, so keys typed there do
    // not come out as keyPressed.
    for (QLineEdit* e :
         {signalMinEdit_, signalMaxEdit_, timeMinEdit_, timeMaxEdit_, periodEdit_, dampingEdit_, cycleTimeEdit_})
        e->installEventFilter(this);

    // After the signals above, so that whoever follows the whole setup sees the handlers' work.
    for (QLineEdit* edit : {periodEdit_, dampingEdit_, cycleTimeEdit_, zeroEdit_, signalMinEdit_, signalMaxEdit_,
                            timeMinEdit_, timeMaxEdit_, currentEdit_, pumpEdit_})
        connect(edit, &QLineEdit::textChanged, this, &ParameterPanel::setupEdited);
    // currentIndexChanged, unlike activated above, also reports selections made by code, so the
    // setup keeps up with showSetup.
    for (QComboBox* list : {periodUnitCombo_, dampingUnitCombo_, signalUnitCombo_, timeUnitCombo_, currentUnitCombo_})
        connect(list, &QComboBox::currentIndexChanged, this, &ParameterPanel::setupEdited);
    for (QCheckBox* box : {showCurrentBox_, usingPumpBox_, showPumpBox_, runPumpIfStopBox_, runPumpIfPauseBox_,
                           usingValvesBox_, showValvesBox_})
        connect(box, &QCheckBox::toggled, this, &ParameterPanel::setupEdited);
    connect(electrodesSpin_, &QSpinBox::valueChanged, this, &ParameterPanel::setupEdited);
    connect(valveProgramEdit_, &QPlainTextEdit::textChanged, this, &ParameterPanel::setupEdited);

    // Two objects, because each control is anchored within its own parent: the group stretches
    // with the panel's bottom edge, and the program text then stretches with the group.
    auto* anchors = new Anchors(this);
    anchors->add(valveGroup_, Anchors::Left | Anchors::Top | Anchors::Bottom);
    auto* valveAnchors = new Anchors(valveGroup_);
    valveAnchors->add(valveProgramEdit_, Anchors::All);
}

// Announces a key before the field handles it. The base class does not consume the event, so the
// key still reaches the field afterwards. The event belongs to Qt and is valid only during the
// call, so a receiver must not keep the pointer or be connected through a queue.
bool ParameterPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched))
        emit keyPressed(static_cast<QKeyEvent*>(event));
    return QFrame::eventFilter(watched, event);
}

// Each control that changes emits its signals at once, so a follower sees setups that are half old
// and half new until the last line has run. MainWindow holds its update back with showingSetup_
// for that reason, and takes the whole setup afterwards.
void ParameterPanel::showSetup(const MeasurementSetup& s) {
    // In the order of the fields, as the settings are read: the cycle time is in force before
    // the current and pump programs are taken up.
    for (const SetupField& f : setupFields()) {
        // Fields without a control are not shown here, and takeSetup leaves them as they are.
        if (!f.control) continue;
        const QString name = QLatin1String(f.control);
        switch (f.kind) {
        // A number is carried as the text typed, without parsing, so an unreadable entry shows
        // again just as it was written.
        case FieldKind::Number:
        case FieldKind::Text:
            if (auto* e = findChild<QLineEdit*>(name)) e->setText(s.*f.text);
            break;
        case FieldKind::Unit:
            // If no entry matches, the previous unit stays selected, and takeSetup then returns
            // that one instead of the name in the setup.
            if (auto* list = findChild<QComboBox*>(name)) selectUnit(list, s.*f.text);
            break;
        case FieldKind::Flag:
            if (auto* box = findChild<QCheckBox*>(name)) box->setChecked(s.*f.flag);
            break;
        case FieldKind::Count:
            if (auto* spin = findChild<QSpinBox*>(name)) spin->setValue(s.*f.count);
            break;
        }
    }
    // A trailing empty line does not survive the round trip: "a" and "" join to "a\n", which
    // textLines reads back as "a" alone.
    valveProgramEdit_->setPlainText(s.valveLines.join(u'\n'));
}

// The reverse of showSetup, driven by the same field table, so the two agree on which control
// holds which member. It overwrites only what a control shows; other members keep the caller's
// values, so pass in a setup that already has them.
void ParameterPanel::takeSetup(MeasurementSetup& s) const {
    for (const SetupField& f : setupFields()) {
        if (!f.control) continue;
        const QString name = QLatin1String(f.control);
        switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Text:
            if (const auto* e = findChild<QLineEdit*>(name)) s.*f.text = e->text();
            break;
        case FieldKind::Unit:
            if (const auto* list = findChild<QComboBox*>(name)) s.*f.text = unitName(list);
            break;
        case FieldKind::Flag:
            if (const auto* box = findChild<QCheckBox*>(name)) s.*f.flag = box->isChecked();
            break;
        case FieldKind::Count:
            if (const auto* spin = findChild<QSpinBox*>(name)) s.*f.count = spin->value();
            break;
        }
    }
    // Uses textLines rather than valveProgramLines: an empty program gives no lines here, and a
    // final line break adds none.
    s.valveLines = panel::textLines(valveProgramEdit_);
}

// The qualifier calls the free function; without it the name would find this member, which takes
// no arguments. The index is -1 while no unit is selected.
double ParameterPanel::periodSeconds() const {
    return quendra::periodSeconds(periodEdit_->text(), periodUnitCombo_->currentIndex());
}

// Checks the texts as they stand and marks both fields on the way, so it is not const. An empty
// problem text means the field is in order.
RunTiming ParameterPanel::checkedRunTiming() {
    const RunTiming timing =
        checkRunTiming(periodEdit_->text(), periodUnitCombo_->currentText(), cycleTimeEdit_->text());
    // The field says what is wrong with it while it is wrong, not only when Run is pressed.
    const auto mark = [](QLineEdit* edit, const QString& problem) {
        // Sets both states, not only the wrong one: an empty problem clears the tool tip, and an
        // empty style sheet gives the field its normal background back.
        edit->setToolTip(problem);
        edit->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
    };
    mark(periodEdit_, timing.periodProblem);
    mark(cycleTimeEdit_, timing.cycleTimeProblem);
    return timing;
}

// With both fields wrong the period gets the focus first. With neither wrong the cycle time would
// get it, so call this only after a check that found a problem.
void ParameterPanel::focusWrongTiming(const RunTiming& timing) {
    (timing.periodProblem.isEmpty() ? cycleTimeEdit_ : periodEdit_)->setFocus();
}

// Takes the period as an argument instead of reading its field, so the caller decides which period
// the damping is worked out for.
double ParameterPanel::dampingFactor(double period) const {
    return quendra::dampingFactor(numberValue(dampingEdit_->text()), dampingUnitCombo_->currentIndex(), period);
}

// Gives the texts untouched and the units as list positions, -1 if nothing is selected. The
// graph's width and height are not known here; MeasurementGraph::applyAxes fills them in before
// scaling.
AxisTexts ParameterPanel::axisTexts() const {
    AxisTexts texts;
    texts.timeMin = timeMinEdit_->text();
    texts.timeMax = timeMaxEdit_->text();
    texts.timeUnit = timeUnitCombo_->currentIndex();
    texts.signalMin = signalMinEdit_->text();
    texts.signalMax = signalMaxEdit_->text();
    texts.signalUnit = signalUnitCombo_->currentIndex();
    texts.zero = zeroEdit_->text();
    return texts;
}

// Each text that differs from the one shown emits drawingEdited and setupEdited, so one call can
// give up to four of each, with partly updated bounds in between. Time comes before signal in the
// arguments; all four are strings, so the compiler does not notice a swapped pair.
void ParameterPanel::showAxisBounds(const QString& timeMin, const QString& timeMax, const QString& signalMin,
                                    const QString& signalMax) {
    timeMinEdit_->setText(timeMin);
    timeMaxEdit_->setText(timeMax);
    signalMinEdit_->setText(signalMin);
    signalMaxEdit_->setText(signalMax);
}

QString ParameterPanel::timeUnitName() const { return timeUnitCombo_->currentText(); }
QString ParameterPanel::signalUnitName() const { return signalUnitCombo_->currentText(); }

// Runs at every redraw, so it writes the label only if the unit has changed.
void ParameterPanel::followSignalUnit() {
    if (zeroUnitLabel_->text() != signalUnitCombo_->currentText())
        zeroUnitLabel_->setText(signalUnitCombo_->currentText());
}

// Acts like typing: a changed text emits drawingEdited and setupEdited.
void ParameterPanel::setZeroText(const QString& text) { zeroEdit_->setText(text); }
QString ParameterPanel::cycleTimeText() const { return cycleTimeEdit_->text(); }
QString ParameterPanel::currentProgramText() const { return currentEdit_->text(); }
QString ParameterPanel::pumpProgramText() const { return pumpEdit_->text(); }
// Keeps every line the text has, unlike takeSetup: an empty program gives one empty line, and
// "a\n" gives "a" and an empty line. Positions in the list therefore match the lines of the text
// control.
QStringList ParameterPanel::valveProgramLines() const { return valveProgramEdit_->toPlainText().split(u'\n'); }
int ParameterPanel::electrodes() const { return electrodesSpin_->value(); }
bool ParameterPanel::showsValves() const { return showValvesBox_->isChecked(); }
bool ParameterPanel::showsPump() const { return showPumpBox_->isChecked(); }
bool ParameterPanel::showsCurrent() const { return showCurrentBox_->isChecked(); }
QString ParameterPanel::zeroUnitText() const { return zeroUnitLabel_->text(); }
QString ParameterPanel::cycleTimeUnitText() const { return cycleTimeUnitLabel_->text(); }

}  // namespace quendra
