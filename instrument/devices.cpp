/*
 * Builds the setup dialog, fills it from the settings files and turns its controls' signals into
 * calls on the instrument object that the window owns. Construction makes the controls first, then
 * starts the index copies that the instrument reads its module choice from, then loads the
 * settings, so the loaded choice reaches those copies through the lists' own signals. While the
 * window is active a half-second timer tests the modules and, with the electrodes on, averages
 * potential readings. Deactivating or hiding the window stops the timer and switches the
 * electrodes off. Calibration edits go straight into the instrument's calibration texts, which
 * done() writes to file.
 */
#include "devices.h"

#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/numbers.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
#include "instrument/module_choice.h"
#include "instrument/module_codes.h"
#include "instrument/port_status.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString kOk = QStringLiteral("OK");
const QString kNotReady = QStringLiteral("not ready");
// Stands in the reading field while the electrodes are off, as distinct from the next text, which
// means that readings were tried and none came.
const QString kNoReading = QStringLiteral("...");
/// The live reading when no conversion of a half-second's readout finished.
const QString kNoConverterReading = QStringLiteral("no reading");

/// The client height the window's controls need; the port-driver line sits below it.
constexpr int kDesignHeight = 217;
// One line of text. showPortDriver() takes this as the least height and grows the line from there.
constexpr int kPortLineHeight = 18;

QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    // Where the design font is missing, a face of the same metrics keeps the texts within the
    // design's places.
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    // The size is in pixels, not points, because the controls sit at fixed pixel positions and
    // text scaled by the screen's dpi would outgrow them.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w, int h) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(false);
    c->setGeometry(x, y, w, h);
    // Qt selects the first item when items are added to an empty list. Clearing that keeps "none"
    // or a first range from looking like a stored choice before FormCreate() has read one.
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit* edit(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, h);
    return e;
}

QWidget* page(QWidget* parent, const QString& name) {
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    // The three pages share this rectangle inside the frame, so no more than one of them may be
    // visible at a time.
    p->setGeometry(16, 38, 281, 113);  // 8,30 on the tab strip at 8,8
    return p;
}

/// Selects a stored index; one outside the list leaves the list without a selection.
void selectIndex(QComboBox* list, int index) { list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1); }

}  // namespace

// ---------------------------------------------------------------- module selection

// The measurement's worker thread reads the selection while it runs: it reads these copies, which
// follow the lists, never the lists themselves.
void TDevice::Selection::follow(QComboBox* list, std::atomic<int>& index) {
    // The starting index is copied first, since the signal reports later changes alone. The lambda
    // holds a reference, so it writes into the Selection's own atomic, and a list that loses its
    // selection comes through as -1.
    index = list->currentIndex();
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [&index](int i) { index = i; });
}

// Needs the lists to exist, so it runs after buildControls(). Without a current units list the
// unit index keeps its initial value of 2.
void TDevice::Selection::followLists(TDevice& w) {
    follow(w.ComboBox1, potentiostat_);
    follow(w.ComboBox2, timer_);
    follow(w.ComboBox3, valveController_);
    follow(w.ComboBox4, pumpController_);
    if (w.currentUnits_) follow(w.currentUnits_, currentUnit_);
}

// ---------------------------------------------------------------- construction

TDevice::TDevice(QWidget* parent, QSpinBox* electrodes, QComboBox* currentUnits)
    : QDialog(parent), electrodes_(electrodes), currentUnits_(currentUnits),
      instrument_(io_, selection_) {
    setObjectName(QStringLiteral("Device"));
    setWindowTitle(QStringLiteral("Device setup"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(313, kDesignHeight + kPortLineHeight);
    buildControls();
    // Comes before FormCreate() because that ends in a GalvanostatOff() call, and the instrument
    // should find the stored module choice by then, not the initial -1.
    selection_.followLists(*this);
    FormCreate();
}

TDevice::~TDevice() = default;

// Makes the controls at fixed places and connects them last, so that setting their first states,
// such as checking "Off", runs no handler while the instrument has no calibration loaded.
void TDevice::buildControls() {
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->addTab(QStringLiteral("Device test"));
    TabControl1->addTab(QStringLiteral("Potential calibration"));
    TabControl1->addTab(QStringLiteral("Current calibration"));
    TabControl1->setExpanding(false);
    TabControl1->setUsesScrollButtons(false);
    // Narrow tabs, so that all three captions fit the window's width as designed.
    TabControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 6px; margin-right: 1px; border: 1px solid palette(mid);"
        " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
        " background: palette(button); }"
        "QTabBar::tab:selected { background: palette(window); margin-top: 0px; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    TabControl1->setGeometry(8, 8, 297, 22);
    auto* frame = new QFrame(this);  // the tab strip's page area
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setForegroundRole(QPalette::Mid);
    frame->setGeometry(8, 29, 297, 132);
    // The frame begins at y = 29 and the tab strip covers 8 to 29, so they share one row of
    // pixels. Lowering the frame leaves the tabs drawn over its top edge.
    frame->lower();

    Panel1 = page(this, QStringLiteral("Panel1"));
    Label1 = label(Panel1, QStringLiteral("Label1"), QStringLiteral("Potentiostat"), 8, 16);
    ComboBox1 = pickList(Panel1, QStringLiteral("ComboBox1"),
                         {QStringLiteral("none"), QStringLiteral("KRV-530, MLX-906"), QStringLiteral("HOB-371, MLX-906")},
                         88, 12, 129, 21);
    Label2 = label(Panel1, QStringLiteral("Label2"), QString(), 224, 16);
    Label3 = label(Panel1, QStringLiteral("Label3"), QStringLiteral("Timer"), 8, 40);
    ComboBox2 = pickList(Panel1, QStringLiteral("ComboBox2"), {QStringLiteral("none"), QStringLiteral("RZ418")}, 88,
                         36, 129, 21);
    Label4 = label(Panel1, QStringLiteral("Label4"), QString(), 224, 40);
    Label5 = label(Panel1, QStringLiteral("Label5"), QStringLiteral("Valve controller"), 8, 64);
    ComboBox3 = pickList(Panel1, QStringLiteral("ComboBox3"), {QStringLiteral("none"), QStringLiteral("WEC-650")}, 88,
                         60, 129, 21);
    Label6 = label(Panel1, QStringLiteral("Label6"), QString(), 224, 64);
    Label7 = label(Panel1, QStringLiteral("Label7"), QStringLiteral("Pump controller"), 8, 88);
    ComboBox4 = pickList(Panel1, QStringLiteral("ComboBox4"), {QStringLiteral("none"), QStringLiteral("LUD-74")}, 88,
                         84, 129, 21);
    Label8 = label(Panel1, QStringLiteral("Label8"), QString(), 224, 88);
    // label() sized these to an empty text. Without a fixed width the results that DeviceTest()
    // sets later would be cut off.
    for (QLabel* status : {Label2, Label4, Label6, Label8}) status->setFixedWidth(56);

    Panel2 = page(this, QStringLiteral("Panel2"));
    Panel2->setFont(pixelFont(QStringLiteral("Arial"), 12));
    Label9 = label(Panel2, QStringLiteral("Label9"), QStringLiteral("Potential range"), 8, 12);
    // The item order is a contract: the index picks the entry in the calibration's zero and factor
    // texts and in PotentialRanges. Item 2, "0.5 V", goes with entry 2 of each.
    ComboBox5 = pickList(Panel2, QStringLiteral("ComboBox5"),
                         {QStringLiteral("5 V"), QStringLiteral("2 V"), QStringLiteral("0.5 V"), QStringLiteral("0.2 V")},
                         104, 8, 65, 23);
    Label10 = label(Panel2, QStringLiteral("Label10"), QStringLiteral("Zero (-100..100)"), 8, 60);
    Edit1 = edit(Panel2, QStringLiteral("Edit1"), 104, 56, 65, 23);
    Label11 = label(Panel2, QStringLiteral("Label11"), QStringLiteral("Factor (0.9..1.1)"), 8, 84);
    Edit2 = edit(Panel2, QStringLiteral("Edit2"), 104, 80, 65, 23);
    Label13 = label(Panel2, QStringLiteral("Label13"), QStringLiteral("Read potential"), 184, 52);
    Panel4 = new QLabel(kNoReading, Panel2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(176, 70, 97, 33);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setAutoFillBackground(true);
    QPalette silver = Panel4->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::WindowText, Qt::black);
    Panel4->setPalette(silver);
    Panel4->setFont(pixelFont(QStringLiteral("Arial"), 15, true));

    Panel3 = page(this, QStringLiteral("Panel3"));
    Panel3->setFont(pixelFont(QStringLiteral("Arial"), 12));
    Label12 = label(Panel3, QStringLiteral("Label12"), QStringLiteral("Current range"), 8, 12);
    ComboBox6 = pickList(Panel3, QStringLiteral("ComboBox6"),
                         {QStringLiteral("1 mA"), QStringLiteral("100 uA"), QStringLiteral("10 uA"), QStringLiteral("1 uA"),
                          QStringLiteral("100 nA"), QStringLiteral("10 nA"), QStringLiteral("1 nA")},
                         104, 8, 65, 23);
    Label14 = label(Panel3, QStringLiteral("Label14"), QStringLiteral("Zero (-100..100)"), 8, 60);
    Edit4 = edit(Panel3, QStringLiteral("Edit4"), 104, 56, 65, 23);
    Label15 = label(Panel3, QStringLiteral("Label15"), QStringLiteral("Factor (0.9..1.1)"), 8, 84);
    Edit5 = edit(Panel3, QStringLiteral("Edit5"), 104, 80, 65, 23);
    Label16 = label(Panel3, QStringLiteral("Label16"), QStringLiteral("Set current"), 184, 64);
    Edit3 = edit(Panel3, QStringLiteral("Edit3"), 184, 84, 57, 23);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Electrodes "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 168, 113, 41);
    RadioGroup1Off = new QRadioButton(QStringLiteral("Off"), RadioGroup1);
    RadioGroup1Off->setGeometry(8, 16, 48, 20);
    RadioGroup1On = new QRadioButton(QStringLiteral("On"), RadioGroup1);
    RadioGroup1On->setGeometry(60, 16, 48, 20);
    radioButtons_ = new QButtonGroup(this);
    radioButtons_->addButton(RadioGroup1Off, 0);
    radioButtons_->addButton(RadioGroup1On, 1);
    RadioGroup1Off->setChecked(true);

    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(200, 176, 89, 25);
    Button1->setDefault(true);

    PortDriverLabel = new QLabel(this);
    PortDriverLabel->setObjectName(QStringLiteral("PortDriverLabel"));
    PortDriverLabel->setGeometry(8, kDesignHeight - 2, 297, kPortLineHeight);
    PortDriverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PortDriverLabel->setWordWrap(true);
    PortDriverLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Timer1 = new QTimer(this);
    // Only the interval is set here. FormActivate() starts the timer, so nothing is polled before
    // the window is in use.
    Timer1->setInterval(500);

    // activated fires for the operator's choices and not for setCurrentIndex(), which is why
    // FormCreate() calls ComboBox1Change() and ComboBox5Change() itself after selecting items.
    connect(ComboBox1, &QComboBox::activated, this, &TDevice::ComboBox1Change);
    connect(ComboBox5, &QComboBox::activated, this, &TDevice::ComboBox5Change);
    connect(TabControl1, &QTabBar::currentChanged, this, &TDevice::TabControl1Change);
    // textChanged, unlike textEdited, also fires when the program sets a different text, so
    // ComboBox5Change() runs these two handlers as well.
    connect(Edit1, &QLineEdit::textChanged, this, &TDevice::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TDevice::Edit2Change);
    // A switch toggles two buttons and so emits this twice, once for the button going off and once
    // for the one going on. Acting on the checked one gives a single call.
    connect(radioButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) RadioGroup1Click();
    });
    // reject() ends in the virtual done(), so the button takes the path that saves the settings.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, &TDevice::Timer1Timer);
}

// ---------------------------------------------------------------- handlers

void TDevice::FormCreate() {
    // The order matters: ComboBox1Change() loads the calibration, and the zero and factor fields
    // filled further down show its texts.
    const quendra::ModuleChoice choice =
        quendra::readModuleChoice(quendra::IniFile(quendra::settingsFilePath(QStringLiteral("quendra.ini"))));
    // An index that does not fit the list becomes no selection. The timer list has two items, so a
    // stored 2 leaves it at -1, and the followed copy stays at -1 too.
    selectIndex(ComboBox1, choice.potentiostat);
    selectIndex(ComboBox2, choice.timer);
    selectIndex(ComboBox3, choice.valveController);
    selectIndex(ComboBox4, choice.pumpController);
    instrument_.ValveMask = 0;
    ComboBox1Change();
    Panel1->show();
    Panel2->hide();
    Panel3->hide();
    ComboBox5->setCurrentIndex(0);
    // Filling the two fields can run their handlers, which store the same text back. As "Off" is
    // checked at this point, they do no more to the instrument than call GalvanostatOff().
    ComboBox5Change();
    ComboBox6->setCurrentIndex(0);
    Edit4->setText(instrument_.Calibration.CurrentZeroText[0]);
    Edit5->setText(instrument_.Calibration.CurrentFactorText[0]);
    RadioGroup1Click();
    showPortDriver();
}

void TDevice::ComboBox1Change() {
    // The file is the same whichever potentiostat is chosen.
    instrument_.Calibration.load(quendra::IniFile(quendra::settingsFilePath(QString::fromLatin1(quendra::kCalibrationFileName))));
    // Qt also lowers a value above the new maximum, so a count of 5 in the main window turns into
    // 3 here. The spin edit is optional and may be null.
    if (electrodes_) electrodes_->setMaximum(3);
}

void TDevice::FormActivate() {
    // The port may have been opened or closed since the window was last active, so the line is
    // refreshed each time.
    showPortDriver();
    Timer1->start();
}

void TDevice::FormDeactivate() {
    Timer1->stop();
    // Going through the button, not straight to GalvanostatOff(), keeps the switch and the
    // instrument in step: the toggle runs RadioGroup1Click(). Activating the window again starts
    // the timer but leaves the electrodes off.
    setRadioGroup1Index(0);
}

// An exception from one step skips those after it. done() catches the write error, so the operator
// hears of it and the window still closes.
void TDevice::FormClose() {
    quendra::IniFile calibration(quendra::settingsFilePath(QString::fromLatin1(quendra::kCalibrationFileName)));
    instrument_.Calibration.save(calibration);
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    // A list without a selection passes -1 on, the same value that selectIndex() gave it.
    quendra::writeModuleChoice(ini, {ComboBox1->currentIndex(), ComboBox2->currentIndex(), ComboBox3->currentIndex(),
                                     ComboBox4->currentIndex()});
    calibration.close();
    ini.close();
}

void TDevice::TabControl1Change() {
    // Changing the page affects neither the timer nor the electrodes, so the tests and the readout
    // go on behind another page.
    const int tab = TabControl1->currentIndex();
    Panel1->setVisible(tab == 0);
    Panel2->setVisible(tab == 1);
    Panel3->setVisible(tab == 2);
}

void TDevice::ComboBox5Change() {
    const int i = ComboBox5->currentIndex();
    // No selection is -1, which the cast to size_t would turn into a huge index far outside the
    // texts.
    if (i < 0) return;
    // The list already shows the new range when this runs Edit1Change(), so the text is stored
    // back under the range it came from and not under the previous one.
    Edit1->setText(instrument_.Calibration.PotentialZeroText[static_cast<std::size_t>(i)]);
    Edit2->setText(instrument_.Calibration.PotentialFactorText[static_cast<std::size_t>(i)]);
}

void TDevice::Edit1Change() {
    const int i = ComboBox5->currentIndex();
    if (i < 0) return;
    // The raw text is kept, not a number, and this runs at each keystroke: typing -12 into an
    // empty field stores "-", "-1" and "-12" in turn.
    instrument_.Calibration.PotentialZeroText[static_cast<std::size_t>(i)] = Edit1->text();
    RadioGroup1Click();
}

void TDevice::Edit2Change() {
    const int i = ComboBox5->currentIndex();
    if (i < 0) return;
    instrument_.Calibration.PotentialFactorText[static_cast<std::size_t>(i)] = Edit2->text();
    RadioGroup1Click();
}

// Brings the instrument into line with the checked button instead of toggling it, so the
// calibration handlers can call it again at any time. With the electrodes on, such a call issues
// GalvanostatOn() anew.
void TDevice::RadioGroup1Click() {
    if (radioGroup1Index() == 1) {
        const int i = ComboBox5->currentIndex();
        // Two electrodes with a maximum current and a set current of zero: the window measures a
        // potential and asks for no current. Without a selected range it falls back to entry 0,
        // the "5 V" item.
        instrument_.GalvanostatOn(2, 0.0, quendra::PotentialRanges[static_cast<std::size_t>(i < 0 ? 0 : i)], 0.0);
    } else {
        instrument_.GalvanostatOff();
        // Clears the last value, which would otherwise look like a live reading.
        Panel4->setText(kNoReading);
    }
}

void TDevice::Timer1Timer() {
    // The module tests run at each tick whatever the electrodes do. The readout below needs them
    // on.
    DeviceTest();
    if (radioGroup1Index() != 1) return;
    // A timed-out conversion is no reading: the average is over the readings there are.
    double sum = 0.0;
    int valid = 0;
    // The loop runs in the window's own thread, so clicks and repaints wait until all 100 attempts
    // are through.
    for (int k = 0; k < 100; ++k) {
        const double volts = instrument_.GalvanostatGetPotential();
        // A single NaN added to the sum would make the whole average NaN.
        if (std::isnan(volts)) continue;
        sum += volts;
        ++valid;
    }
    // Also guards the division below, which would otherwise be zero by zero.
    if (valid == 0) {
        Panel4->setText(kNoConverterReading);
        return;
    }
    // Volts become millivolts here. With 60 valid readings adding up to 0.75 V, the average is
    // 0.75 / 60 = 0.0125 V, or 12.5 mV, because the 40 failed ones do not count in the divisor.
    Panel4->setText(quendra::formatFixedQ(sum / valid * 1000.0, 2) + QStringLiteral(" mV"));
}

// Runs the tests once and takes both the four texts and the return value from that one result, so
// they cannot disagree. It sets label texts, which Qt allows in the GUI thread only.
bool TDevice::DeviceTest() {
    const quendra::ModuleTestResults r = instrument_.testModules();
    Label2->setText(r.potentiostat ? kOk : kNotReady);
    Label4->setText(r.timer ? kOk : kNotReady);
    Label6->setText(r.valves ? kOk : kNotReady);
    Label8->setText(r.pump ? kOk : kNotReady);
    return r.all();
}

int TDevice::radioGroup1Index() const { return RadioGroup1On->isChecked() ? 1 : 0; }

// Any index but 1 means "Off". Checking a button that is already checked emits no toggle, so
// repeated calls, as when a window is deactivated and then hidden, send nothing more to the
// instrument.
void TDevice::setRadioGroup1Index(int index) { (index == 1 ? RadioGroup1On : RadioGroup1Off)->setChecked(true); }

void TDevice::showPortDriver() {
    PortDriverLabel->setText(QStringLiteral("Port driver: ") + quendra::portDriverStatusText());
    // The reason a port did not open is what the operator has to act on: the line wraps, and the
    // window grows downwards until all of it shows.
    const int width = PortDriverLabel->width();
    // The wrapped height depends on the width, which stays at 297, so the text has to be set
    // before it is asked for.
    const int height = std::max(kPortLineHeight, PortDriverLabel->heightForWidth(width));
    PortDriverLabel->setGeometry(8, kDesignHeight - 2, width, height);
    // The line starts at 215 and keeps 2 pixels below it. One line gives 215 + 18 + 2 = 235, the
    // height set in the constructor, and a text 36 high gives 253.
    setFixedSize(313, kDesignHeight - 2 + height + 2);
}

// ---------------------------------------------------------------- window events

void TDevice::done(int result) {
    // A failed write is reported but must not trap the operator in the window, so the base call
    // that closes it stands outside the try block. Hiding the window then leads to hideEvent(),
    // which switches the electrodes off.
    try {
        FormClose();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
    QDialog::done(result);
}

bool TDevice::event(QEvent* event) {
    // The event still goes on to QDialog, which needs it for its own activation handling.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(event);
}

void TDevice::showEvent(QShowEvent* event) {
    // Done before the base call so that the window has its final height when it appears.
    showPortDriver();
    QDialog::showEvent(event);
}

void TDevice::hideEvent(QHideEvent* event) {
    // A hidden window is no longer active, whether or not the platform says so: the readout and
    // the module tests must not go on behind a measurement.
    FormDeactivate();
    QDialog::hideEvent(event);
}
