/*
 * Converts an analysis method to and from pairs of key and text, and uses that form to carry an
 * edit from one method to another. methodEntries writes the pairs; readMethodEntries starts from
 * defaults and lets EntryReader replace a setting only where its text is usable. withChangedKeys
 * runs through both, comparing and merging texts. Writer and reader must therefore agree on every
 * key and every name. methodName and windowsBeyondCycle only describe a method in words.
 */
#include "analysis/analysis_method.h"

#include <QHash>

#include "analysis/number_text.h"
#include "base/numbers.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace quendra {

namespace {

// In this and the next two arrays the position of a name is the numeric value of its enumerator:
// methodEntries indexes with the enum and EntryReader::choice casts the position back. Reordering
// a list or its enum alone would change what stored methods mean.
const std::array<QString, 3> kPolarities = {QStringLiteral("Automatic"), QStringLiteral("Positive"),
                                            QStringLiteral("Negative")};
const std::array<QString, 2> kQuantities = {QStringLiteral("Height"), QStringLiteral("Area")};
const std::array<QString, 3> kWeightings = {QStringLiteral("None"), QStringLiteral("1/x"), QStringLiteral("1/x^2")};

// Differs from an empty text: a missing "Min r2" leaves the default 0.995 in force, while "none"
// switches the check off.
const QString kNotChecked = QStringLiteral("none");

/// The acceptance criteria with their keys, in the order they are written.
std::vector<std::pair<QString, std::optional<double> AcceptanceCriteria::*>> criterionKeys() {
    // Writing and reading both walk this one table, so a criterion added here is handled in both
    // directions.
    return {
        {QStringLiteral("Min slope per charge"), &AcceptanceCriteria::nernstSlopeMin},
        {QStringLiteral("Max slope per charge"), &AcceptanceCriteria::nernstSlopeMax},
        {QStringLiteral("Min slope"), &AcceptanceCriteria::slopeMin},
        {QStringLiteral("Max slope"), &AcceptanceCriteria::slopeMax},
        {QStringLiteral("Min r2"), &AcceptanceCriteria::minRSquared},
        {QStringLiteral("Max RSD"), &AcceptanceCriteria::maxRsdPercent},
        {QStringLiteral("Min QC recovery"), &AcceptanceCriteria::qcRecoveryLow},
        {QStringLiteral("Max QC recovery"), &AcceptanceCriteria::qcRecoveryHigh},
        {QStringLiteral("Max blank"), &AcceptanceCriteria::maxBlank},
    };
}

QString text(double value) { return QString::fromStdString(shortestText(value)); }

/// Reads the keys of one method, noting what is present but cannot be used.
class EntryReader {
public:
    EntryReader(const std::function<QString(const QString&)>& value, QStringList* problems)
        : value_(value), problems_(problems) {}

    QString raw(const QString& key) const { return value_(key).trimmed(); }

    void problem(const QString& key, const QString& reason) const {
        if (problems_) problems_->append(key + QStringLiteral(": ") + reason);
    }

    /// A finite number; none when missing or (noted) unreadable.
    std::optional<double> number(const QString& key) const {
        const QString t = raw(key);
        if (t.isEmpty()) return std::nullopt;
        const ParsedNumber n = parseNumber(t);
        // An errorPos other than 0 marks a text that could not be read. Infinity and NaN are
        // refused too, so the callers below need not consider them.
        if (n.errorPos != 0 || !std::isfinite(n.value)) {
            problem(key, QStringLiteral("\"%1\" is not a number").arg(t));
            return std::nullopt;
        }
        return n.value;
    }

    /// A number that must pass `fits`; `what` says what it has to be.
    void number(const QString& key, double& out, bool (*fits)(double), const char* what) const {
        const auto n = number(key);
        if (!n) return;
        // On failure `out` is left alone, which is how the default survives an unusable entry.
        if (fits(*n))
            out = *n;
        else
            problem(key, QString::fromUtf8(what));
    }

    /// The place of the key's value among the names (any case); none when missing or (noted)
    /// none of them.
    std::optional<qsizetype> pick(const QString& key, const QStringList& names) const {
        const QString t = raw(key);
        if (t.isEmpty()) return std::nullopt;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (t.compare(names[i], Qt::CaseInsensitive) == 0) return i;
        problem(key, QStringLiteral("\"%1\" is none of %2").arg(t, names.join(u'/')));
        return std::nullopt;
    }

    template <typename Enum, std::size_t N>
    void choice(const QString& key, const std::array<QString, N>& names, Enum& out) const {
        if (const auto i = pick(key, QStringList(names.begin(), names.end()))) out = static_cast<Enum>(*i);
    }

    void model(const QString& key, CalibrationModel& out) const {
        // Takes the model from the matched row instead of casting the position, so the order of
        // the table need not follow the enum.
        const std::span<const CalibrationModelRow> models = calibrationModels();
        QStringList names;
        for (const CalibrationModelRow& row : models) names << QString::fromUtf8(row.name);
        if (const auto i = pick(key, names)) out = models[static_cast<std::size_t>(*i)].model;
    }

    void window(const QString& name, TimeWindow& out) const {
        const QString fromKey = name + QStringLiteral(" from"), toKey = name + QStringLiteral(" to");
        const auto from = number(fromKey);
        const auto to = number(toKey);
        // An end that is missing or unreadable is filled from the current window, and then the
        // pair is judged as a whole. With 0 to 5 in place, a lone "from" of 8 gives 8 to 5: it is
        // refused, 0 to 5 stays, and the problem is noted under the "from" key because no "to" was
        // given. Equal ends are accepted.
        const TimeWindow read{from.value_or(out.from), to.value_or(out.to)};
        if (read.from <= read.to)
            out = read;
        else
            problem(raw(toKey).isEmpty() ? fromKey : toKey, QStringLiteral("the window ends before it starts"));
    }

    /// A criterion: a number, or "none" for one that is not checked.
    void criterion(const QString& key, std::optional<double>& out) const {
        // Tested before number(), which would note "none" as not being a number. An empty text
        // passes through number() and leaves the criterion unchanged.
        if (raw(key).compare(kNotChecked, Qt::CaseInsensitive) == 0) {
            out.reset();
            return;
        }
        if (const auto n = number(key)) out = *n;
    }

    void flag(const QString& key, bool& out) const {
        const QString t = raw(key);
        if (t == QStringLiteral("1"))
            out = true;
        else if (t == QStringLiteral("0"))
            out = false;
        else if (!t.isEmpty())
            problem(key, QStringLiteral("\"%1\" is neither 1 nor 0").arg(t));
    }

private:
    const std::function<QString(const QString&)>& value_;
    QStringList* problems_;
};

}  // namespace

QString methodNameText(const QString& typed) {
    QString t = typed;
    // Each character is replaced singly, so a line break of two characters leaves two spaces
    // inside the name; only the ends are trimmed. A name that kept a line break would not fit on
    // one "key=value" line.
    t.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return t.trimmed();
}

std::vector<std::pair<QString, QString>> methodEntries(const AnalysisMethod& method) {
    const EvaluationSettings& e = method.evaluation;
    const CalibrationSettings& c = method.calibration;
    // The list has the same keys at the same places for every method, with an automatic peak
    // window written as two empty texts. withChangedKeys compares two such lists by position and
    // depends on this.
    std::vector<std::pair<QString, QString>> entries = {
        {QStringLiteral("Start baseline from"), text(e.startBaseline.from)},
        {QStringLiteral("Start baseline to"), text(e.startBaseline.to)},
        {QStringLiteral("End baseline from"), text(e.endBaseline.from)},
        {QStringLiteral("End baseline to"), text(e.endBaseline.to)},
        {QStringLiteral("Peak window from"), e.peakWindow ? text(e.peakWindow->from) : QString()},
        {QStringLiteral("Peak window to"), e.peakWindow ? text(e.peakWindow->to) : QString()},
        {QStringLiteral("Polarity"), kPolarities[static_cast<std::size_t>(e.polarity)]},
        {QStringLiteral("No peak factor"), text(e.noPeakFactor)},
        {QStringLiteral("Quantity"), kQuantities[static_cast<std::size_t>(c.quantity)]},
        {QStringLiteral("Calibration"), QString::fromUtf8(calibrationModelRow(c.model).name)},
        {QStringLiteral("Charge"), text(c.charge)},
        {QStringLiteral("Temperature"), text(c.celsius)},
        {QStringLiteral("Calibrate flagged rows"), c.keepFlaggedRows ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Weighting"), kWeightings[static_cast<std::size_t>(c.weighting)]},
    };
    for (const auto& [key, member] : criterionKeys()) {
        const std::optional<double>& v = c.acceptance.*member;
        entries.push_back({key, v ? text(*v) : kNotChecked});
    }
    entries.push_back({kMethodNameKey, method.name});
    return entries;
}

QString methodName(const CalibrationSettings& c) {
    QString name = QString::fromUtf8(calibrationModelRow(c.model).name);
    // Settings that do not bear on the model are left out even when they are set: a Nernstian
    // calibration with 1/x stored is named without it, and a linear one without charge and
    // temperature.
    if (c.model != CalibrationModel::Nernstian && c.weighting != CalibrationWeighting::None)
        name += u' ' + kWeightings[static_cast<std::size_t>(c.weighting)];
    name += c.quantity == PeakQuantity::Area ? QStringLiteral(", area") : QStringLiteral(", height");
    if (c.model == CalibrationModel::Nernstian)
        name += QStringLiteral(", z = %1, %2 °C").arg(text(c.charge), text(c.celsius));
    return name;
}

AnalysisMethod readMethodEntries(const std::function<QString(const QString&)>& value, const AnalysisMethod& defaults,
                                 QStringList* problems) {
    AnalysisMethod m = defaults;
    const EntryReader in(value, problems);
    EvaluationSettings& e = m.evaluation;
    in.window(QStringLiteral("Start baseline"), e.startBaseline);
    in.window(QStringLiteral("End baseline"), e.endBaseline);
    const auto from = in.number(QStringLiteral("Peak window from"));
    const auto to = in.number(QStringLiteral("Peak window to"));
    // Unlike the baselines, a single end is not completed from the defaults. With one end or both
    // missing, the peak window of `defaults` stays, so two empty texts do not by themselves make
    // the window automatic.
    if (from && to) {
        if (*from <= *to)
            e.peakWindow = TimeWindow{*from, *to};
        else
            in.problem(QStringLiteral("Peak window to"), QStringLiteral("the window ends before it starts"));
    }
    in.choice(QStringLiteral("Polarity"), kPolarities, e.polarity);
    in.number(
        QStringLiteral("No peak factor"), e.noPeakFactor, [](double f) { return f >= 0.0; }, "must not be negative");
    CalibrationSettings& c = m.calibration;
    in.choice(QStringLiteral("Quantity"), kQuantities, c.quantity);
    in.model(QStringLiteral("Calibration"), c.model);
    // Negative charges are valid, as for anions. Zero is refused because the slope is judged after
    // multiplication by z, which would make it 0 for any calibration.
    in.number(
        QStringLiteral("Charge"), c.charge, [](double z) { return z != 0.0; }, "must not be 0");
    in.number(
        QStringLiteral("Temperature"), c.celsius, [](double t) { return t > -273.15; },
        "must lie above absolute zero (-273.15 °C)");
    in.flag(QStringLiteral("Calibrate flagged rows"), c.keepFlaggedRows);
    in.choice(QStringLiteral("Weighting"), kWeightings, c.weighting);
    for (const auto& [key, member] : criterionKeys()) in.criterion(key, c.acceptance.*member);
    // Cleaned in the same way as a typed name. An empty one keeps the name in `defaults`, so
    // clearing a name takes a separate step, as in withChangedKeys.
    if (const QString name = methodNameText(value(kMethodNameKey)); !name.isEmpty()) m.name = name;
    return m;
}

std::vector<WindowProblem> windowsBeyondCycle(const EvaluationSettings& e, double cycleTime) {
    std::vector<WindowProblem> problems;
    // The negated comparison also catches NaN. Without a usable cycle time there is nothing to
    // compare with, so no window is reported.
    if (!(cycleTime > 0.0) || !std::isfinite(cycleTime)) return problems;
    const auto check = [&](const char* name, const TimeWindow& w) {
        // Only the end needs testing first, and a window that stops exactly at the end of the
        // cycle fits. In a 20 s cycle, 18 to 25 reaches beyond but can still hold points, while 20
        // to 25 begins at the end and lies beyond.
        if (w.to <= cycleTime) return;
        const bool none = w.from >= cycleTime;
        problems.push_back(
            {QStringLiteral("%1 %2-%3 s %4 the %5 s cycle")
                 .arg(QString::fromUtf8(name), text(w.from), text(w.to),
                      none ? QStringLiteral("lies beyond") : QStringLiteral("reaches beyond"), text(cycleTime)),
             none});
    };
    check("Start baseline", e.startBaseline);
    check("End baseline", e.endBaseline);
    if (e.peakWindow) check("Peak window", *e.peakWindow);
    return problems;
}

AnalysisMethod withChangedKeys(const AnalysisMethod& base, const AnalysisMethod& before, const AnalysisMethod& after) {
    // Working on texts limits the merge to what was edited. If the edit raised "Min r2" from 0.995
    // to 0.999 and `base` has a "Max RSD" of 3, the result takes 0.999 and keeps 3.
    const auto was = methodEntries(before), now = methodEntries(after);
    QHash<QString, QString> values;
    for (const auto& [key, value] : methodEntries(base)) values.insert(key, value);
    for (std::size_t i = 0; i < was.size() && i < now.size(); ++i)
        if (was[i].second != now[i].second) values.insert(now[i].first, now[i].second);
    // Both ends of the peak window travel together: an automatic window is both ends empty.
    const QString from = QStringLiteral("Peak window from"), to = QStringLiteral("Peak window to");
    // `base` also serves as the defaults, so settings without a key, such as the converter limits,
    // remain its own. A merged value that cannot be used falls back to that of `base`, and no
    // problem is reported.
    AnalysisMethod m = readMethodEntries([&values](const QString& key) { return values.value(key); }, base);
    // Needed because reading two empty texts keeps the window of `base`; without this an edit back
    // to the automatic window would be lost.
    if (values.value(from).isEmpty() && values.value(to).isEmpty()) m.evaluation.peakWindow.reset();
    m.name = methodNameText(values.value(kMethodNameKey));  // a name cleared stays cleared
    return m;
}

}  // namespace quendra
