/*
 * Checks the summary of fewest, median and most both ways: counts added one by one give its text,
 * and that text read back gives itself, while a malformed one gives an empty text.
 */
#include "measurement/readings_tally.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quendra;

TEST(ReadingsTally, FewestMedianAndMostOfThePointsMeasured) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> points;
        QString text;
    } cases[] = {
        {"no point", {}, {}},
        {"one point", {4}, "4 4 4"},
        {"odd count", {9, 3, 5, 5, 12}, "3 5 12"},
        {"even count: the lower middle", {2, 8, 4, 6}, "2 4 8"},
        {"missing points have no readings", {0, 7, 0, 7, 9}, "7 7 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingsTally tally;
        // A count of 0 must not enter the ranking: 0 7 0 7 9 ranks as 7 7 9, so the fewest is 7.
        for (std::int64_t n : c.points) tally.add(n);
        EXPECT_EQ(tally.text(), c.text);
        // What a data file says comes back as it was written.
        ReadingsTally read;
        read.setFromText(c.text);
        EXPECT_EQ(read.text(), c.text);
    }
}

TEST(ReadingsTally, TextsThatAreNoSummaryGiveNone) {
    // Refused here: too few or too many numbers, falling order, a fewest below 1, a letter, a
    // fraction.
    for (const char* text : {"", "3 5", "3 5 7 9", "5 3 7", "0 1 2", "-1 2 3", "3 x 7", "3.5 4 7"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseReadingsPerPoint(QString::fromLatin1(text)));
        ReadingsTally read;
        read.setFromText(QString::fromLatin1(text));
        EXPECT_EQ(read.text(), QString());
    }
    // Surplus blanks are no reason to refuse.
    EXPECT_EQ(parseReadingsPerPoint(QStringLiteral(" 3  5 7 ")), (ReadingsPerPoint{3, 5, 7}));
}
