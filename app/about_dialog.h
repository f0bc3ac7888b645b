// The about box: the program's name and version, where its settings are, and the port driver in use.

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quendra {

/// The about box: icon, "Quendra", "Version 1.0", where the settings are (which files, and why
/// there) and the port driver.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    /// Refreshes the settings and port driver lines; runs each time the box is shown.
    void refreshDetails();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* programIcon_ = nullptr;     // "ProgramIcon"
    QLabel* productName_ = nullptr;     // "ProductName": "Quendra"
    QLabel* version_ = nullptr;         // "Version": "Version 1.0"
    QLabel* settingsFolder_ = nullptr;  // "SettingsFolder"
    /// "SettingsFiles": one line for each of the settings and calibration files, the file in use and why.
    QLabel* settingsFiles_ = nullptr;
    QLabel* portDriver_ = nullptr;  // "PortDriver"
    /// "RealTime": whether the acquisition may run under real-time scheduling; the fix when it may not.
    QLabel* realTime_ = nullptr;
    QPushButton* okButton_ = nullptr;  // "OKButton"
};

}  // namespace quendra
