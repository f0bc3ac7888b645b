#include "app/about_dialog.h"

#include "app/app_icon.h"
#include "base/settings_location.h"
#include "dialogs/named_widgets.h"
#include "instrument/calibration.h"
#include "instrument/port_status.h"
#include "measurement/real_time.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendra {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    auto* layout = new QVBoxLayout(this);
    programIcon_ = namedLabel(this, QStringLiteral("ProgramIcon"));
    programIcon_->setPixmap(quendra::appIcon().pixmap(48, 48));
    productName_ = namedLabel(this, QStringLiteral("ProductName"), QStringLiteral("Quendra"));
    QFont big = productName_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    productName_->setFont(big);
    version_ = namedLabel(this, QStringLiteral("Version"), tr("Version 1.0"));
    settingsFolder_ = namedLabel(this, QStringLiteral("SettingsFolder"));
    settingsFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    settingsFiles_ = namedLabel(this, QStringLiteral("SettingsFiles"));
    settingsFiles_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    settingsFiles_->setWordWrap(true);
    portDriver_ = namedLabel(this, QStringLiteral("PortDriver"));
    realTime_ = namedLabel(this, QStringLiteral("RealTime"));
    realTime_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    realTime_->setWordWrap(true);
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(programIcon_, 0, Qt::AlignHCenter);
    layout->addWidget(productName_, 0, Qt::AlignHCenter);
    layout->addWidget(version_, 0, Qt::AlignHCenter);
    layout->addWidget(settingsFolder_);
    layout->addWidget(settingsFiles_);
    layout->addWidget(portDriver_);
    layout->addWidget(realTime_);
    layout->addWidget(okButton_, 0, Qt::AlignHCenter);
    refreshDetails();
}

void AboutDialog::refreshDetails() {
    settingsFolder_->setText(tr("Settings folder: ") + quendra::settingsDirectory());
    const quendra::SettingsFolders folders = quendra::currentSettingsFolders();
    settingsFiles_->setText(quendra::describeSettingsFile(QStringLiteral("quendra.ini"), folders) + u'\n' +
                            quendra::describeSettingsFile(QString::fromLatin1(quendra::kCalibrationFileName), folders));
    portDriver_->setText(tr("Port driver: ") + quendra::portDriverStatusText());
    const QString notice = quendra::realTimeNotice();
    realTime_->setText(!notice.isEmpty()           ? notice
                       : quendra::realTimeWanted() ? tr("Real-time scheduling: allowed")
                                                   : tr("Real-time scheduling: turned off"));
}

void AboutDialog::showEvent(QShowEvent* event) {
    refreshDetails();
    QDialog::showEvent(event);
}

}  // namespace quendra
