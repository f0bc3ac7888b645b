// The crash journal as the main window shows it.

#pragma once

#include <QObject>

class QLabel;
class QStatusBar;
class QWidget;

namespace quendra {

class MeasurementSession;

/// The health of the session's crash journal in the window's status bar (a failure told once when
/// it begins, shown while it lasts, cleared when the journal is written again), and at program
/// start the recovery of measurements that ended programs left. A child of the window.
class JournalStatus : public QObject {
    Q_OBJECT
public:
    /// The window, its status bar and the session must outlive it.
    JournalStatus(QWidget& window, QStatusBar& statusBar, MeasurementSession& session);

    /// Offers, in one question, the measurements that ended programs left unsaved; Yes recovers
    /// the newest into the session. Journals with nothing unsaved go; damaged ones are kept aside.
    /// True when a measurement was recovered.
    bool offerRecovery();

private:
    void showHealth(const QString& error);

    QWidget& window_;
    QStatusBar& statusBar_;
    MeasurementSession& session_;
    QLabel* warningLabel_ = nullptr;
};

}  // namespace quendra
