// A QC check every few samples, written into the sequence as lines of its own.
#include "analysis/sequence_rules.h"

#include "analysis/sequence_file.h"

#include <gtest/gtest.h>

using namespace quendra;

namespace {

// Five samples stand between two standards and a skipped rinse. S3 differs from the others in one
// extra field, so a rule that rebuilt the lines instead of keeping them would show.
std::vector<SequenceEntry> day() {
    return {{QStringLiteral("Std 1"), 1.0, 2},
            {QStringLiteral("Std 2"), 2.0, 2},
            {QStringLiteral("S1"), std::nullopt, 2},
            {QStringLiteral("S2"), std::nullopt, 2},
            {QStringLiteral("S3"), std::nullopt, 2, SampleType::Unknown, 10.0},
            {QStringLiteral("S4"), std::nullopt, 2},
            {QStringLiteral("S5"), std::nullopt, 2},
            {QStringLiteral("Rinse"), std::nullopt, 1, SampleType::Skip}};
}

QStringList names(const std::vector<SequenceEntry>& sequence) {
    QStringList out;
    for (const SequenceEntry& e : sequence) out << e.name;
    return out;
}

}  // namespace

TEST(QcRule, AChecksFollowsEveryNSamplesAndClosesTheLastOnes) {
    const QcRule rule{2, {QStringLiteral("QC"), 1.5, 1, std::nullopt, 1.0, true, QStringLiteral("lot 17")}};
    const std::vector<SequenceEntry> ruled = applyQcRule(day(), rule);
    // S1 and S2 fill the first group, S3 and S4 the second, and S5 is left over but still gets a
    // closing check. The standards and the rinse do not count as samples, so the last check stands
    // before Rinse.
    EXPECT_EQ(names(ruled), (QStringList{"Std 1", "Std 2", "S1", "S2", "QC", "S3", "S4", "QC", "S5", "QC", "Rinse"}));
    const SequenceEntry& check = ruled[4];
    EXPECT_EQ(check.type, SampleType::QcCheck);
    EXPECT_EQ(check.concentration, 1.5);
    EXPECT_FALSE(check.pauseBefore) << "a check needs no sample change by hand";
    // The comment marks the line as the rule's and holds the count in front of the text given in
    // the rule. Read back below, that text is "lot 17" again, without the prefix.
    EXPECT_EQ(check.comment, QStringLiteral("QC rule: every 2 samples; lot 17"));

    // Applied again with another count, the old rule's lines go; 0 leaves none.
    EXPECT_EQ(names(applyQcRule(ruled, {3, rule.check})),
              (QStringList{"Std 1", "Std 2", "S1", "S2", "S3", "QC", "S4", "S5", "QC", "Rinse"}));
    // Whole entries are compared here, not names, so taking the rule away must leave each field of
    // the day's lines as it was.
    EXPECT_EQ(applyQcRule(ruled, {0, rule.check}), day());
    // Five samples fill the one group exactly: the check after S5 also closes the sequence, and no
    // second one follows it.
    EXPECT_EQ(names(applyQcRule(day(), {5, rule.check})).count(QStringLiteral("QC")), 1);

    // The sequence file keeps the rule in its lines, and the rule reads back from them.
    const std::string file = encodeSequenceFile(SampleTable{QStringLiteral("mg/L"), std::nullopt, ruled, {}, {}});
    const std::vector<SequenceEntry> read = parseSampleFile(file).sequence;
    EXPECT_EQ(read, ruled);
    ASSERT_TRUE(qcRuleOf(read));
    EXPECT_EQ(qcRuleOf(read)->every, 2);
    EXPECT_EQ(qcRuleOf(read)->check.comment, QStringLiteral("lot 17"));
    EXPECT_EQ(qcRuleOf(applyQcRule(day(), {1, rule.check}))->every, 1);
    EXPECT_FALSE(qcRuleOf(day()));
}
