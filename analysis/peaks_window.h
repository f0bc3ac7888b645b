// The Peaks window: the peak of every cycle, the samples, their statistics and the calibration.
//
// The evaluation settings and the sample sequence at the top, the table of evaluated cycles (filled
// while the run goes on) in the middle, the calibration and its plot below, the copy, CSV and Close
// buttons at the bottom.

#pragma once

#include "analysis/peaks_session.h"

#include <QDialog>

#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace quendra {

struct CompanionSamples;

class EditHistoryTable;

/// The calibration plot of the Peaks window.
class CalibrationPlotBox : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationPlotBox(const PeaksSession& session, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {320, 220}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const PeaksSession& session_;
};

/// The Peaks window: one row per evaluated cycle, filled while the run goes on, with the
/// evaluation settings, the sequence typed before the run, the samples of each row, replicate
/// statistics, the calibration and its plot, and the table's copy and CSV file.
class PeaksWindow : public QDialog {
    Q_OBJECT
public:
    /// Gives the measurement in hand each time the table is brought up to date.
    using Source = std::function<MeasurementView()>;

    PeaksWindow(QWidget* parent, Source source);
    /// The same on the peak table `session` of the measurement in hand (which must outlive it).
    PeaksWindow(QWidget* parent, Source source, PeaksSession& session);
    ~PeaksWindow() override;

    PeaksSession& session() { return session_; }
    const PeaksSession& session() const { return session_; }

    /// Brings the table up to date with the measurement; the window's timer does it every
    /// kRefreshInterval while the window is shown or its marks are on the signal graph, and
    /// showing, saving and printing do it at once. True when the table changed.
    bool refresh();
    /// Interval of the window's check for new cycles, ms.
    static constexpr int kRefreshInterval = 250;

    /// Takes the samples and method of another measurement and shows them; without a method the
    /// measurement is evaluated by the defaults (the [Peaks] settings as last chosen).
    void setSamples(const SampleTable& samples);
    /// Takes the samples kept beside the data file `dataFile` as it was opened (none when there
    /// is no such file); a samples file that could not be read, and what it holds that cannot be
    /// used (by file and line), are shown.
    void takeSamplesOf(const QString& dataFile, const CompanionSamples& samples);
    /// The text of the samples file that travels with the measurement when it is saved to
    /// `dataFile` (together with the data file, as one record): the samples, the method and the
    /// digests of what the results are computed from; changes found made outside the program are
    /// recorded in the history first.
    std::string samplesFileText(const QString& dataFile);
    /// The measurement was saved to `dataFile` with samplesFileText() beside it.
    void samplesSavedWith(const QString& dataFile);
    /// The run is to stop when the sequence's last cycle ends ("Stop at the end of the sequence",
    /// ticked when a sequence arrives, and a sequence to end).
    bool stopsAtSequenceEnd() const;
    /// Cycles the sequence plans: the sum of its replicates.
    std::int64_t sequenceCycles() const;
    /// The method new measurements start with, kept in the settings' [Peaks] section.
    const PeaksSettings& defaults() const { return defaults_; }

    /// Column of the sample name and of the concentration in the result table.
    static constexpr int kSampleColumn = 2;
    static constexpr int kConcentrationColumn = 3;
    /// First of the result table's columns that edit a row's type, dilution and exclusion, after
    /// the columns of the peak table.
    int rowEditColumn() const { return rowEditColumn_; }

signals:
    /// The samples or the method changed by hand: the measurement's files are no longer up to
    /// date.
    void samplesEdited();
    /// The marks the signal graph shows changed: the switch was turned, or the peaks changed
    /// while it is on. The graph redraws them.
    void marksChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Handlers of the window's buttons.
    void onCopyClicked();
    void onSaveCsvClicked();
    /// Writes the results table for a laboratory information system (with a byte-order mark).
    void onSaveResultsClicked();
    /// Writes the sequence, its unit and the method to a sequence file of its own.
    void onSaveSequenceClicked();
    /// Replaces the sequence (and the unit) by a sequence file's, asking first when it would
    /// discard typed lines, and the method too when the operator agrees.
    void onLoadSequenceClicked();
    /// Edits the acceptance criteria of the method in a dialog.
    void onAcceptanceClicked();
    /// Writes the first QC check line after every so many samples (a rule kept in the lines).
    void onQcRuleClicked();
    /// Saves the method in hand with the measurements the operator chooses, as records of their
    /// histories, and tells for each what was done.
    void onApplyMethodClicked();
    /// The QC rule's controls into the sequence's row of buttons, the stop at the end of the
    /// sequence into the settings' grid.
    void addDayControls(QWidget* box, QBoxLayout* row, QWidget* settingsBox, QGridLayout* grid, int gridRow);
    void addReprocessButton(QWidget* parent, QBoxLayout* buttons);
    /// Ticks the stop at the end of the sequence when a sequence arrived where there was none.
    void followSequence(bool hadOne);

    void setUp();
    void buildControls();
    void showSettings(const PeaksSettings& s);
    void onSettingsEdited();
    /// The one way the method of the measurement in hand changes from the window: it is
    /// evaluated again, marked unsaved, and the method becomes the default of new measurements.
    /// True when the method changed.
    bool changeMethod(const PeaksSettings& settings);
    void addSequenceFileButtons(QWidget* box, QBoxLayout* buttons);
    void addAcceptanceButton(QWidget* box, QGridLayout* grid, int row);
    QLabel* buildRunSampleLabel();
    /// Shows what to present now and next while `view` runs; hides the line otherwise.
    void showRunSample(const MeasurementView& view);
    void onSequenceEdited();
    void onResultEdited(int row, int column);
    void showTable();
    void showTableAfterEdit();
    /// An editor is open in the result table.
    bool editingResult() const;
    void showMethodWarning();
    void showSequence();
    /// The data file's digests of the measurement in hand, as its data file is written from it.
    RecordDigests dataFileDigestsInHand() const;
    /// Shows above the table what opening found of the digests: a change outside the program in
    /// red, an unbound record plainly; nothing for a bound one.
    void showRecordCheck();
    void showSequenceAfterEdit();
    void writeSettings();

    // Controls; tests reach them by object name.
    QLineEdit* startFromEdit_ = nullptr;
    QLineEdit* startToEdit_ = nullptr;
    QLineEdit* endFromEdit_ = nullptr;
    QLineEdit* endToEdit_ = nullptr;
    QLineEdit* windowFromEdit_ = nullptr;
    QLineEdit* windowToEdit_ = nullptr;
    QComboBox* polarityList_ = nullptr;
    QLineEdit* noPeakFactorEdit_ = nullptr;
    QComboBox* quantityList_ = nullptr;
    QComboBox* modelList_ = nullptr;
    QComboBox* weightingList_ = nullptr;
    QLineEdit* chargeEdit_ = nullptr;
    QLineEdit* temperatureEdit_ = nullptr;
    QLineEdit* unitEdit_ = nullptr;
    QLineEdit* methodNameEdit_ = nullptr;  ///< the laboratory's name for the method
    QCheckBox* marksCheck_ = nullptr;
    QCheckBox* keepFlaggedCheck_ = nullptr;
    QLabel* methodWarningLabel_ = nullptr;
    QLabel* recordLabel_ = nullptr;  ///< what opening found of the record's digests
    QTableWidget* sequenceTable_ = nullptr;
    QPushButton* addSequenceButton_ = nullptr;
    QPushButton* removeSequenceButton_ = nullptr;
    QPushButton* saveSequenceButton_ = nullptr;
    QPushButton* loadSequenceButton_ = nullptr;
    QPushButton* acceptanceButton_ = nullptr;
    QSpinBox* qcEverySpin_ = nullptr;
    QPushButton* qcRuleButton_ = nullptr;
    QCheckBox* stopAtEndCheck_ = nullptr;
    QPushButton* applyMethodButton_ = nullptr;
    /// During a run: the sample of the cycle being measured and the next one.
    QLabel* runSampleLabel_ = nullptr;
    QTableWidget* resultTable_ = nullptr;
    EditHistoryTable* historyTable_ = nullptr;  ///< the measurement's edit history, read only
    QLabel* calibrationLabel_ = nullptr;
    CalibrationPlotBox* plotBox_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* saveCsvButton_ = nullptr;
    QPushButton* saveResultsButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTimer* refreshTimer_ = nullptr;

    Source source_;
    std::unique_ptr<PeaksSession> ownSession_;  ///< without a session given
    PeaksSession& session_;
    PeaksSettings defaults_;
    double cycleTime_ = 0.0;  ///< s, of the measurement in hand at the last refresh
    int rowEditColumn_ = 0;
    bool filling_ = false;
    QString csvFileName_;
    QString resultsFileName_;
    QString sequenceFileName_;
    QString dataFile_;     ///< the data file the samples were last opened from or saved with
    QString startText_;    ///< start of the measurement in hand at the last refresh
    QString startMoment_;  ///< the same as ISO 8601 with offset (empty: an older file)
    QString editor_;       ///< who edits: the operator of the settings, or the account's name
};

}  // namespace quendra
