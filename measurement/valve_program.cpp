#include "valve_program.h"

#include "base/numbers.h"
#include "measurement/measurement_record.h"

#include <algorithm>

namespace quendra {

namespace {

constexpr int kFirstRowTop = 48;
constexpr int kRowSpacing = 14;
constexpr int kMaxEntries = kValveGraphEntries - 1;  // entry 5000 always stays 0
constexpr int kGroupPasses = 10;
/// Text bound of one valve's expanded list, so that long items cannot take the memory either.
constexpr qsizetype kMaxValveChars = qsizetype{4} * 1024 * 1024;

const QString kLabels[kValveCount] = {QStringLiteral("V1="),  QStringLiteral("V2="),  QStringLiteral("V3="),
                                      QStringLiteral("V4="),  QStringLiteral("V5="),  QStringLiteral("V6="),
                                      QStringLiteral("V7="),  QStringLiteral("V8="),  QStringLiteral("V9="),
                                      QStringLiteral("V10="), QStringLiteral("V11="), QStringLiteral("V12=")};

/// The repeat count written at `start`: blanks skipped, one sign ignored, then decimal digits up
/// to the first other character; 0 when no digit comes first. Saturates far above any use.
long long repeatCount(const QString& text, qsizetype start) {
    qsizetype i = start;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    long long count = 0;
    constexpr long long kSaturated = 1'000'000'000'000LL;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        count = count * 10 + (text[i].unicode() - u'0');
        if (count > kSaturated) count = kSaturated;
    }
    return count;
}

/// One pass: expands the rightmost group. False when there is nothing (more) to expand.
bool expandOneGroup(QString& text) {
    const qsizetype l = text.lastIndexOf(QStringLiteral("*("));
    if (l <= 0) return false;  // no group, or no room for a count before it
    qsizetype c = text.indexOf(u')', l + 2);
    if (c < 0) c = text.size();
    qsizetype s = l - 1;
    while (s > 0 && text[s - 1] != u',' && text[s - 1] != u'(') --s;

    const long long count = repeatCount(text, s);
    if (count <= 0) {
        text.remove(s, c - s + 2);  // the group and the separator after it
        return true;
    }
    const QString group = text.mid(l + 2, c - l - 2);
    const qsizetype groupItems = group.count(u',') + 1;
    // Items after the expansion: the copies' items plus one for each comma outside the group.
    const qsizetype outsideCommas = QStringView(text).left(s).count(u',') + QStringView(text).mid(c + 1).count(u',');
    const qsizetype outsideChars = text.size() - (c - s + 1);
    long long copies = count;
    copies = std::min<long long>(copies, std::max<qsizetype>(1, (kMaxValveItems - outsideCommas) / groupItems));
    copies = std::min<long long>(copies, std::max<qsizetype>(1, (kMaxValveChars - outsideChars) / (group.size() + 1)));

    QString expanded;
    expanded.reserve(outsideChars + copies * (group.size() + 1));
    expanded.append(QStringView(text).left(s));
    for (long long k = 0; k < copies; ++k) {
        if (k > 0) expanded.append(u',');
        expanded.append(group);
    }
    if (c + 1 < text.size()) expanded.append(QStringView(text).mid(c + 1));
    text = std::move(expanded);
    return true;
}

/// Valid item: a number with nothing after it (blanks before it allowed).
bool validNumber(QStringView item, double& value) {
    const QByteArray bytes = item.toUtf8();
    const ParsedNumber parsed =
        parseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    value = parsed.value;
    return parsed.errorPos == 0;
}

/// Reads the items of one valve's list into its durations; returns the last item (the only part
/// of the line in which a later label is still looked for).
QString readValveItems(const QString& list, int valve, MeasurementRecord& record) {
    auto& entries = record.ValveGraph[static_cast<std::size_t>(valve)];
    const auto bit = static_cast<std::uint16_t>(1u << valve);
    int n = 0;
    qsizetype start = 0;
    for (;;) {
        qsizetype comma = list.indexOf(u',', start);
        const QStringView item = QStringView(list).mid(start, comma < 0 ? list.size() - start : comma - start);
        double value = 0.0;
        if (item == u"SA") {
            record.StopValves |= bit;
        } else if (item == u"PA") {
            record.PauseValves |= bit;
        } else if (n < kMaxEntries && validNumber(item, value)) {
            entries[static_cast<std::size_t>(n)] = value;
            // A zero toggle time between two durations joins them into one. The zero and the
            // duration taken in are cleared: left standing, the duration would be read as a
            // toggle of its own once the next item overwrites only the zero.
            if (n > 1 && entries[static_cast<std::size_t>(n - 1)] == 0.0) {
                entries[static_cast<std::size_t>(n - 2)] += entries[static_cast<std::size_t>(n)];
                entries[static_cast<std::size_t>(n - 1)] = 0.0;
                entries[static_cast<std::size_t>(n)] = 0.0;
                n -= 2;
            }
            ++n;
        }
        if (comma < 0) return item.toString();
        start = comma + 1;
    }
}

void buildStepTables(MeasurementRecord& record) {
    const double cycle = record.CycleTime;
    std::vector<double> times{0.0};
    for (int v = 0; v < kValveCount; ++v) {
        if (!record.ValveUsed[static_cast<std::size_t>(v)]) continue;
        const auto& entries = record.ValveGraph[static_cast<std::size_t>(v)];
        double t = 0.0;
        int k = 0;
        do {
            t += entries[static_cast<std::size_t>(k)];
            if (0 < t && t < cycle) times.push_back(t);
            ++k;
        } while (!(k == kMaxEntries || entries[static_cast<std::size_t>(k)] == 0.0 || t == cycle));
    }
    // Sorting and dropping exact repeats gives the same table as inserting each new time in place.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    times.push_back(cycle);

    std::vector<std::uint16_t> states(times.size(), 0);
    for (int v = 0; v < kValveCount; ++v) {
        if (!record.ValveUsed[static_cast<std::size_t>(v)]) continue;
        const auto& entries = record.ValveGraph[static_cast<std::size_t>(v)];
        const auto m = static_cast<std::uint16_t>(1u << v);
        std::size_t k = 0;
        if (entries[0] == 0.0) {
            states[0] |= m;
            k = 1;
        }
        // The toggle times are summed in the same order as above, so equality finds each of them.
        double t = entries[k];
        for (std::size_t j = 1; j < times.size(); ++j) {
            states[j] = static_cast<std::uint16_t>((states[j] & ~m) | (states[j - 1] & m));
            if (times[j] == t) {
                states[j] ^= m;
                k = std::min<std::size_t>(k + 1, kMaxEntries);
                t += entries[k];
            }
        }
    }
    record.ValveStepTimes = std::move(times);
    record.ValveStepStates = std::move(states);
}

}  // namespace

QString expandRepeatGroups(QString text) {
    for (int pass = 0; pass < kGroupPasses; ++pass) {
        if (!expandOneGroup(text)) break;
    }
    return text;
}

int compileValveProgram(const QStringList& lines, MeasurementRecord& record) {
    record.ValveUsed.fill(false);
    record.ValveLineTop.fill(kFirstRowTop);
    record.ValveRow.fill(0);
    for (auto& row : record.ValveGraph) row.assign(kValveGraphEntries, 0.0);
    record.StopValves = 0;
    record.PauseValves = 0;
    int r = kFirstRowTop;

    for (const QString& line : lines) {
        QString working = line;
        for (int v = 0; v < kValveCount; ++v) {
            const qsizetype at = working.indexOf(kLabels[v]);
            if (at < 0) continue;
            working.remove(0, at + kLabels[v].size());
            const auto index = static_cast<std::size_t>(v);
            record.ValveLineTop[index] = r;
            record.ValveRow[index] = (r - kFirstRowTop) / kRowSpacing;
            record.ValveUsed[index] = true;
            r += kRowSpacing;
            working = readValveItems(expandRepeatGroups(std::move(working)), v, record);
        }
    }
    buildStepTables(record);
    return r;
}

}  // namespace quendra
