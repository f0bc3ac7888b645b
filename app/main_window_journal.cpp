// The crash journal of the main window's measurement: started by a fresh Run, fed with every
// stored point, deleted when the measurement is saved, discarded or replaced, and offered for
// recovery at the next start when the program died.
#include "app/main_window.h"

#include "analysis/peaks_window.h"
#include "analysis/sample_table.h"
#include "app/program_windows.h"
#include "base/numbers.h"
#include "datafile/data_file.h"
#include "dialogs/operator_dialogs.h"
#include "journal/journal_settings.h"
#include "journal/measurement_journal.h"
#include "journal/recovery_question.h"
#include "measurement/measurement_setup.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace quendra {

JournalSettings MainWindow::journalSettingsNow() const {
    // The samples travel in the journal too, so that a recovered measurement keeps its sequence,
    // unit, method and edit history.
    std::optional<std::string> samples;
    if (peaksWindow) samples = encodeSampleFile(peaksWindow->session().samples());
    return journalSettingsOf(fileContents(), record_.Period, samples);
}

void MainWindow::beginJournal() {
    journalFirstIndex_ = 0;
    journal_->begin(journalSettingsNow());
    journalTimer_->start();
}

void MainWindow::journalEmptied() {
    if (runState() == kStopped) {
        discardJournal();
        return;
    }
    // The points that the run stores from now on (some may be on their way to the window
    // already) make up the measurement.
    journalFirstIndex_ += static_cast<std::uint32_t>(record_.Points.count());
    journal_->begin(journalSettingsNow(), journalFirstIndex_);
    journalTimer_->start();
}

void MainWindow::onJournalTick() {
    journal_->updateSettings(journalSettingsNow());
    showJournalHealth();
}

void MainWindow::showJournalHealth() {
    const QString error = journal_->lastError();
    if (error.isEmpty()) {
        if (journalWarningLabel_->isHidden()) return;
        journalWarningLabel_->hide();
        statusBar_->showMessage(QStringLiteral("The crash journal is written again"), 10000);
        return;
    }
    const QString status = QStringLiteral("Crash journal not written: ") + error;
    if (journalWarningLabel_->isHidden()) {
        // Told once when the failure begins; the status bar shows it for as long as it lasts.
        dialogs().showNotice(
            this, QStringLiteral("The crash journal could not be written at %1 (%2); its folder is %3.\n\n"
                                 "The measurement goes on, but until the journal can be written again, a crash "
                                 "of the program loses the points that no file holds. The status bar shows "
                                 "this while it lasts.")
                      .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), error, journal_->directory()));
        journalWarningLabel_->show();
    }
    if (journalWarningLabel_->text() != status) {
        journalWarningLabel_->setText(status);
        journalWarningLabel_->setToolTip(QStringLiteral("The measurement is not protected against a crash of the "
                                                        "program. Journal folder: ") +
                                         journal_->directory());
    }
}

void MainWindow::journalSaved() {
    // A running measurement goes on storing points that no file holds yet: its journal stays.
    if (runState() == kStopped)
        discardJournal();
    else
        journal_->markSaved(static_cast<std::uint32_t>(record_.Points.count()));
}

void MainWindow::discardJournal() {
    journal_->discard();
    journalTimer_->stop();
    // Nothing is left to guard: a failure of the journal no longer matters.
    journalWarningLabel_->hide();
}

void MainWindow::offerJournalRecovery() {
    std::vector<LeftJournal> offered;
    for (LeftJournal& left : findLeftJournals(journalDirectory())) {
        if (left.unsavedPoints) {
            offered.push_back(std::move(left));
        } else if (left.intact() || (left.allSaved && left.endsReadable)) {
            // Nothing measured, or all of it saved; damage before a saved record hit saved points only.
            removeLeftJournal(left);
        } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
            // Nothing readable is left unsaved, but the damage may have held points: it stays for a
            // closer look, where no later start asks about it again.
            const QString aside = keepJournalAside(orphan->file);
            if (!aside.isEmpty())
                statusBar_->showMessage(QStringLiteral("A damaged crash journal was kept as ") + aside, 30000);
        }
    }
    if (offered.empty()) return;

    const OperatorDialogs::Answer answer = dialogs().askYesNo(this, recoveryQuestion(offered));
    // Closed without an answer: every journal waits for the next start.
    if (answer != OperatorDialogs::Yes && answer != OperatorDialogs::No) return;
    if (answer == OperatorDialogs::No) {
        for (const LeftJournal& left : offered) {
            if (left.intact()) {
                removeLeftJournal(left);
            } else if (std::optional<OrphanJournal> orphan = takeLeftJournal(left)) {
                keepJournalAside(orphan->file);
            }
        }
        return;
    }
    // Yes recovers the newest; the others are asked about at the next start.
    std::optional<OrphanJournal> orphan = takeLeftJournal(offered.back());
    if (!orphan) {
        dialogs().showError(
            this, QStringLiteral("The measurement could not be recovered: another program has taken up its journal %1.")
                      .arg(shownInQuestion(offered.back().path, 200)));
        return;
    }
    recoverMeasurement(std::move(*orphan));
}

void MainWindow::recoverMeasurement(OrphanJournal orphan) {
    const JournalContents& contents = orphan.contents;
    if (contents.settings) {
        const QByteArray& text = contents.settings->parameters;
        applyFileSettings(parseDataFile(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
        record_.StartText = contents.settings->startText;
    } else if (const std::optional<double> period = periodOfPoints(contents)) {
        // Without the settings the points' spacing is the period, so that a saved file keeps their
        // times; the other parameters stay as the window has them.
        MeasurementSetup setup = setupOfControls();
        std::string milliseconds;
        appendShortest(milliseconds, roundHalfEven(*period * 1e6) / 1e3);
        setup.period = QString::fromStdString(milliseconds);
        setup.periodUnits = QStringLiteral("ms");
        showSetup(setup);
        applyPeriod();
    }
    record_.Points.assign(contents.times, contents.values);
    if (peaksWindow) {
        SampleTable samples;
        if (contents.settings && contents.settings->samples) {
            const QByteArray& bytes = *contents.settings->samples;
            samples = parseSampleFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
        peaksWindow->setSamples(samples);
    }
    dataSaved_ = false;
    dataFileName_.clear();
    setCaption(QString());
    drawGraph();
    showStartText();
    // The recovered measurement is still unsaved: a journal keeps guarding it. An intact one goes
    // on as this program's journal; a damaged one stays aside as it is, and a fresh journal holds
    // what could be read of it.
    if (contents.intact()) {
        journal_->adopt(std::move(orphan));
    } else {
        keepJournalAside(orphan.file);
        orphan.file.close();
        beginJournal();
        for (std::size_t i = 0; i < record_.Points.times().size(); ++i)
            journal_->appendPoint(static_cast<std::uint32_t>(i), record_.Points.times()[i], record_.Points.values()[i]);
    }
    journalTimer_->start();
}

}  // namespace quendra
