// The Pump direct control window: runs the pump by hand.
//
// One panel with four speed edits, each with its "Set speed" button, and the "Stop pump" button;
// the Close button below.

#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace quendra {
class DeviceOps;

/// The Pump direct control window: runs the pump by hand at four preset speeds, or stops it.
/// Modeless; closing hides it and stores the four speed texts.
class PumpWindow : public QDialog {
    Q_OBJECT
public:
    PumpWindow(QWidget* parent, quendra::DeviceOps& device);

    QFrame* speedPanel = nullptr;
    QLineEdit* speed1Edit = nullptr;
    QLineEdit* speed2Edit = nullptr;
    QLineEdit* speed3Edit = nullptr;
    QLineEdit* speed4Edit = nullptr;
    QPushButton* setSpeed1Button = nullptr;  ///< "Set speed 1"
    QPushButton* setSpeed2Button = nullptr;
    QPushButton* setSpeed3Button = nullptr;
    QPushButton* setSpeed4Button = nullptr;
    QPushButton* stopPumpButton = nullptr;  ///< "Stop pump"
    QPushButton* closeButton = nullptr;     ///< "&Close"

    void loadSpeeds();
    void storeSpeeds();
    void onCloseClicked();
    void onSetSpeed1Clicked();
    void onSetSpeed2Clicked();
    void onSetSpeed3Clicked();
    void onSetSpeed4Clicked();
    void onStopPumpClicked();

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

}  // namespace quendra
