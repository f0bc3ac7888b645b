#include "analysis/sample_table.h"

#include "analysis/edit_history.h"
#include "analysis/number_text.h"
#include "base/file_reading.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_encoding.h"
#include "datafile/measurement_files.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace quendra {

bool SampleTable::empty() const {
    return unit.isEmpty() && sequence.empty() && history.isEmpty() &&
           std::all_of(rows.begin(), rows.end(),
                       [](const SampleRow& r) { return r.name.isEmpty() && !r.concentration; });
}

SampleType SampleRow::effectiveType() const { return effectiveSampleType(type, concentration.has_value()); }

SampleRow sequenceSample(const std::vector<SequenceEntry>& sequence, std::int64_t k) {
    if (k < 0) return {};
    for (const SequenceEntry& e : sequence) {
        if (k < e.replicates) return {e.name, e.concentration, e.type, e.dilution, {}};
        k -= e.replicates;
    }
    return {};
}

SampleRow sampleForCycle(const SampleTable& table, std::int64_t k) {
    if (k >= 0 && k < static_cast<std::int64_t>(table.rows.size())) return table.rows[static_cast<std::size_t>(k)];
    return sequenceSample(table.sequence, k);
}

void fillRowsFromSequence(SampleTable& table, std::int64_t cycles) {
    cycles = std::min(cycles, kMaxSampleRows);
    for (auto k = static_cast<std::int64_t>(table.rows.size()); k < cycles; ++k)
        table.rows.push_back(sequenceSample(table.sequence, k));
}

namespace {

/// Tabs and line ends would break a line of the file; a name keeps its other characters. A
/// carriage return inside a line read (a file edited with mixed line ends) becomes a blank the same
/// way, so that what is read can be written and read back unchanged.
QString cleanField(const QString& text) {
    QString t = text;
    t.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return t;
}

QString concentrationText(const std::optional<double>& c) {
    return c ? QString::fromStdString(shortestText(*c)) : QString();
}

const QString kMethodSection = QStringLiteral("[Method]");
const QString kHistorySection = QStringLiteral("[History]");

QString typeText(const std::optional<SampleType>& type) { return type ? sampleTypeKey(*type) : QString(); }

/// A dilution of 1 is written as nothing, as older files have it.
QString dilutionText(double dilution) {
    return dilution == 1.0 ? QString() : QString::fromStdString(shortestText(dilution));
}

/// A line of tab-separated fields; empty fields at its end beyond the first `kept` are left off,
/// so that a line without the later fields reads exactly as older files wrote it.
QString fileLine(QStringList fields, qsizetype kept) {
    while (fields.size() > kept && fields.back().isEmpty()) fields.removeLast();
    return fields.join(u'\t') + QStringLiteral("\r\n");
}

QString field(const QStringList& fields, qsizetype index) { return index < fields.size() ? fields[index] : QString(); }

const QString kPauseMark = QStringLiteral("pause");

}  // namespace

bool isSampleFileHeader(QStringView line) {
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']' && !line.contains(u'\t') &&
           !line.contains(u'=');
}

ConcentrationText readConcentration(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // A decimal comma, as typed where it is the custom; a text holding both marks is refused
    // rather than guessed.
    if (!t.contains(u'.') && t.count(u',') == 1) t.replace(u',', u'.');
    const ParsedNumber n = parseNumber(t);
    if (n.errorPos != 0 || !std::isfinite(n.value)) return {std::nullopt, false};
    return {n.value, true};
}

std::string encodeSampleFile(const SampleTable& table) {
    QString out;
    out += QStringLiteral("[Samples]\r\nUnit=") + cleanField(table.unit) + QStringLiteral("\r\n");
    if (table.method) {
        out += kMethodSection + QStringLiteral("\r\n");
        for (const auto& [key, value] : methodEntries(*table.method))
            if (key != kMethodNameKey || !value.isEmpty()) out += key + u'=' + value + QStringLiteral("\r\n");
    }
    out += QStringLiteral("[Sequence]\r\n");
    for (const SequenceEntry& e : table.sequence)
        out += fileLine(
            {cleanField(e.name), concentrationText(e.concentration), QString::number(e.replicates), typeText(e.type),
             dilutionText(e.dilution), e.pauseBefore ? kPauseMark : QString(), cleanField(e.comment)},
            3);
    out += QStringLiteral("[Rows]\r\n");
    for (const SampleRow& r : table.rows)
        out += fileLine({cleanField(r.name), concentrationText(r.concentration), typeText(r.type),
                         dilutionText(r.dilution), cleanField(r.excluded)},
                        2);
    // Last, and only when there is one, so that a file without a history is written as before.
    if (!table.history.isEmpty()) {
        out += kHistorySection + QStringLiteral("\r\n");
        for (const QString& line : table.history) out += line + QStringLiteral("\r\n");
    }
    return out.toUtf8().toStdString();
}

SampleTable parseSampleFile(std::string_view bytes, std::vector<SampleFileProblem>* problems) {
    SampleTable table;
    enum class Section { None, Samples, Method, Sequence, Rows, History } section = Section::None;
    std::int64_t lineNumber = 0;
    const auto problem = [&](const QString& what, const QString& fallback = QString()) {
        if (problems) problems->push_back({lineNumber, what, false, fallback});
    };
    // What the calibration would take wrongly or lose without a word: a standard needs its
    // concentration, and none is below zero. The line is kept as it is; its results say why they
    // are refused.
    const auto judgeSample = [&](const std::optional<SampleType>& t, const std::optional<double>& c) {
        if (c && *c < 0.0)
            problem(QStringLiteral("the concentration %1 is below zero; its results are refused")
                        .arg(concentrationText(c)));
        else if (!c && t == SampleType::Standard)
            problem(
                QStringLiteral("a standard without a concentration, which the calibration cannot use; its "
                               "results are refused"));
    };
    const auto historyProblem = [&](const QString& what) {
        if (problems) problems->push_back({lineNumber, what, true});
    };
    const auto concentration = [&](const QString& field) {
        const ConcentrationText c = readConcentration(field);
        if (!c.readable) problem(QStringLiteral("\"%1\" is not a concentration").arg(field.trimmed()));
        return c.value;
    };
    const auto type = [&](const QString& text) {
        const std::optional<SampleType> t = sampleTypeFromKey(text);
        if (!t && !text.trimmed().isEmpty()) problem(QStringLiteral("\"%1\" is not a sample type").arg(text.trimmed()));
        return t;
    };
    // A dilution factor: a number of at least 1; an empty field is 1.
    const auto dilution = [&](const QString& text) {
        if (text.trimmed().isEmpty()) return 1.0;
        const ConcentrationText d = readConcentration(text);
        if (d.value && *d.value >= 1.0) return *d.value;
        problem(QStringLiteral("\"%1\" is not a dilution factor of at least 1").arg(text.trimmed()),
                QStringLiteral("1 is used"));
        return 1.0;
    };
    // The line each line of the history stands on.
    std::vector<std::int64_t> historyLines;
    // Method keys and the line each stands on, read once the section is complete.
    QHash<QString, QString> methodValues;
    QHash<QString, std::int64_t> methodLines;
    std::int64_t methodLine = 0;
    // Line by line, so that a file of many short lines costs the table it gives, not a string per
    // line of the whole file first.
    // Read as a data file is read: a file written on a Windows system in its code page keeps its
    // "µ" and "ü", and its history lines read as they were written.
    const TextDecoder decode(bytes);
    for (std::size_t at = 0; at <= bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        QString line = decode(bytes.substr(at, end - at));
        at = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r')) line.chop(1);
        if (line == QStringLiteral("[Samples]")) {
            section = Section::Samples;
            continue;
        }
        if (line == kMethodSection) {
            section = Section::Method;
            methodLine = lineNumber;
            table.method = AnalysisMethod{};
            continue;
        }
        if (line == QStringLiteral("[Sequence]")) {
            section = Section::Sequence;
            continue;
        }
        if (line == QStringLiteral("[Rows]")) {
            section = Section::Rows;
            continue;
        }
        if (line == kHistorySection) {
            section = Section::History;
            continue;
        }
        if (isSampleFileHeader(line)) {
            section = Section::None;
            continue;
        }
        const QStringList f = line.split(u'\t');
        switch (section) {
        case Section::Samples:
            if (line.startsWith(QStringLiteral("Unit="))) table.unit = cleanField(line.mid(5));
            break;
        case Section::Method: {
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0) break;
            const QString key = line.left(eq).trimmed();
            methodValues.insert(key, line.mid(eq + 1));
            methodLines.insert(key, lineNumber);
            break;
        }
        case Section::Sequence: {
            if (line.isEmpty() || f.size() < 2 || static_cast<std::int64_t>(table.sequence.size()) >= kMaxSampleRows)
                break;
            SequenceEntry e{cleanField(f[0]),       concentration(f[1]),   1,
                            type(field(f, 3)),      dilution(field(f, 4)), field(f, 5).trimmed() == kPauseMark,
                            cleanField(field(f, 6))};
            long long count = 0;
            if (f.size() > 2 && parseWholeNumber(f[2].toStdString(), count) && count >= 1 && count <= kMaxReplicates)
                e.replicates = count;
            else if (f.size() > 2 && !f[2].trimmed().isEmpty())
                problem(QStringLiteral("\"%1\" is not a replicate count from 1 to %2")
                            .arg(f[2].trimmed())
                            .arg(kMaxReplicates),
                        QStringLiteral("1 is used"));
            judgeSample(e.type, e.concentration);
            table.sequence.push_back(e);
            break;
        }
        case Section::Rows:
            if (f.size() < 2 || static_cast<std::int64_t>(table.rows.size()) >= kMaxSampleRows) break;
            table.rows.push_back({cleanField(f[0]), concentration(f[1]), type(field(f, 2)), dilution(field(f, 3)),
                                  cleanField(field(f, 4))});
            judgeSample(table.rows.back().type, table.rows.back().concentration);
            break;
        case Section::History:
            // A line changed by hand is kept as read, so that writing the file back never loses it;
            // one that no longer reads as a record is said.
            if (line.isEmpty()) break;
            if (!parseEditRecordLine(line))
                historyProblem(
                    QStringLiteral("the edit history's line is not a record (time, operator, what, old and new "
                                   "value separated by tabs); it is kept as it is"));
            table.history << line;
            historyLines.push_back(lineNumber);
            break;
        case Section::None: break;
        }
    }
    // A record that reads but does not match its check value was changed, or a line before it
    // inserted or removed, outside the program. (An unreadable line has been said already.)
    if (const std::optional<qsizetype> altered = firstAlteredHistoryLine(table.history);
        altered && problems && parseEditRecordLine(table.history[*altered]))
        problems->push_back({historyLines[static_cast<std::size_t>(*altered)],
                             QStringLiteral("the edit history does not match its check values from this line on: it "
                                            "was changed outside the program"),
                             true});
    if (table.method) {
        QStringList methodProblems;
        const auto value = [&methodValues](const QString& key) { return methodValues.value(key); };
        table.method = readMethodEntries(value, AnalysisMethod{}, &methodProblems);
        if (problems)
            for (const QString& p : methodProblems) problems->push_back({methodLines.value(p.section(u':', 0, 0)), p});
        // Criteria that the dialog of the criteria would refuse are not taken from a file either.
        if (const CriteriaProblem refused = criteriaProblem(table.method->calibration.acceptance);
            !refused.problem.isEmpty()) {
            table.method->calibration.acceptance = AcceptanceCriteria{};
            if (problems)
                problems->push_back(
                    {methodLine, refused.problem + QStringLiteral("; the default acceptance criteria are used")});
        }
    }
    if (problems)
        std::stable_sort(problems->begin(), problems->end(),
                         [](const SampleFileProblem& a, const SampleFileProblem& b) { return a.line < b.line; });
    return table;
}

QString SampleFileProblem::taken() const { return fallback.isEmpty() ? text : text + QStringLiteral("; ") + fallback; }

QString sampleFileProblemText(const QString& path, const std::vector<SampleFileProblem>& problems, bool refused) {
    QStringList lines;
    for (const SampleFileProblem& p : problems)
        lines << QStringLiteral("%1:%2: %3").arg(path).arg(p.line).arg(refused ? p.text : p.taken());
    return lines.join(u'\n');
}

QString sampleFileName(const QString& dataFileName) { return companionFileName(dataFileName); }

SampleTable readSamplesBeside(const QString& dataFileName, std::vector<SampleFileProblem>* problems) {
    const CompanionFile companion = readCompanion(dataFileName, kMaxSampleFileBytes);
    // Another run's sequence and method would evaluate this run as if they were its own.
    if (companion.tie == CompanionTie::Foreign)
        throw IoError(EINVAL, foreignCompanionMessage(dataFileName).toStdString());
    if (companion.tie == CompanionTie::None) return {};
    return parseSampleFile(companion.bytes, problems);
}

}  // namespace quendra
