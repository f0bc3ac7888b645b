#include "app/about_dialog.h"

#include "app/app_icon.h"
#include "base/settings_location.h"
#include "instrument/calibration.h"
#include "instrument/port_status.h"
#include "measurement/real_time.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendra {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    ProgramIcon = new QLabel(this);
    ProgramIcon->setPixmap(quendra::appIcon().pixmap(48, 48));
    ProductName = new QLabel(QStringLiteral("Quendra"), this);
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(QStringLiteral("Version 1.0"), this);
    SettingsFolder = new QLabel(this);
    SettingsFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SettingsFiles = new QLabel(this);
    SettingsFiles->setObjectName(QStringLiteral("SettingsFiles"));
    SettingsFiles->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SettingsFiles->setWordWrap(true);
    PortDriver = new QLabel(this);
    RealTime = new QLabel(this);
    RealTime->setObjectName(QStringLiteral("RealTime"));
    RealTime->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RealTime->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ProgramIcon, 0, Qt::AlignHCenter);
    layout->addWidget(ProductName, 0, Qt::AlignHCenter);
    layout->addWidget(Version, 0, Qt::AlignHCenter);
    layout->addWidget(SettingsFolder);
    layout->addWidget(SettingsFiles);
    layout->addWidget(PortDriver);
    layout->addWidget(RealTime);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    refreshDetails();
}

void AboutDialog::refreshDetails() {
    SettingsFolder->setText(QStringLiteral("Settings folder: ") + quendra::settingsDirectory());
    const quendra::SettingsFolders folders = quendra::currentSettingsFolders();
    SettingsFiles->setText(quendra::describeSettingsFile(QStringLiteral("quendra.ini"), folders) + u'\n' +
                           quendra::describeSettingsFile(QString::fromLatin1(quendra::kCalibrationFileName), folders));
    PortDriver->setText(QStringLiteral("Port driver: ") + quendra::portDriverStatusText());
    const QString notice = quendra::realTimeNotice();
    RealTime->setText(!notice.isEmpty()           ? notice
                      : quendra::realTimeWanted() ? QStringLiteral("Real-time scheduling: allowed")
                                                  : QStringLiteral("Real-time scheduling: turned off"));
}

void AboutDialog::showEvent(QShowEvent* event) {
    refreshDetails();
    QDialog::showEvent(event);
}

}  // namespace quendra
