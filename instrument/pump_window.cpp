#include "instrument/pump_window.h"

#include "base/ini_file.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/settings_location.h"
#include "dialogs/operator_dialogs.h"
#include "dialogs/placement.h"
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
constexpr Preset kPresetKeys[] = {{"Speed 1", "20"}, {"Speed 2", "50"}, {"Speed 3", "-20"}, {"Speed 4", "-50"}};

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

PumpWindow::PumpWindow(QWidget* parent, DeviceOps& device) : QDialog(parent), device_(device) {
    setObjectName(QStringLiteral("Pump"));
    setWindowTitle(tr("Pump direct control"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(242, 158);
    setModal(false);

    speedPanel_ = new QFrame(this);
    speedPanel_->setObjectName(QStringLiteral("Panel1"));
    speedPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (int n = 0; n < kPresets; ++n) {
        speedEdits_[n] = new QLineEdit(speedPanel_);
        speedEdits_[n]->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        speedEdits_[n]->setAccessibleName(tr("Speed %1 in %").arg(n + 1));
        setSpeedButtons_[n] = button(speedPanel_, QStringLiteral("Button%1").arg(n + 2), tr("Set speed %1").arg(n + 1));
        connect(setSpeedButtons_[n], &QPushButton::clicked, this, [this, n] { onSetSpeedClicked(n); });
    }
    stopPumpButton_ = button(speedPanel_, QStringLiteral("Button6"), tr("Stop pump"));
    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setDefault(true);

    place({
        {speedPanel_, 8, 8, 145, 142},
        {speedEdits_[0], 8, 8, 49, 21},
        {setSpeedButtons_[0], 64, 8, 73, 20},
        {speedEdits_[1], 8, 32, 49, 21},
        {setSpeedButtons_[1], 64, 32, 73, 20},
        {speedEdits_[2], 8, 56, 49, 21},
        {setSpeedButtons_[2], 64, 56, 73, 20},
        {speedEdits_[3], 8, 80, 49, 21},
        {setSpeedButtons_[3], 64, 80, 73, 20},
        {stopPumpButton_, 8, 108, 129, 25},
        {closeButton_, 160, 120, 75, 25},
    });

    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(stopPumpButton_, &QPushButton::clicked, this, &PumpWindow::onStopPumpClicked);

    loadSpeeds();
}

void PumpWindow::loadSpeeds() {
    const IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    for (int n = 0; n < kPresets; ++n)
        speedEdits_[n]->setText(ini.readString(kSection, QString::fromLatin1(kPresetKeys[n].key),
                                               QString::fromLatin1(kPresetKeys[n].fallback)));
}

void PumpWindow::storeSpeeds() {
    IniFile ini(settingsFilePath(QStringLiteral("quendra.ini")));
    for (int n = 0; n < kPresets; ++n)
        ini.writeString(kSection, QString::fromLatin1(kPresetKeys[n].key), speedEdits_[n]->text());
    ini.close();
}

void PumpWindow::done(int result) {
    try {
        if (!programEnding_) storeSpeeds();
    } catch (const SettingsWriteError& error) {
        dialogs().showError(this, error.text());
    }
    QDialog::done(result);
}

void PumpWindow::endWithProgram() {
    programEnding_ = true;
    hide();
}

void PumpWindow::onSetSpeedClicked(int preset) { device_.PumpRun(numberValue(speedEdits_[preset]->text())); }

void PumpWindow::onStopPumpClicked() { device_.PumpStop(); }

}  // namespace quendra
