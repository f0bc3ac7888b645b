/*
 * Builds one nested JSON object from an evaluated measurement. The entry point judges the summary
 * through labEvaluation and hands the resulting verdict, limits and group results to the helpers,
 * so those three sections rest on the same evaluation. The per-cycle rows bypass it and come from
 * the peak results, paired by index with the summary's samples. Nothing is kept between calls: the
 * output depends on the arguments alone.
 */
#include "analysis/peaks_json.h"

#include "analysis/iso_time.h"
#include "analysis/lab_results.h"
#include "base/numbers.h"

#include <QJsonArray>
#include <QStringList>

#include <array>
#include <cmath>

namespace quendra {

namespace {

// JSON has no NaN or infinity, so a value that could not be measured turns into an explicit null
// before it enters an object. A measured 0 stays 0 and remains distinguishable from "not
// measured".
QJsonValue number(double v) { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null); }

// An empty string means "not given" and becomes null, so a reader has one test for absence in text
// and numbers alike.
QJsonValue text(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }

/// A method value as it reads: a number, a word, or null for "none" and an automatic window.
QJsonValue methodValue(const QString& value) {
    // These two cases go first, so that a word with a meaning of its own is settled before the
    // text is tried as a number.
    if (value.isEmpty() || value == QStringLiteral("none")) return QJsonValue::Null;
    const ParsedNumber n = parseNumber(value);
    // Text counts as a number only when the parser reports no error and the value is finite: "0.5"
    // becomes 0.5, while a word, or text that yields infinity, stays a string.
    if (n.errorPos == 0 && std::isfinite(n.value)) return n.value;
    return value;
}

// The two parts turn null independently: a slope whose error cannot be given keeps its value
// beside a null "standard_error".
QJsonObject coefficient(double value, double error) {
    return {{QStringLiteral("value"), number(value)}, {QStringLiteral("standard_error"), number(error)}};
}

// The counts, the validity and the verdict are written even for a failed fit, so that a reader can
// see why there are no coefficients.
QJsonObject calibrationJson(const PeakSummary& summary, const Verdict& verdict) {
    const CalibrationFit& fit = summary.fit;
    // The enumerator's value is the index, so this order has to follow the weighting enumeration.
    // A value beyond the third makes at() throw instead of reading past the array.
    constexpr std::array<const char*, 3> weightings = {"None", "1/x", "1/x^2"};
    QJsonObject c{
        {QStringLiteral("model"), QString::fromUtf8(calibrationModelRow(fit.model).name)},
        {QStringLiteral("weighting"), QString::fromLatin1(weightings.at(static_cast<std::size_t>(fit.weighting)))},
        {QStringLiteral("standards"), static_cast<double>(fit.count)},
        {QStringLiteral("left_out"), static_cast<double>(fit.leftOut)},
        {QStringLiteral("valid"), fit.valid},
    };
    c.insert(QStringLiteral("acceptance"),
             QJsonObject{{QStringLiteral("status"), verdict.status()},
                         {QStringLiteral("reasons"), QJsonArray::fromStringList(verdict.reasons)}});
    // For an invalid fit the keys "coefficients", "r_squared" and "residual_sd" are absent, not
    // null, so a reader has to look at "valid" first.
    if (!fit.valid) return c;
    QJsonObject coefficients{{QStringLiteral("intercept"), coefficient(fit.intercept, fit.interceptError)},
                             {QStringLiteral("slope"), coefficient(fit.slope, fit.slopeError)}};
    // A straight line has two coefficients and gets no "curvature" key at all; a third one brings
    // it in.
    if (fit.coefficients() > 2)
        coefficients.insert(QStringLiteral("curvature"), coefficient(fit.curvature, fit.curvatureError));
    c.insert(QStringLiteral("coefficients"), coefficients);
    c.insert(QStringLiteral("r_squared"), number(fit.rSquared));
    c.insert(QStringLiteral("residual_sd"), number(fit.residualSd));
    return c;
}

QJsonObject limitsJson(const DetectionLimits& limits) {
    // Without limits the object holds just the flag and the reason, so no number can be mistaken
    // for a limit.
    if (!limits.valid()) return {{QStringLiteral("available"), false}, {QStringLiteral("why"), limits.why}};
    // "blank_reads" is 0 when the limits come from another source than blanks, whatever the field
    // holds then.
    return {{QStringLiteral("available"), true},
            {QStringLiteral("lod"), number(limits.lod)},
            {QStringLiteral("loq"), number(limits.loq)},
            {QStringLiteral("blank_reads"),
             number(limits.source == DetectionLimitSource::Blanks ? limits.blankReads : 0.0)},
            {QStringLiteral("how"), limits.description()}};
}

QJsonArray peaksArray(std::span<const PeakResult> results, const PeakSummary& summary) {
    QJsonArray rows;
    // Result i belongs to sample i. The loop ends with the shorter of the two lists, so neither is
    // read past its end.
    for (std::size_t i = 0; i < results.size() && i < summary.samples.size(); ++i) {
        const PeakResult& r = results[i];
        const SampleRow& row = summary.samples[i];
        QJsonArray flags;
        // The order of this list is the order of the names in the output; a peak without flags
        // gives an empty array, not null.
        for (PeakFlag f : {kNoPeak, kClipped, kDrift, kIncomplete, kNoBaseline, kGap})
            if (r.has(f)) flags.append(QString::fromLatin1(peakFlagName(f)));
        // Cycles count from 0 inside and from 1 in the output: cycle 0 is written as 1. A
        // concentration of 0 is written as 0, a missing one as null, and a row beyond the end of
        // the used list counts as not used.
        rows.append(QJsonObject{
            {QStringLiteral("cycle"), static_cast<double>(r.cycle + 1)},
            {QStringLiteral("start_s"), number(r.cycleStart)},
            {QStringLiteral("sample"), text(row.name)},
            {QStringLiteral("concentration"), row.concentration ? number(*row.concentration) : QJsonValue()},
            {QStringLiteral("type"), sampleTypeKey(row.effectiveType())},
            {QStringLiteral("apex_time_s"), number(r.apexTime)},
            {QStringLiteral("height_v"), number(r.height)},
            {QStringLiteral("area_v_s"), number(r.area)},
            {QStringLiteral("width_s"), number(r.width)},
            {QStringLiteral("noise_v"), number(r.noise)},
            {QStringLiteral("signal_to_noise"), number(r.signalToNoise)},
            {QStringLiteral("flags"), flags},
            {QStringLiteral("used"), i < summary.used.size() && summary.used[i]},
            {QStringLiteral("excluded_because"), text(row.excluded)},
        });
    }
    return rows;
}

QJsonObject resultJson(const LabResult& r, const ResultsSource& source) {
    const GroupReading& g = r.reading;
    // One gate for the reading and its interval: without a valid reading all three are null,
    // whatever numbers the fields hold. The two flags below follow the same rule, because false
    // would claim that a reading exists.
    const auto found = [&r](double v) { return r.found.valid ? number(v) : QJsonValue(); };
    QJsonArray injected;
    // Injection times are seconds after the start of the measurement, added as rounded
    // milliseconds: 12.3456 s gives 12346 ms. Without a valid start each entry is null, so the
    // array still has one entry per injection.
    for (double t : g.injectionTimes)
        injected.append(source.measuredAt.isValid()
                            ? QJsonValue(isoTimeWithOffset(source.measuredAt.addMSecs(std::llround(t * 1000.0))))
                            : QJsonValue(QJsonValue::Null));
    // A skipped group gives its single reason text as a one-element array, so "reasons" has the
    // same shape for judged and skipped groups.
    return {
        {QStringLiteral("sample"), g.name},
        {QStringLiteral("type"), sampleTypeKey(g.type)},
        {QStringLiteral("replicates"), static_cast<double>(g.stats.count)},
        {QStringLiteral("quantity_mean"), number(g.stats.mean)},
        {QStringLiteral("rsd_percent"), number(g.stats.rsdPercent)},
        {QStringLiteral("found"), found(r.found.concentration)},
        {QStringLiteral("low_95"), found(r.found.low)},
        {QStringLiteral("high_95"), found(r.found.high)},
        {QStringLiteral("extrapolated"), r.found.valid ? QJsonValue(r.found.extrapolated) : QJsonValue()},
        {QStringLiteral("own_scatter"), r.found.valid ? QJsonValue(r.found.ownScatter) : QJsonValue()},
        {QStringLiteral("dilution"), g.dilution},
        {QStringLiteral("reported"), text(r.reportedText())},
        {QStringLiteral("qualifier"), text(r.qualifierText())},
        {QStringLiteral("reported_value"), number(r.reportedNumber())},
        {QStringLiteral("lod"), number(r.lod)},
        {QStringLiteral("loq"), number(r.loq)},
        {QStringLiteral("recovery_percent"), number(r.recoveryPercent)},
        {QStringLiteral("status"), r.statusText()},
        {QStringLiteral("reasons"),
         QJsonArray::fromStringList(r.skipped ? QStringList{r.reasonText()} : r.verdict.reasons)},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(r.warnings)},
        {QStringLiteral("comment"), text(g.comment)},
        {QStringLiteral("nominal"), g.concentration ? number(*g.concentration) : QJsonValue()},
        {QStringLiteral("injected_at"), injected},
    };
}

}  // namespace

// The summary has to come from these same results and from this method's calibration settings,
// since both are used again here to judge it.
QJsonObject peaksJson(std::span<const PeakResult> results, const PeakSummary& summary, const AnalysisMethod& method,
                      const ResultsSource& source) {
    QJsonObject methodObject;
    // The entries go in first because insert replaces an existing key: the name, description and
    // version set below win over an entry of the same key.
    for (const auto& [key, value] : methodEntries(method)) methodObject.insert(key, methodValue(value));
    methodObject.insert(QStringLiteral("name"), text(source.methodName));
    methodObject.insert(QStringLiteral("description"), source.method);
    methodObject.insert(QStringLiteral("version"), source.methodVersion);
    const LabEvaluation lab = labEvaluation(results, summary, method.calibration);
    QJsonArray labResults;
    for (const LabResult& r : lab.results) labResults.append(resultJson(r, source));
    // QJsonObject keeps its keys sorted, so the order written here is not the order of the output;
    // the arrays keep theirs.
    return {
        {QStringLiteral("file"), source.file},
        {QStringLiteral("measured_at"),
         source.measuredAt.isValid() ? QJsonValue(isoTimeWithOffset(source.measuredAt)) : QJsonValue()},
        // An older file's start text read as well as it goes: it may be off by the zone or the day.
        {QStringLiteral("measured_at_approximate"), source.measuredAtApproximate},
        {QStringLiteral("unit"), source.unit},
        {QStringLiteral("quantity_unit"), source.quantityUnit},
        {QStringLiteral("analyst"), text(source.analyst)},
        {QStringLiteral("program_version"), text(source.programVersion)},
        {QStringLiteral("record"), text(source.record)},
        {QStringLiteral("method"), methodObject},
        {QStringLiteral("calibration"), calibrationJson(summary, lab.calibration)},
        {QStringLiteral("limits"), limitsJson(lab.limits)},
        {QStringLiteral("peaks"), peaksArray(results, summary)},
        {QStringLiteral("results"), labResults},
    };
}

}  // namespace quendra
