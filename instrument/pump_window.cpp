#include "instrument/pump_window.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "instrument/device_ops.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace quendra {

namespace {

const QString kSection = QStringLiteral("Pump");

struct Preset {
    const char* key;
    const char* fallback;
};
constexpr Preset kPresets[] = {{"Speed 1", "20"}, {"Speed 2", "50"}, {"Speed 3", "-20"}, {"Speed 4", "-50"}};

}  // namespace

PumpWindow::PumpWindow(QWidget* parent, quendra::DeviceOps& device) : QDialog(parent), device_(device) {
    setObjectName(QStringLiteral("Pump"));
    setWindowTitle(QStringLiteral("Pump direct control"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(242, 158);
    setModal(false);

    speedPanel = new QFrame(this);
    speedPanel->setObjectName(QStringLiteral("Panel1"));
    speedPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    speedPanel->setGeometry(8, 8, 145, 142);

    QLineEdit** edits[] = {&speed1Edit, &speed2Edit, &speed3Edit, &speed4Edit};
    QPushButton** buttons[] = {&setSpeed1Button, &setSpeed2Button, &setSpeed3Button, &setSpeed4Button};
    for (int n = 0; n < 4; ++n) {
        auto* e = new QLineEdit(speedPanel);
        e->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        e->setGeometry(8, 8 + 24 * n, 49, 21);
        *edits[n] = e;
        auto* b = new QPushButton(QStringLiteral("Set speed %1").arg(n + 1), speedPanel);
        b->setObjectName(QStringLiteral("Button%1").arg(n + 2));
        b->setGeometry(64, 8 + 24 * n, 73, 20);
        b->setAutoDefault(false);
        *buttons[n] = b;
    }
    stopPumpButton = new QPushButton(QStringLiteral("Stop pump"), speedPanel);
    stopPumpButton->setObjectName(QStringLiteral("Button6"));
    stopPumpButton->setGeometry(8, 108, 129, 25);
    stopPumpButton->setAutoDefault(false);
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->setGeometry(160, 120, 75, 25);
    closeButton->setDefault(true);

    connect(closeButton, &QPushButton::clicked, this, &PumpWindow::onCloseClicked);
    connect(setSpeed1Button, &QPushButton::clicked, this, &PumpWindow::onSetSpeed1Clicked);
    connect(setSpeed2Button, &QPushButton::clicked, this, &PumpWindow::onSetSpeed2Clicked);
    connect(setSpeed3Button, &QPushButton::clicked, this, &PumpWindow::onSetSpeed3Clicked);
    connect(setSpeed4Button, &QPushButton::clicked, this, &PumpWindow::onSetSpeed4Clicked);
    connect(stopPumpButton, &QPushButton::clicked, this, &PumpWindow::onStopPumpClicked);

    loadSpeeds();
}

void PumpWindow::loadSpeeds() {
    const quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    QLineEdit* edits[] = {speed1Edit, speed2Edit, speed3Edit, speed4Edit};
    for (int n = 0; n < 4; ++n)
        edits[n]->setText(
            ini.readString(kSection, QString::fromLatin1(kPresets[n].key), QString::fromLatin1(kPresets[n].fallback)));
}

void PumpWindow::storeSpeeds() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    const QLineEdit* edits[] = {speed1Edit, speed2Edit, speed3Edit, speed4Edit};
    for (int n = 0; n < 4; ++n) ini.writeString(kSection, QString::fromLatin1(kPresets[n].key), edits[n]->text());
    ini.close();
}

void PumpWindow::done(int result) {
    try {
        if (!programEnding_) storeSpeeds();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
    QDialog::done(result);
}

void PumpWindow::endWithProgram() {
    programEnding_ = true;
    hide();
}

void PumpWindow::onCloseClicked() { accept(); }

void PumpWindow::runAt(const QLineEdit* speed) { device_.PumpRun(quendra::numberValue(speed->text())); }

void PumpWindow::onSetSpeed1Clicked() { runAt(speed1Edit); }
void PumpWindow::onSetSpeed2Clicked() { runAt(speed2Edit); }
void PumpWindow::onSetSpeed3Clicked() { runAt(speed3Edit); }
void PumpWindow::onSetSpeed4Clicked() { runAt(speed4Edit); }
void PumpWindow::onStopPumpClicked() { device_.PumpStop(); }

}  // namespace quendra
