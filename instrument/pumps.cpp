#include "pumps.h"

#include "app/ini_file.h"
#include "app/io_error.h"
#include "app/numbers.h"
#include "app/operator_dialogs.h"
#include "app/settings_location.h"
#include "instrument/device_ops.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kSection = QStringLiteral("Pump");

struct Preset {
    const char* key;
    const char* fallback;
};
constexpr Preset kPresets[] = {{"Speed 1", "20"}, {"Speed 2", "50"}, {"Speed 3", "-20"}, {"Speed 4", "-50"}};

}  // namespace

TPump::TPump(QWidget* parent, quendra::DeviceOps& device) : QDialog(parent), device_(device) {
    setObjectName(QStringLiteral("Pump"));
    setWindowTitle(QStringLiteral("Pump direct control"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(242, 158);
    setModal(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 145, 142);

    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    QPushButton** buttons[] = {&Button2, &Button3, &Button4, &Button5};
    for (int n = 0; n < 4; ++n) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        e->setGeometry(8, 8 + 24 * n, 49, 21);
        *edits[n] = e;
        auto* b = new QPushButton(QStringLiteral("Set speed %1").arg(n + 1), Panel1);
        b->setObjectName(QStringLiteral("Button%1").arg(n + 2));
        b->setGeometry(64, 8 + 24 * n, 73, 20);
        b->setAutoDefault(false);
        *buttons[n] = b;
    }
    Button6 = new QPushButton(QStringLiteral("Stop pump"), Panel1);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(8, 108, 129, 25);
    Button6->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 120, 75, 25);
    Button1->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, &TPump::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPump::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TPump::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TPump::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TPump::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TPump::Button6Click);

    FormCreate();
}

void TPump::FormCreate() {
    const quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
    for (int n = 0; n < 4; ++n)
        edits[n]->setText(ini.readString(kSection, QString::fromLatin1(kPresets[n].key), QString::fromLatin1(kPresets[n].fallback)));
}

void TPump::FormClose() {
    quendra::IniFile ini(quendra::settingsFilePath(QStringLiteral("quendra.ini")));
    const QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
    for (int n = 0; n < 4; ++n) ini.writeString(kSection, QString::fromLatin1(kPresets[n].key), edits[n]->text());
    ini.close();
}

void TPump::done(int result) {
    try {
        if (!programEnding_) FormClose();
    } catch (const quendra::SettingsWriteError& error) {
        quendra::dialogs().showError(this, error.text());
    }
    QDialog::done(result);
}

void TPump::endWithProgram() {
    programEnding_ = true;
    hide();
}

void TPump::Button1Click() { accept(); }

void TPump::runAt(const QLineEdit* speed) { device_.PumpRun(quendra::numberValue(speed->text())); }

void TPump::Button2Click() { runAt(Edit1); }
void TPump::Button3Click() { runAt(Edit2); }
void TPump::Button4Click() { runAt(Edit3); }
void TPump::Button5Click() { runAt(Edit4); }
void TPump::Button6Click() { device_.PumpStop(); }
