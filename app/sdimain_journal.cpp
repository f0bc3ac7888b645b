// The crash journal of the main window's measurement: started by a fresh Run, fed with every
// stored point, deleted when the measurement is saved, discarded or replaced, and offered for
// recovery at the next start when the program died.
#include "app/sdimain.h"

#include "app/operator_dialogs.h"
#include "app/status_panel.h"
#include "datafile/data_file.h"
#include "journal/journal_settings.h"
#include "journal/measurement_journal.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

quendra::JournalSettings TSDIAppForm::JournalSettingsNow() const {
    return quendra::journalSettingsOf(FileContents(), Record.Period);
}

void TSDIAppForm::JournalBegin() {
    JournalFirstIndex = 0;
    Journal->begin(JournalSettingsNow());
    JournalTimer->start();
}

void TSDIAppForm::JournalEmptied() {
    if (Record.RunState == quendra::kStopped) {
        JournalDiscard();
        return;
    }
    // The points that the run stores from now on (some may be on their way to the window
    // already) make up the measurement.
    JournalFirstIndex += static_cast<std::uint32_t>(std::max(0, Record.PointCount));
    Journal->begin(JournalSettingsNow(), JournalFirstIndex);
    JournalTimer->start();
}

void TSDIAppForm::JournalTimerTimer() {
    Journal->updateSettings(JournalSettingsNow());
    ShowJournalHealth();
}

void TSDIAppForm::ShowJournalHealth() {
    const QString error = Journal->lastError();
    if (error.isEmpty()) {
        if (journalWarningLabel->isHidden()) return;
        journalWarningLabel->hide();
        StatusBar->showMessage(QStringLiteral("The crash journal is written again"), 10000);
        return;
    }
    const QString status = QStringLiteral("Crash journal not written: ") + error;
    if (journalWarningLabel->isHidden()) {
        // Told once when the failure begins; the status bar shows it for as long as it lasts.
        quendra::dialogs().showNotice(
            this, QStringLiteral("The crash journal could not be written at %1 (%2); its folder is %3.\n\n"
                                 "The measurement goes on, but until the journal can be written again, a crash "
                                 "of the program loses the points that no file holds. The status bar shows "
                                 "this while it lasts.")
                      .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), error, Journal->directory()));
        journalWarningLabel->show();
    }
    if (journalWarningLabel->text() != status) {
        journalWarningLabel->setText(status);
        journalWarningLabel->setToolTip(QStringLiteral("The measurement is not protected against a crash of the "
                                                       "program. Journal folder: ") +
                                        Journal->directory());
    }
}

void TSDIAppForm::JournalSaved() {
    // A running measurement goes on storing points that no file holds yet: its journal stays.
    if (Record.RunState == quendra::kStopped)
        JournalDiscard();
    else
        Journal->markSaved(static_cast<std::uint32_t>(std::max(0, Record.PointCount)));
}

void TSDIAppForm::JournalDiscard() {
    Journal->discard();
    JournalTimer->stop();
    // Nothing is left to guard: a failure of the journal no longer matters.
    journalWarningLabel->hide();
}

void TSDIAppForm::OfferJournalRecovery() {
    std::vector<quendra::OrphanJournal> orphans = quendra::findOrphanJournals(quendra::journalDirectory());
    for (quendra::OrphanJournal& orphan : orphans) {
        const quendra::JournalContents& contents = orphan.contents;
        if (!contents.hasUnsavedPoints()) {
            orphan.file.remove();  // nothing measured, or all of it saved
            continue;
        }
        const QString startText = contents.settings ? contents.settings->startText : QString();
        const QString question = QStringLiteral("A measurement of %1 with %2 points was not saved. Recover it?")
                                     .arg(startText)
                                     .arg(contents.pointCount());
        const quendra::OperatorDialogs::Answer answer = quendra::dialogs().askYesNo(this, question);
        if (answer == quendra::OperatorDialogs::No) {
            orphan.file.remove();
            continue;
        }
        // Closed without an answer: this journal and any further ones wait for the next start.
        if (answer != quendra::OperatorDialogs::Yes) return;

        if (contents.settings) {
            const QByteArray& text = contents.settings->parameters;
            ApplyFileSettings(quendra::parseDataFile(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
            Record.StartText = startText;
        }
        Record.RunState = quendra::kStopped;
        Record.PointTimes = contents.times;
        Record.PointValues = contents.values;
        Record.PointCount = static_cast<std::int32_t>(contents.pointCount());
        Record.PointCapacity = Record.PointCount;
        DataSaved = false;
        DataFileName.clear();
        SetCaption(QString());
        DrawGraph();
        const QString hint = QStringLiteral("Start of measurement: ") + Record.StartText;
        BitBtn1->setToolTip(hint);
        BitBtn1->setStatusTip(hint);
        Panel3->setText(QStringLiteral("Run time: ") + Record.StartText);
        // The recovered measurement is still unsaved: its journal keeps guarding it.
        Journal->adopt(std::move(orphan));
        JournalTimer->start();
        return;
    }
}
