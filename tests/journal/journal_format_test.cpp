// The journal's records as read back after a crash: whole records are read as written, a torn or
// damaged last record is dropped and never misread.
#include "journal/journal_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace quendra;

JournalSettings sampleSettings() {
    JournalSettings s;
    s.startText = QStringLiteral("15.12.2026 10:37:31");
    s.period = 0.25;
    s.parameters = QByteArray("[Setup]\r\nPeriod=250\r\n[Valves]\r\nV1=0,1,SA\r\n[Info]\r\nCell 3 \xc2\xb5M\r\n");
    return s;
}

std::vector<double> pairs(int first, int count) {
    std::vector<double> out;
    for (int i = first; i < first + count; ++i) {
        out.push_back(i * 0.25);
        out.push_back(1.0 / (i + 3));
    }
    return out;
}

std::string header() { return std::string(kJournalMagic); }

void expectPoints(const JournalContents& c, int count) {
    ASSERT_EQ(c.pointCount(), static_cast<std::size_t>(count));
    const std::vector<double> expected = pairs(0, count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(c.times[i], expected[2 * i]);
        EXPECT_EQ(c.values[i], expected[2 * i + 1]);
    }
}

TEST(JournalFormat, ReadsBackWhatWasWritten) {
    std::string bytes = header();
    encodeSettingsRecord(sampleSettings(), bytes);
    encodePointsRecord(0, pairs(0, 3), bytes);
    encodePointsRecord(3, pairs(3, 2), bytes);
    const JournalContents c = readJournal(bytes);
    EXPECT_TRUE(c.recognised);
    ASSERT_TRUE(c.settings);
    EXPECT_EQ(*c.settings, sampleSettings());
    expectPoints(c, 5);
    EXPECT_EQ(c.readableSize, bytes.size());
    EXPECT_TRUE(c.hasUnsavedPoints());
}

TEST(JournalFormat, TornOrDamagedLastRecordIsDroppedAndEarlierPointsKept) {
    // The last record is a points record here and a settings record below; both kinds must go.
    for (const bool lastIsSettings : {false, true}) {
        SCOPED_TRACE(lastIsSettings);
        std::string bytes = header();
        encodeSettingsRecord(sampleSettings(), bytes);
        encodePointsRecord(0, pairs(0, 4), bytes);
        const std::size_t lastStart = bytes.size();
        JournalSettings changed = sampleSettings();
        changed.parameters += "more info\r\n";
        if (lastIsSettings)
            encodeSettingsRecord(changed, bytes);
        else
            encodePointsRecord(4, pairs(4, 3), bytes);

        for (std::size_t cut = lastStart; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            const JournalContents c = readJournal(std::string_view(bytes).substr(0, cut));
            expectPoints(c, 4);
            EXPECT_EQ(*c.settings, sampleSettings());
            EXPECT_EQ(c.readableSize, lastStart);
        }
        // The disk may also leave the right length with wrong bytes (zeros, a flipped bit).
        for (std::size_t at = lastStart; at < bytes.size(); ++at) {
            SCOPED_TRACE(at);
            for (const char damage : {'\0', '\x01'}) {
                std::string damaged = bytes;
                damaged[at] = damage == '\0' ? '\0' : static_cast<char>(damaged[at] ^ 0x10);
                if (damaged == bytes) continue;
                const JournalContents c = readJournal(damaged);
                expectPoints(c, 4);
                EXPECT_EQ(*c.settings, sampleSettings());
            }
        }
        const JournalContents whole = readJournal(bytes);
        expectPoints(whole, lastIsSettings ? 4 : 7);
        EXPECT_EQ(*whole.settings, lastIsSettings ? changed : sampleSettings());
    }
}

TEST(JournalFormat, PointsRestartAtALowerIndexAndAGapEndsTheReadablePart) {
    std::string bytes = header();
    encodePointsRecord(0, pairs(0, 5), bytes);
    encodeSavedRecord(5, bytes);
    EXPECT_FALSE(readJournal(bytes).hasUnsavedPoints());
    encodePointsRecord(5, pairs(5, 1), bytes);
    EXPECT_TRUE(readJournal(bytes).hasUnsavedPoints());

    // New while running: the points start again from the first place.
    encodePointsRecord(0, pairs(0, 2), bytes);
    JournalContents c = readJournal(bytes);
    expectPoints(c, 2);
    EXPECT_FALSE(c.savedPointCount);
    EXPECT_TRUE(c.hasUnsavedPoints());

    const std::size_t before = bytes.size();
    encodePointsRecord(7, pairs(7, 1), bytes);  // index 2 is missing
    c = readJournal(bytes);
    expectPoints(c, 2);
    EXPECT_EQ(c.readableSize, before);
}

TEST(JournalFormat, PointsThatAreNotFiniteNumbersEndTheReadablePart) {
    constexpr double kNotFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
    for (const double bad : kNotFinite) {
        for (const bool inTime : {false, true}) {
            SCOPED_TRACE(testing::Message() << bad << (inTime ? " as time" : " as value"));
            std::string bytes = header();
            encodePointsRecord(0, pairs(0, 2), bytes);
            const std::size_t before = bytes.size();
            std::vector<double> last = pairs(2, 2);
            last[inTime ? 2 : 3] = bad;
            encodePointsRecord(2, last, bytes);
            encodePointsRecord(4, pairs(4, 1), bytes);
            const JournalContents c = readJournal(bytes);
            expectPoints(c, 2);
            EXPECT_EQ(c.readableSize, before);
        }
    }
}

TEST(JournalFormat, OtherFilesAreNotJournals) {
    for (const std::string& bytes : {std::string(), std::string("[Setup]\r\n"), std::string(kJournalMagic).substr(0, 7)}) {
        const JournalContents c = readJournal(bytes);
        EXPECT_FALSE(c.recognised);
        EXPECT_EQ(c.pointCount(), 0u);
    }
    const JournalContents empty = readJournal(header());
    EXPECT_TRUE(empty.recognised);
    EXPECT_FALSE(empty.settings);
    EXPECT_FALSE(empty.hasUnsavedPoints());
}

TEST(JournalFormat, Crc32OfTheCheckString) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("56789", crc32("1234")), 0xCBF43926u);
}

}  // namespace
