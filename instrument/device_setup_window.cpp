#include "instrument/device_setup_window.h"

#include "base/io_error.h"
#include "base/numbers.h"
#include "dialogs/operator_dialogs.h"
#include "instrument/instrument_session.h"
#include "instrument/module_codes.h"
#include "instrument/port_driver.h"
#include "instrument/port_status.h"
#include "instrument/potentiostat_boards.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quendra {

namespace {

const QString kOk = QStringLiteral("OK");
const QString kNotReady = QStringLiteral("not ready");
const QString kNoReading = QStringLiteral("...");
/// The live reading when no conversion of a half-second's readout finished.
const QString kNoConverterReading = QStringLiteral("no reading");

/// The client height the window's controls need; the port-driver line sits below it.
constexpr int kDesignHeight = 217;
constexpr int kPortLineHeight = 18;

QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    // Where the design font is missing, a face of the same metrics keeps the texts within the
    // design's places.
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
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
    p->setGeometry(16, 38, 281, 113);  // 8,30 on the tab strip at 8,8
    return p;
}

/// The Potentiostat list: "none", then every board.
QStringList potentiostatItems() {
    QStringList items{QStringLiteral("none")};
    for (const quendra::PotentiostatBoard& board : quendra::potentiostatBoards())
        items << QString::fromLatin1(board.name);
    return items;
}

/// The list item that shows a potentiostat choice (-1, no item, for Unchosen), and back.
int potentiostatItem(quendra::PotentiostatChoice choice) {
    if (choice == quendra::PotentiostatChoice::None) return 0;
    const auto boards = quendra::potentiostatBoards();
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (boards[i].choice == choice) return static_cast<int>(i) + 1;
    return -1;
}
quendra::PotentiostatChoice potentiostatOfItem(int item) {
    const auto boards = quendra::potentiostatBoards();
    if (item == 0) return quendra::PotentiostatChoice::None;
    if (item < 1 || item > static_cast<int>(boards.size())) return quendra::PotentiostatChoice::Unchosen;
    return boards[static_cast<std::size_t>(item - 1)].choice;
}

/// The lists of the one-model modules: item 0 "none", item 1 the module.
int fittedItem(quendra::ModuleFitted fitted) {
    switch (fitted) {
    case quendra::ModuleFitted::None: return 0;
    case quendra::ModuleFitted::Fitted: return 1;
    case quendra::ModuleFitted::Unchosen: break;
    }
    return -1;
}
quendra::ModuleFitted fittedOfItem(int item) {
    if (item == 0) return quendra::ModuleFitted::None;
    if (item == 1) return quendra::ModuleFitted::Fitted;
    return quendra::ModuleFitted::Unchosen;
}

}  // namespace

// ---------------------------------------------------------------- construction

DeviceSetupWindow::DeviceSetupWindow(QWidget* parent, quendra::InstrumentSession& session)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("Device"));
    setWindowTitle(QStringLiteral("Device setup"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(313, kDesignHeight + kPortLineHeight);
    buildControls();
    loadSettings();
}

DeviceSetupWindow::~DeviceSetupWindow() = default;

void DeviceSetupWindow::buildControls() {
    pageTabs = new QTabBar(this);
    pageTabs->setObjectName(QStringLiteral("TabControl1"));
    pageTabs->addTab(QStringLiteral("Device test"));
    pageTabs->addTab(QStringLiteral("Potential calibration"));
    pageTabs->addTab(QStringLiteral("Current calibration"));
    pageTabs->setExpanding(false);
    pageTabs->setUsesScrollButtons(false);
    // Narrow tabs, so that all three captions fit the window's width as designed.
    pageTabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 6px; margin-right: 1px; border: 1px solid palette(mid);"
                       " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
                       " background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(window); margin-top: 0px; }"
                       "QTabBar::tab:!selected { margin-top: 2px; }"));
    pageTabs->setGeometry(8, 8, 297, 22);
    auto* frame = new QFrame(this);  // the tab strip's page area
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setForegroundRole(QPalette::Mid);
    frame->setGeometry(8, 29, 297, 132);
    frame->lower();

    testPage = page(this, QStringLiteral("Panel1"));
    potentiostatLabel = label(testPage, QStringLiteral("Label1"), QStringLiteral("Potentiostat"), 8, 16);
    potentiostatCombo = pickList(testPage, QStringLiteral("ComboBox1"), potentiostatItems(), 88, 12, 129, 21);
    potentiostatStateLabel = label(testPage, QStringLiteral("Label2"), QString(), 224, 16);
    timerLabel = label(testPage, QStringLiteral("Label3"), QStringLiteral("Timer"), 8, 40);
    timerCombo = pickList(testPage, QStringLiteral("ComboBox2"), {QStringLiteral("none"), QStringLiteral("RZ418")}, 88,
                          36, 129, 21);
    timerStateLabel = label(testPage, QStringLiteral("Label4"), QString(), 224, 40);
    valveControllerLabel = label(testPage, QStringLiteral("Label5"), QStringLiteral("Valve controller"), 8, 64);
    valveControllerCombo = pickList(testPage, QStringLiteral("ComboBox3"),
                                    {QStringLiteral("none"), QStringLiteral("WEC-650")}, 88, 60, 129, 21);
    valveControllerStateLabel = label(testPage, QStringLiteral("Label6"), QString(), 224, 64);
    pumpControllerLabel = label(testPage, QStringLiteral("Label7"), QStringLiteral("Pump controller"), 8, 88);
    pumpControllerCombo = pickList(testPage, QStringLiteral("ComboBox4"),
                                   {QStringLiteral("none"), QStringLiteral("LUD-74")}, 88, 84, 129, 21);
    pumpControllerStateLabel = label(testPage, QStringLiteral("Label8"), QString(), 224, 88);
    for (QLabel* status :
         {potentiostatStateLabel, timerStateLabel, valveControllerStateLabel, pumpControllerStateLabel})
        status->setFixedWidth(56);

    potentialCalibrationPage = page(this, QStringLiteral("Panel2"));
    potentialCalibrationPage->setFont(pixelFont(QStringLiteral("Arial"), 12));
    potentialRangeLabel =
        label(potentialCalibrationPage, QStringLiteral("Label9"), QStringLiteral("Potential range"), 8, 12);
    potentialRangeCombo =
        pickList(potentialCalibrationPage, QStringLiteral("ComboBox5"),
                 {QStringLiteral("5 V"), QStringLiteral("2 V"), QStringLiteral("0.5 V"), QStringLiteral("0.2 V")}, 104,
                 8, 65, 23);
    potentialZeroLabel =
        label(potentialCalibrationPage, QStringLiteral("Label10"), QStringLiteral("Zero (-100..100)"), 8, 60);
    potentialZeroEdit = edit(potentialCalibrationPage, QStringLiteral("Edit1"), 104, 56, 65, 23);
    potentialFactorLabel =
        label(potentialCalibrationPage, QStringLiteral("Label11"), QStringLiteral("Factor (0.9..1.1)"), 8, 84);
    potentialFactorEdit = edit(potentialCalibrationPage, QStringLiteral("Edit2"), 104, 80, 65, 23);
    readPotentialLabel =
        label(potentialCalibrationPage, QStringLiteral("Label13"), QStringLiteral("Read potential"), 184, 52);
    potentialReadingPanel = new QLabel(kNoReading, potentialCalibrationPage);
    potentialReadingPanel->setObjectName(QStringLiteral("Panel4"));
    potentialReadingPanel->setGeometry(176, 70, 97, 33);
    potentialReadingPanel->setAlignment(Qt::AlignCenter);
    potentialReadingPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    potentialReadingPanel->setAutoFillBackground(true);
    QPalette silver = potentialReadingPanel->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::WindowText, Qt::black);
    potentialReadingPanel->setPalette(silver);
    potentialReadingPanel->setFont(pixelFont(QStringLiteral("Arial"), 15, true));

    currentCalibrationPage = page(this, QStringLiteral("Panel3"));
    currentCalibrationPage->setFont(pixelFont(QStringLiteral("Arial"), 12));
    currentRangeLabel =
        label(currentCalibrationPage, QStringLiteral("Label12"), QStringLiteral("Current range"), 8, 12);
    currentRangeCombo =
        pickList(currentCalibrationPage, QStringLiteral("ComboBox6"),
                 {QStringLiteral("1 mA"), QStringLiteral("100 uA"), QStringLiteral("10 uA"), QStringLiteral("1 uA"),
                  QStringLiteral("100 nA"), QStringLiteral("10 nA"), QStringLiteral("1 nA")},
                 104, 8, 65, 23);
    currentZeroLabel =
        label(currentCalibrationPage, QStringLiteral("Label14"), QStringLiteral("Zero (-100..100)"), 8, 60);
    currentZeroEdit = edit(currentCalibrationPage, QStringLiteral("Edit4"), 104, 56, 65, 23);
    currentFactorLabel =
        label(currentCalibrationPage, QStringLiteral("Label15"), QStringLiteral("Factor (0.9..1.1)"), 8, 84);
    currentFactorEdit = edit(currentCalibrationPage, QStringLiteral("Edit5"), 104, 80, 65, 23);
    setCurrentLabel = label(currentCalibrationPage, QStringLiteral("Label16"), QStringLiteral("Set current"), 184, 64);
    setCurrentEdit = edit(currentCalibrationPage, QStringLiteral("Edit3"), 184, 84, 57, 23);

    electrodesGroup = new QGroupBox(QStringLiteral(" Electrodes "), this);
    electrodesGroup->setObjectName(QStringLiteral("RadioGroup1"));
    electrodesGroup->setGeometry(8, 168, 113, 41);
    electrodesOffButton = new QRadioButton(QStringLiteral("Off"), electrodesGroup);
    electrodesOffButton->setObjectName(QStringLiteral("electrodesOffButton"));
    electrodesOffButton->setGeometry(8, 16, 48, 20);
    electrodesOnButton = new QRadioButton(QStringLiteral("On"), electrodesGroup);
    electrodesOnButton->setObjectName(QStringLiteral("electrodesOnButton"));
    electrodesOnButton->setGeometry(60, 16, 48, 20);
    radioButtons_ = new QButtonGroup(this);
    radioButtons_->addButton(electrodesOffButton, 0);
    radioButtons_->addButton(electrodesOnButton, 1);
    electrodesOffButton->setChecked(true);

    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->setGeometry(200, 176, 89, 25);
    closeButton->setDefault(true);

    PortDriverLabel = new QLabel(this);
    PortDriverLabel->setObjectName(QStringLiteral("PortDriverLabel"));
    PortDriverLabel->setGeometry(8, kDesignHeight - 2, 297, kPortLineHeight);
    PortDriverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PortDriverLabel->setWordWrap(true);
    PortDriverLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    readingTimer = new QTimer(this);
    readingTimer->setInterval(500);

    connect(potentiostatCombo, &QComboBox::activated, this, &DeviceSetupWindow::onPotentiostatChanged);
    connect(potentialRangeCombo, &QComboBox::activated, this, &DeviceSetupWindow::onPotentialRangeChanged);
    connect(pageTabs, &QTabBar::currentChanged, this, &DeviceSetupWindow::onPageChanged);
    connect(potentialZeroEdit, &QLineEdit::textChanged, this, &DeviceSetupWindow::onPotentialZeroChanged);
    connect(potentialFactorEdit, &QLineEdit::textChanged, this, &DeviceSetupWindow::onPotentialFactorChanged);
    connect(radioButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) onElectrodesSwitched();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(readingTimer, &QTimer::timeout, this, &DeviceSetupWindow::onReadingTick);
    // What a list shows is what the instrument drives, from the next operation on.
    for (QComboBox* list : {potentiostatCombo, timerCombo, valveControllerCombo, pumpControllerCombo})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { session_.setModules(listedModules()); });
}

// ---------------------------------------------------------------- handlers

quendra::Instrument& DeviceSetupWindow::instrument() { return session_.instrument(); }

quendra::ModuleChoice DeviceSetupWindow::listedModules() const {
    return {potentiostatOfItem(potentiostatCombo->currentIndex()), fittedOfItem(timerCombo->currentIndex()),
            fittedOfItem(valveControllerCombo->currentIndex()), fittedOfItem(pumpControllerCombo->currentIndex())};
}

void DeviceSetupWindow::showModules(const quendra::ModuleChoice& choice) {
    potentiostatCombo->setCurrentIndex(potentiostatItem(choice.potentiostat));
    timerCombo->setCurrentIndex(fittedItem(choice.timer));
    valveControllerCombo->setCurrentIndex(fittedItem(choice.valveController));
    pumpControllerCombo->setCurrentIndex(fittedItem(choice.pumpController));
}

void DeviceSetupWindow::loadSettings() {
    showModules(session_.modules());
    instrument().ValveMask = 0;
    onPotentiostatChanged();
    testPage->show();
    potentialCalibrationPage->hide();
    currentCalibrationPage->hide();
    potentialRangeCombo->setCurrentIndex(0);
    onPotentialRangeChanged();
    currentRangeCombo->setCurrentIndex(0);
    currentZeroEdit->setText(instrument().Calibration.CurrentZeroText[0]);
    currentFactorEdit->setText(instrument().Calibration.CurrentFactorText[0]);
    onElectrodesSwitched();
    showPortDriver();
}

void DeviceSetupWindow::onPotentiostatChanged() { session_.reloadCalibration(); }

void DeviceSetupWindow::onActivated() {
    showPortDriver();
    readingTimer->start();
}

void DeviceSetupWindow::onDeactivated() {
    readingTimer->stop();
    setElectrodesIndex(0);
}

void DeviceSetupWindow::saveSettings() { session_.saveSettings(); }

void DeviceSetupWindow::onPageChanged() {
    const int tab = pageTabs->currentIndex();
    testPage->setVisible(tab == 0);
    potentialCalibrationPage->setVisible(tab == 1);
    currentCalibrationPage->setVisible(tab == 2);
}

void DeviceSetupWindow::onPotentialRangeChanged() {
    const int i = potentialRangeCombo->currentIndex();
    if (i < 0) return;
    potentialZeroEdit->setText(instrument().Calibration.PotentialZeroText[static_cast<std::size_t>(i)]);
    potentialFactorEdit->setText(instrument().Calibration.PotentialFactorText[static_cast<std::size_t>(i)]);
}

void DeviceSetupWindow::onPotentialZeroChanged() {
    const int i = potentialRangeCombo->currentIndex();
    if (i < 0) return;
    instrument().Calibration.PotentialZeroText[static_cast<std::size_t>(i)] = potentialZeroEdit->text();
    onElectrodesSwitched();
}

void DeviceSetupWindow::onPotentialFactorChanged() {
    const int i = potentialRangeCombo->currentIndex();
    if (i < 0) return;
    instrument().Calibration.PotentialFactorText[static_cast<std::size_t>(i)] = potentialFactorEdit->text();
    onElectrodesSwitched();
}

void DeviceSetupWindow::onElectrodesSwitched() {
    if (electrodesIndex() == 1) {
        const int i = potentialRangeCombo->currentIndex();
        instrument().GalvanostatOn(2, 0.0, quendra::PotentialRanges[static_cast<std::size_t>(i < 0 ? 0 : i)], 0.0);
    } else {
        instrument().GalvanostatOff();
        potentialReadingPanel->setText(kNoReading);
    }
}

void DeviceSetupWindow::onReadingTick() {
    DeviceTest();
    if (electrodesIndex() != 1) return;
    // A timed-out conversion is no reading: the average is over the readings there are.
    double sum = 0.0;
    int valid = 0;
    for (int k = 0; k < 100; ++k) {
        const double volts = instrument().GalvanostatGetPotential();
        if (std::isnan(volts)) continue;
        sum += volts;
        ++valid;
    }
    if (valid == 0) {
        potentialReadingPanel->setText(kNoConverterReading);
        return;
    }
    potentialReadingPanel->setText(quendra::formatFixedQ(sum / valid * 1000.0, 2) + QStringLiteral(" mV"));
}

bool DeviceSetupWindow::DeviceTest() {
    const quendra::ModuleTestResults r = instrument().testModules();
    potentiostatStateLabel->setText(r.potentiostat ? kOk : kNotReady);
    timerStateLabel->setText(r.timer ? kOk : kNotReady);
    valveControllerStateLabel->setText(r.valves ? kOk : kNotReady);
    pumpControllerStateLabel->setText(r.pump ? kOk : kNotReady);
    if (const bool none = !(r.potentiostat || r.timer || r.valves || r.pump); none != noModuleAnswers_) {
        noModuleAnswers_ = none;
        showPortDriver();
    }
    return r.all();
}

int DeviceSetupWindow::electrodesIndex() const { return electrodesOnButton->isChecked() ? 1 : 0; }

void DeviceSetupWindow::setElectrodesIndex(int index) {
    (index == 1 ? electrodesOnButton : electrodesOffButton)->setChecked(true);
}

void DeviceSetupWindow::showPortDriver() {
    QString line = QStringLiteral("Port driver: ") + quendra::portDriverStatusText();
    if (noModuleAnswers_) line += u'\n' + quendra::noModuleAnswersText(quendra::portDriverStatus().readBack);
    PortDriverLabel->setText(line);
    // The reason a port did not open is what the operator has to act on: the line wraps, and the
    // window grows downwards until all of it shows.
    const int width = PortDriverLabel->width();
    const int height = std::max(kPortLineHeight, PortDriverLabel->heightForWidth(width));
    PortDriverLabel->setGeometry(8, kDesignHeight - 2, width, height);
    setFixedSize(313, kDesignHeight - 2 + height + 2);
}

// ---------------------------------------------------------------- window events

void DeviceSetupWindow::done(int result) {
    try {
        saveSettings();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
    QDialog::done(result);
}

bool DeviceSetupWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    else if (event->type() == QEvent::WindowDeactivate)
        onDeactivated();
    return QDialog::event(event);
}

void DeviceSetupWindow::showEvent(QShowEvent* event) {
    showPortDriver();
    QDialog::showEvent(event);
}

void DeviceSetupWindow::hideEvent(QHideEvent* event) {
    // A hidden window is no longer active, whether or not the platform says so: the readout and
    // the module tests must not go on behind a measurement.
    onDeactivated();
    QDialog::hideEvent(event);
}

}  // namespace quendra
