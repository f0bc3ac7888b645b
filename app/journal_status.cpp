// The crash journal as the main window shows it: its health in the status bar, and the
// measurements that ended programs left, offered for recovery at the start. The session keeps
// the journal itself.
#include "app/journal_status.h"

#include "dialogs/operator_dialogs.h"
#include "journal/journal_store.h"
#include "journal/measurement_journal.h"
#include "journal/recovery_question.h"
#include "session/measurement_session.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>

namespace quendra {

JournalStatus::JournalStatus(QWidget& window, QStatusBar& statusBar, MeasurementSession& session)
    : QObject(&window), window_(window), statusBar_(statusBar), session_(session) {
    warningLabel_ = new QLabel(&statusBar);
    warningLabel_->setObjectName(QStringLiteral("journalWarningLabel"));
    warningLabel_->setStyleSheet(QStringLiteral("color: #c00000"));
    warningLabel_->hide();
    statusBar.addPermanentWidget(warningLabel_);
    connect(&session, &MeasurementSession::journalErrorChanged, this, &JournalStatus::showHealth);
    // Nothing is left to guard: a failure of the journal no longer matters.
    connect(&session, &MeasurementSession::journalClosed, warningLabel_, &QWidget::hide);
}

void JournalStatus::showHealth(const QString& error) {
    if (error.isEmpty()) {
        if (warningLabel_->isHidden()) return;
        warningLabel_->hide();
        statusBar_.showMessage(tr("The crash journal is written again"), 10000);
        return;
    }
    const QString status = tr("Crash journal not written: ") + error;
    if (warningLabel_->isHidden()) {
        // Told once when the failure begins; the status bar shows it for as long as it lasts.
        dialogs().showNotice(
            &window_,
            tr("The crash journal could not be written at %1 (%2); its folder is %3.\n\n"
               "The measurement goes on, but until the journal can be written again, a crash "
               "of the program loses the points that no file holds. The status bar shows "
               "this while it lasts.")
                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), error, session_.journal().directory()));
        warningLabel_->show();
    }
    if (warningLabel_->text() != status) {
        warningLabel_->setText(status);
        warningLabel_->setToolTip(tr("The measurement is not protected against a crash of the "
                                     "program. Journal folder: ") +
                                  session_.journal().directory());
    }
}

bool JournalStatus::offerRecovery() {
    std::vector<LeftJournal> offered;
    for (LeftJournal& left : findLeftJournals(session_.journal().directory())) {
        if (left.unsavedPoints) {
            offered.push_back(std::move(left));
        } else if (left.intact() || (left.allSaved && left.endsReadable)) {
            // Nothing measured, or all of it saved; damage before a saved record hit saved points only.
            removeLeftJournal(left);
        } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
            // Nothing readable is left unsaved, but the damage may have held points: it stays for a
            // closer look, where no later start asks about it again.
            const QString aside = keepJournalAside(orphan->file);
            if (!aside.isEmpty()) statusBar_.showMessage(tr("A damaged crash journal was kept as ") + aside, 30000);
        }
    }
    if (offered.empty()) return false;

    const OperatorDialogs::Answer answer = dialogs().askYesNo(&window_, recoveryQuestion(offered));
    // Closed without an answer: every journal waits for the next start.
    if (answer != OperatorDialogs::Yes && answer != OperatorDialogs::No) return false;
    if (answer == OperatorDialogs::No) {
        for (const LeftJournal& left : offered) {
            if (left.intact()) {
                removeLeftJournal(left);
            } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
                keepJournalAside(orphan->file);
            }
        }
        return false;
    }
    // Yes recovers the newest; the others are asked about at the next start.
    std::optional<OrphanJournal> orphan = takeLeftJournal(offered.back());
    if (!orphan) {
        dialogs().showError(&window_,
                            tr("The measurement could not be recovered: another program has taken up its journal %1.")
                                .arg(shownInQuestion(offered.back().path, 200)));
        return false;
    }
    session_.recover(std::move(*orphan));
    return true;
}

}  // namespace quendra
