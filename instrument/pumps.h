#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace quendra {
class DeviceOps;
}

/// The Pump direct control window: runs the pump by hand at four preset speeds, or stops it.
/// Modeless; closing hides it and stores the four speed texts.
class TPump : public QDialog {
    Q_OBJECT
public:
    TPump(QWidget* parent, quendra::DeviceOps& device);

    QFrame* Panel1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button2 = nullptr;  ///< "Set speed 1"
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;  ///< "Stop pump"
    QPushButton* Button1 = nullptr;  ///< "&Close"

    void FormCreate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    /// Closing the window, whatever closes it, stores the speed texts.
    void done(int result) override;
    /// The program is ending: the window goes away without storing the speeds typed in it, and
    /// nothing that closes it from now on stores them.
    void endWithProgram();

private:
    void runAt(const QLineEdit* speed);

    bool programEnding_ = false;

    quendra::DeviceOps& device_;
};
