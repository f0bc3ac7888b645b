#include "analysis/sequence_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace quendra {

namespace {

const QString kRulePrefix = QStringLiteral("QC rule: every ");

}  // namespace

QString qcRuleComment(const QcRule& rule) {
    QString text =
        kRulePrefix + (rule.every == 1 ? QStringLiteral("sample") : QStringLiteral("%1 samples").arg(rule.every));
    if (!rule.check.comment.isEmpty() && !writtenByQcRule(rule.check))
        text += QStringLiteral("; ") + rule.check.comment;
    return text;
}

bool writtenByQcRule(const SequenceEntry& line) { return line.comment.startsWith(kRulePrefix); }

std::vector<SequenceEntry> applyQcRule(std::vector<SequenceEntry> sequence, const QcRule& rule) {
    std::erase_if(sequence, writtenByQcRule);
    if (rule.every <= 0) return sequence;
    SequenceEntry check = rule.check;
    check.type = SampleType::QcCheck;
    check.comment = qcRuleComment(rule);
    check.pauseBefore = false;
    std::vector<SequenceEntry> out;
    std::int64_t samples = 0;
    bool bracketed = true;
    for (const SequenceEntry& line : sequence) {
        if (static_cast<std::int64_t>(out.size()) >= kMaxSampleRows) break;
        out.push_back(line);
        if (effectiveSampleType(line.type, line.concentration.has_value()) != SampleType::Unknown) continue;
        bracketed = false;
        if (++samples % rule.every == 0 && static_cast<std::int64_t>(out.size()) < kMaxSampleRows) {
            out.push_back(check);
            bracketed = true;
        }
    }
    // The samples after the last check are closed by one too.
    if (!bracketed && static_cast<std::int64_t>(out.size()) < kMaxSampleRows) {
        // After the last unknown line, before what follows it (a rinse, the closing standards).
        auto last = std::find_if(out.rbegin(), out.rend(), [](const SequenceEntry& e) {
            return effectiveSampleType(e.type, e.concentration.has_value()) == SampleType::Unknown;
        });
        out.insert(last.base(), check);
    }
    return out;
}

std::optional<QcRule> qcRuleOf(const std::vector<SequenceEntry>& sequence) {
    static const QRegularExpression every(QStringLiteral("^QC rule: every (\\d+ samples|sample)"));
    for (const SequenceEntry& line : sequence) {
        const QRegularExpressionMatch m = every.match(line.comment);
        if (!m.hasMatch()) continue;
        QcRule rule;
        const QString count = m.captured(1);
        rule.every = count == QStringLiteral("sample") ? 1 : count.section(u' ', 0, 0).toLongLong();
        rule.check = line;
        const qsizetype own = line.comment.indexOf(QStringLiteral("; "));
        rule.check.comment = own < 0 ? QString() : line.comment.mid(own + 2);
        return rule;
    }
    return std::nullopt;
}

}  // namespace quendra
