// The Pump direct control window: runs the pump by hand.
//
// One panel with four speed edits, each with its "Set speed" button, and the "Stop pump" button;
// the Close button below.

#pragma once

#include <QDialog>

#include <array>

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
    /// Reads the four speed texts of section [Pump]; `device` must outlive the window.
    PumpWindow(QWidget* parent, DeviceOps& device);

    /// Closing the window, whatever closes it, stores the speed texts.
    void done(int result) override;
    /// The program is ending: the window goes away without storing the speeds typed in it, and
    /// nothing that closes it from now on stores them.
    void endWithProgram();

private:
    static constexpr int kPresets = 4;

    void loadSpeeds();
    void storeSpeeds();
    /// Runs the pump at the speed typed in preset `preset`'s edit (0..3).
    void onSetSpeedClicked(int preset);
    void onStopPumpClicked();

    QFrame* speedPanel_ = nullptr;                          // "Panel1"
    std::array<QLineEdit*, kPresets> speedEdits_{};         // "Edit1".."Edit4"
    std::array<QPushButton*, kPresets> setSpeedButtons_{};  // "Button2".."Button5": "Set speed 1".."4"
    QPushButton* stopPumpButton_ = nullptr;                 // "Button6": "Stop pump"
    QPushButton* closeButton_ = nullptr;                    // "Button1": "&Close"
    bool programEnding_ = false;

    DeviceOps& device_;
};

}  // namespace quendra
