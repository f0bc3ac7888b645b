#include "instrument/device_setup_window.h"

#include "base/io_error.h"
#include "base/numbers.h"
#include "dialogs/named_widgets.h"
#include "dialogs/operator_dialogs.h"
#include "dialogs/placement.h"
#include "instrument/instrument_session.h"
#include "instrument/module_codes.h"
#include "instrument/port_driver.h"
#include "instrument/port_status.h"
#include "instrument/potentiostat_boards.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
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
#include <utility>

namespace quendra {

namespace {

const char* const kOk = QT_TRANSLATE_NOOP("quendra::DeviceSetupWindow", "OK");
const char* const kNotReady = QT_TRANSLATE_NOOP("quendra::DeviceSetupWindow", "not ready");
const QString kNoReading = QStringLiteral("...");
/// The live reading when no conversion of a half-second's readout finished.
const char* const kNoConverterReading = QT_TRANSLATE_NOOP("quendra::DeviceSetupWindow", "no reading");

/// The client height the window's controls need; the port-driver line sits below it.
constexpr int kDesignHeight = 217;
constexpr int kPortLineHeight = 18;

QLineEdit* edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QWidget* page(QWidget* parent, const QString& name) {
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    return p;
}

/// The Potentiostat list: "none", then every board.
QStringList potentiostatItems() {
    QStringList items{QCoreApplication::translate("quendra::DeviceSetupWindow", "none")};
    for (const PotentiostatBoard& board : potentiostatBoards()) items << QString::fromLatin1(board.name);
    return items;
}

/// The list item that shows a potentiostat choice (-1, no item, for Unchosen), and back.
int potentiostatItem(PotentiostatChoice choice) {
    if (choice == PotentiostatChoice::None) return 0;
    const auto boards = potentiostatBoards();
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (boards[i].choice == choice) return static_cast<int>(i) + 1;
    return -1;
}
PotentiostatChoice potentiostatOfItem(int item) {
    const auto boards = potentiostatBoards();
    if (item == 0) return PotentiostatChoice::None;
    if (item < 1 || item > static_cast<int>(boards.size())) return PotentiostatChoice::Unchosen;
    return boards[static_cast<std::size_t>(item - 1)].choice;
}

/// The lists of the one-model modules: item 0 "none", item 1 the module.
int fittedItem(ModuleFitted fitted) {
    switch (fitted) {
    case ModuleFitted::None: return 0;
    case ModuleFitted::Fitted: return 1;
    case ModuleFitted::Unchosen: break;
    }
    return -1;
}
ModuleFitted fittedOfItem(int item) {
    if (item == 0) return ModuleFitted::None;
    if (item == 1) return ModuleFitted::Fitted;
    return ModuleFitted::Unchosen;
}

}  // namespace

// ---------------------------------------------------------------- construction

DeviceSetupWindow::DeviceSetupWindow(QWidget* parent, InstrumentSession& session) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("Device"));
    setWindowTitle(tr("Device setup"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(313, kDesignHeight + kPortLineHeight);
    buildControls();
    placeControls();
    connectControls();
    loadSettings();
}

DeviceSetupWindow::~DeviceSetupWindow() = default;

void DeviceSetupWindow::buildControls() {
    pageTabs_ = new QTabBar(this);
    pageTabs_->setObjectName(QStringLiteral("TabControl1"));
    pageTabs_->addTab(tr("Device test"));
    pageTabs_->addTab(tr("Potential calibration"));
    pageTabs_->addTab(tr("Current calibration"));
    pageTabs_->setExpanding(false);
    pageTabs_->setUsesScrollButtons(false);
    // Narrow tabs, so that all three captions fit the window's width as designed.
    pageTabs_->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 6px; margin-right: 1px; border: 1px solid palette(mid);"
                       " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
                       " background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(window); margin-top: 0px; }"
                       "QTabBar::tab:!selected { margin-top: 2px; }"));
    pageFrame_ = new QFrame(this);
    pageFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    pageFrame_->setForegroundRole(QPalette::Mid);
    pageFrame_->lower();

    testPage_ = page(this, QStringLiteral("Panel1"));
    potentiostatLabel_ = namedLabel(testPage_, QStringLiteral("Label1"), tr("Potentiostat"));
    potentiostatList_ = pickList(testPage_, QStringLiteral("ComboBox1"), potentiostatItems());
    potentiostatState_ = namedLabel(testPage_, QStringLiteral("Label2"), QString());
    timerLabel_ = namedLabel(testPage_, QStringLiteral("Label3"), tr("Timer"));
    timerList_ = pickList(testPage_, QStringLiteral("ComboBox2"), {tr("none"), QStringLiteral("RZ418")});
    timerState_ = namedLabel(testPage_, QStringLiteral("Label4"), QString());
    valveControllerLabel_ = namedLabel(testPage_, QStringLiteral("Label5"), tr("Valve controller"));
    valveControllerList_ = pickList(testPage_, QStringLiteral("ComboBox3"), {tr("none"), QStringLiteral("WEC-650")});
    valveControllerState_ = namedLabel(testPage_, QStringLiteral("Label6"), QString());
    pumpControllerLabel_ = namedLabel(testPage_, QStringLiteral("Label7"), tr("Pump controller"));
    pumpControllerList_ = pickList(testPage_, QStringLiteral("ComboBox4"), {tr("none"), QStringLiteral("LUD-74")});
    pumpControllerState_ = namedLabel(testPage_, QStringLiteral("Label8"), QString());

    potentialPage_ = page(this, QStringLiteral("Panel2"));
    potentialRangeLabel_ = namedLabel(potentialPage_, QStringLiteral("Label9"), tr("Potential range"));
    potentialRangeList_ =
        pickList(potentialPage_, QStringLiteral("ComboBox5"),
                 {QStringLiteral("5 V"), QStringLiteral("2 V"), QStringLiteral("0.5 V"), QStringLiteral("0.2 V")});
    potentialZeroLabel_ = namedLabel(potentialPage_, QStringLiteral("Label10"), tr("Zero (-100..100)"));
    potentialZeroEdit_ = edit(potentialPage_, QStringLiteral("Edit1"));
    potentialFactorLabel_ = namedLabel(potentialPage_, QStringLiteral("Label11"), tr("Factor (0.9..1.1)"));
    potentialFactorEdit_ = edit(potentialPage_, QStringLiteral("Edit2"));
    readPotentialLabel_ = namedLabel(potentialPage_, QStringLiteral("Label13"), tr("Read potential"));
    potentialReading_ = namedLabel(potentialPage_, QStringLiteral("Panel4"), kNoReading);
    potentialReading_->setAlignment(Qt::AlignCenter);
    potentialReading_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    potentialReading_->setAutoFillBackground(true);
    QPalette silver = potentialReading_->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::WindowText, Qt::black);
    potentialReading_->setPalette(silver);

    currentPage_ = page(this, QStringLiteral("Panel3"));
    currentRangeLabel_ = namedLabel(currentPage_, QStringLiteral("Label12"), tr("Current range"));
    currentRangeList_ =
        pickList(currentPage_, QStringLiteral("ComboBox6"),
                 {QStringLiteral("1 mA"), QStringLiteral("100 uA"), QStringLiteral("10 uA"), QStringLiteral("1 uA"),
                  QStringLiteral("100 nA"), QStringLiteral("10 nA"), QStringLiteral("1 nA")});
    currentZeroLabel_ = namedLabel(currentPage_, QStringLiteral("Label14"), tr("Zero (-100..100)"));
    currentZeroEdit_ = edit(currentPage_, QStringLiteral("Edit4"));
    currentFactorLabel_ = namedLabel(currentPage_, QStringLiteral("Label15"), tr("Factor (0.9..1.1)"));
    currentFactorEdit_ = edit(currentPage_, QStringLiteral("Edit5"));
    setCurrentLabel_ = namedLabel(currentPage_, QStringLiteral("Label16"), tr("Set current"));
    setCurrentEdit_ = edit(currentPage_, QStringLiteral("Edit3"));
    // A screen reader names each field by the label beside it.
    for (auto [caption, field] : {std::pair<QLabel*, QWidget*>{potentialRangeLabel_, potentialRangeList_},
                                  {potentialZeroLabel_, potentialZeroEdit_},
                                  {potentialFactorLabel_, potentialFactorEdit_},
                                  {currentRangeLabel_, currentRangeList_},
                                  {currentZeroLabel_, currentZeroEdit_},
                                  {currentFactorLabel_, currentFactorEdit_},
                                  {setCurrentLabel_, setCurrentEdit_}})
        caption->setBuddy(field);
    potentialZeroEdit_->setAccessibleName(tr("Potential zero (-100..100)"));
    potentialFactorEdit_->setAccessibleName(tr("Potential factor (0.9..1.1)"));
    currentZeroEdit_->setAccessibleName(tr("Current zero (-100..100)"));
    currentFactorEdit_->setAccessibleName(tr("Current factor (0.9..1.1)"));

    electrodesGroup_ = new QGroupBox(tr(" Electrodes "), this);
    electrodesGroup_->setObjectName(QStringLiteral("RadioGroup1"));
    electrodesOffButton_ = new QRadioButton(tr("Off"), electrodesGroup_);
    electrodesOffButton_->setObjectName(QStringLiteral("electrodesOffButton"));
    electrodesOnButton_ = new QRadioButton(tr("On"), electrodesGroup_);
    electrodesOnButton_->setObjectName(QStringLiteral("electrodesOnButton"));
    electrodesButtons_ = new QButtonGroup(this);
    electrodesButtons_->addButton(electrodesOffButton_, 0);
    electrodesButtons_->addButton(electrodesOnButton_, 1);
    electrodesOffButton_->setChecked(true);

    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setDefault(true);

    portDriverLine_ = namedLabel(this, QStringLiteral("PortDriverLabel"), QString());
    portDriverLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    portDriverLine_->setWordWrap(true);
    portDriverLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    readingTimer_ = new QTimer(this);
    readingTimer_->setObjectName(QStringLiteral("Timer1"));
    readingTimer_->setInterval(500);
}

void DeviceSetupWindow::placeControls() {
    const QFont pageFont = pixelFont(QStringLiteral("Arial"), 12);
    // The pages lie on the tab strip's page area, 8,30 from the strip's corner.
    place({
        {pageTabs_, 8, 8, 297, 22},
        {pageFrame_, 8, 29, 297, 132},
        {testPage_, 16, 38, 281, 113},
        {potentialPage_, 16, 38, 281, 113, pageFont},
        {currentPage_, 16, 38, 281, 113, pageFont},

        {potentiostatLabel_, 8, 16},
        {potentiostatList_, 88, 12, 129, 21},
        {potentiostatState_, 224, 16},
        {timerLabel_, 8, 40},
        {timerList_, 88, 36, 129, 21},
        {timerState_, 224, 40},
        {valveControllerLabel_, 8, 64},
        {valveControllerList_, 88, 60, 129, 21},
        {valveControllerState_, 224, 64},
        {pumpControllerLabel_, 8, 88},
        {pumpControllerList_, 88, 84, 129, 21},
        {pumpControllerState_, 224, 88},

        {potentialRangeLabel_, 8, 12},
        {potentialRangeList_, 104, 8, 65, 23},
        {potentialZeroLabel_, 8, 60},
        {potentialZeroEdit_, 104, 56, 65, 23},
        {potentialFactorLabel_, 8, 84},
        {potentialFactorEdit_, 104, 80, 65, 23},
        {readPotentialLabel_, 184, 52},
        {potentialReading_, 176, 70, 97, 33, pixelFont(QStringLiteral("Arial"), 15, true)},

        {currentRangeLabel_, 8, 12},
        {currentRangeList_, 104, 8, 65, 23},
        {currentZeroLabel_, 8, 60},
        {currentZeroEdit_, 104, 56, 65, 23},
        {currentFactorLabel_, 8, 84},
        {currentFactorEdit_, 104, 80, 65, 23},
        {setCurrentLabel_, 184, 64},
        {setCurrentEdit_, 184, 84, 57, 23},

        {electrodesGroup_, 8, 168, 113, 41},
        {electrodesOffButton_, 8, 16, 48, 20},
        {electrodesOnButton_, 60, 16, 48, 20},
        {closeButton_, 200, 176, 89, 25},
        {portDriverLine_, 8, kDesignHeight - 2, 297, kPortLineHeight},
    });
    // A test result is as long as the longest ("not ready"), whatever it shows now.
    for (QLabel* state : {potentiostatState_, timerState_, valveControllerState_, pumpControllerState_})
        state->setFixedWidth(56);
}

void DeviceSetupWindow::connectControls() {
    connect(potentiostatList_, &QComboBox::activated, this, &DeviceSetupWindow::onPotentiostatChanged);
    connect(potentialRangeList_, &QComboBox::activated, this, &DeviceSetupWindow::onPotentialRangeChanged);
    connect(pageTabs_, &QTabBar::currentChanged, this, &DeviceSetupWindow::onPageChanged);
    connect(potentialZeroEdit_, &QLineEdit::textChanged, this, &DeviceSetupWindow::onPotentialZeroChanged);
    connect(potentialFactorEdit_, &QLineEdit::textChanged, this, &DeviceSetupWindow::onPotentialFactorChanged);
    connect(electrodesButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) onElectrodesSwitched();
    });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(readingTimer_, &QTimer::timeout, this, &DeviceSetupWindow::onReadingTick);
    // What a list shows is what the instrument drives, from the next operation on.
    for (QComboBox* list : {potentiostatList_, timerList_, valveControllerList_, pumpControllerList_})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { session_.setModules(listedModules()); });
}

// ---------------------------------------------------------------- handlers

Instrument& DeviceSetupWindow::instrument() { return session_.instrument(); }

ModuleChoice DeviceSetupWindow::listedModules() const {
    return {potentiostatOfItem(potentiostatList_->currentIndex()), fittedOfItem(timerList_->currentIndex()),
            fittedOfItem(valveControllerList_->currentIndex()), fittedOfItem(pumpControllerList_->currentIndex())};
}

void DeviceSetupWindow::showModules(const ModuleChoice& choice) {
    potentiostatList_->setCurrentIndex(potentiostatItem(choice.potentiostat));
    timerList_->setCurrentIndex(fittedItem(choice.timer));
    valveControllerList_->setCurrentIndex(fittedItem(choice.valveController));
    pumpControllerList_->setCurrentIndex(fittedItem(choice.pumpController));
}

void DeviceSetupWindow::loadSettings() {
    showModules(session_.modules());
    instrument().ValveMask = 0;
    onPotentiostatChanged();
    testPage_->show();
    potentialPage_->hide();
    currentPage_->hide();
    potentialRangeList_->setCurrentIndex(0);
    onPotentialRangeChanged();
    currentRangeList_->setCurrentIndex(0);
    currentZeroEdit_->setText(instrument().Calibration.CurrentZeroText[0]);
    currentFactorEdit_->setText(instrument().Calibration.CurrentFactorText[0]);
    onElectrodesSwitched();
    showPortDriver();
}

void DeviceSetupWindow::onPotentiostatChanged() { session_.reloadCalibration(); }

void DeviceSetupWindow::onActivated() {
    showPortDriver();
    readingTimer_->start();
}

void DeviceSetupWindow::onDeactivated() {
    readingTimer_->stop();
    electrodesOffButton_->setChecked(true);
}

void DeviceSetupWindow::onPageChanged() {
    const int tab = pageTabs_->currentIndex();
    testPage_->setVisible(tab == 0);
    potentialPage_->setVisible(tab == 1);
    currentPage_->setVisible(tab == 2);
}

void DeviceSetupWindow::onPotentialRangeChanged() {
    const int i = potentialRangeList_->currentIndex();
    if (i < 0) return;
    potentialZeroEdit_->setText(instrument().Calibration.PotentialZeroText[static_cast<std::size_t>(i)]);
    potentialFactorEdit_->setText(instrument().Calibration.PotentialFactorText[static_cast<std::size_t>(i)]);
}

void DeviceSetupWindow::onPotentialZeroChanged() {
    const int i = potentialRangeList_->currentIndex();
    if (i < 0) return;
    instrument().Calibration.PotentialZeroText[static_cast<std::size_t>(i)] = potentialZeroEdit_->text();
    onElectrodesSwitched();
}

void DeviceSetupWindow::onPotentialFactorChanged() {
    const int i = potentialRangeList_->currentIndex();
    if (i < 0) return;
    instrument().Calibration.PotentialFactorText[static_cast<std::size_t>(i)] = potentialFactorEdit_->text();
    onElectrodesSwitched();
}

void DeviceSetupWindow::onElectrodesSwitched() {
    if (electrodesOn()) {
        const int i = potentialRangeList_->currentIndex();
        instrument().GalvanostatOn(2, 0.0, PotentialRanges[static_cast<std::size_t>(i < 0 ? 0 : i)], 0.0);
    } else {
        instrument().GalvanostatOff();
        potentialReading_->setText(kNoReading);
    }
}

void DeviceSetupWindow::onReadingTick() {
    testModules();
    if (!electrodesOn()) return;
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
        potentialReading_->setText(tr(kNoConverterReading));
        return;
    }
    potentialReading_->setText(formatFixedQ(sum / valid * 1000.0, 2) + QStringLiteral(" mV"));
}

bool DeviceSetupWindow::testModules() {
    const ModuleTestResults r = instrument().testModules();
    // The test has just sent the safe state of a stop that had not reached the rig.
    if (const QString notice = instrument().takeSafeStateNotice(); !notice.isEmpty())
        dialogs().showNotice(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), notice);
    potentiostatState_->setText(r.potentiostat ? tr(kOk) : tr(kNotReady));
    timerState_->setText(r.timer ? tr(kOk) : tr(kNotReady));
    valveControllerState_->setText(r.valves ? tr(kOk) : tr(kNotReady));
    pumpControllerState_->setText(r.pump ? tr(kOk) : tr(kNotReady));
    if (const bool none = !(r.potentiostat || r.timer || r.valves || r.pump); none != noModuleAnswers_) {
        noModuleAnswers_ = none;
        showPortDriver();
    }
    return r.all();
}

bool DeviceSetupWindow::electrodesOn() const { return electrodesOnButton_->isChecked(); }

void DeviceSetupWindow::showPortDriver() {
    QString line = tr("Port driver: ") + portDriverStatusText();
    if (noModuleAnswers_) line += u'\n' + noModuleAnswersText(portDriverStatus().readBack);
    portDriverLine_->setText(line);
    // The reason a port did not open is what the operator has to act on: the line wraps, and the
    // window grows downwards until all of it shows.
    const int width = portDriverLine_->width();
    const int height = std::max(kPortLineHeight, portDriverLine_->heightForWidth(width));
    portDriverLine_->setGeometry(8, kDesignHeight - 2, width, height);
    setFixedSize(313, kDesignHeight - 2 + height + 2);
}

// ---------------------------------------------------------------- window events

void DeviceSetupWindow::done(int result) {
    try {
        session_.saveSettings();
    } catch (const SettingsWriteError& error) {
        dialogs().showError(this, error.text());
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
