// The journal's records as read back after a crash: whole records are read as written, a torn or
// damaged last record is dropped and never misread.
#include "journal/journal_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace quendra;

// Baseline settings that the tests compare against for equality. The parameters mix CRLF line ends
// with a two-byte UTF-8 character, so they only compare equal if the bytes come back unchanged.
// The samples are left at their default.
JournalSettings sampleSettings() {
    JournalSettings s;
    s.startText = QStringLiteral("15.12.2026 10:37:31");
    s.period = 0.25;
    s.parameters = QByteArray("[Setup]\r\nPeriod=250\r\n[Valves]\r\nV1=0,1,SA\r\n[Info]\r\nCell 3 \xc2\xb5M\r\n");
    return s;
}

// Points as a flat list of time, value, time, value. Each pair depends only on its index (index 2
// gives 0.5 and 0.2), so records encoded piece by piece can be checked against one run from 0.
// Most of the values have no exact binary form, so the exact comparisons below demand that every
// bit survives.
std::vector<double> pairs(int first, int count) {
    std::vector<double> out;
    for (int i = first; i < first + count; ++i) {
        out.push_back(i * 0.25);
        out.push_back(1.0 / (i + 3));
    }
    return out;
}

std::string header() { return std::string(kJournalMagic); }

// Checks that the journal holds exactly the points 0 to count - 1. A wrong count ends this helper
// before the loop can index past the vectors, but the calling test goes on.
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
    // The first index, 3, is the count already written, so this record continues the one before
    // it.
    encodePointsRecord(3, pairs(3, 2), bytes);
    const JournalContents c = readJournal(bytes);
    EXPECT_TRUE(c.recognised);
    ASSERT_TRUE(c.settings);
    EXPECT_EQ(*c.settings, sampleSettings());
    expectPoints(c, 5);
    EXPECT_EQ(c.readableSize, bytes.size());
    EXPECT_TRUE(c.hasUnsavedPoints());
}

// The samples travel in the settings record; a record of a journal written before they did (it
// ends after the parameters) reads as one without samples.
TEST(JournalFormat, TheSamplesTravelWithTheSettings) {
    // Three variants go through the round trip: samples with text, samples set to an empty array,
    // and samples never touched.
    JournalSettings withSamples = sampleSettings();
    withSamples.samples = QByteArray("[Samples]\r\nUnit=mM\r\n[Sequence]\r\nStd\t1\t2\r\n");
    JournalSettings emptySamples = sampleSettings();
    emptySamples.samples = QByteArray();
    for (const JournalSettings& settings : {withSamples, emptySamples, sampleSettings()}) {
        std::string bytes = header();
        encodeSettingsRecord(settings, bytes);
        const JournalContents c = readJournal(bytes);
        ASSERT_TRUE(c.settings);
        EXPECT_EQ(*c.settings, settings);
        EXPECT_TRUE(c.intact());
    }
}

TEST(JournalFormat, TornOrDamagedLastRecordIsDroppedAndEarlierPointsKept) {
    // The last record is a points record here and a settings record below; both kinds must go.
    for (const bool lastIsSettings : {false, true}) {
        SCOPED_TRACE(lastIsSettings);
        std::string bytes = header();
        encodeSettingsRecord(sampleSettings(), bytes);
        encodePointsRecord(0, pairs(0, 4), bytes);
        // Offset where the last record begins. Everything before it must survive whatever happens
        // behind it.
        const std::size_t lastStart = bytes.size();
        JournalSettings changed = sampleSettings();
        // The changed text makes the two settings records differ, so a torn second one that was
        // wrongly accepted would show up as a mismatch with the sample settings.
        changed.parameters += "more info\r\n";
        if (lastIsSettings)
            encodeSettingsRecord(changed, bytes);
        else
            encodePointsRecord(4, pairs(4, 3), bytes);

        // The first cut falls exactly on the record boundary, so the last record is absent
        // altogether; the later cuts leave 1 byte of it, then 2, up to all but one.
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
            // The value only selects the kind of damage: zero overwrites the byte, the other flips
            // the bit 0x10.
            for (const char damage : {'\0', '\x01'}) {
                std::string damaged = bytes;
                damaged[at] = damage == '\0' ? '\0' : static_cast<char>(damaged[at] ^ 0x10);
                // Zeroing a byte that is already zero damages nothing. The last record would then
                // rightly be read, and the checks below would fail.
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

TEST(JournalFormat, PointsRestartAtALowerIndexAndAGapWithoutDamageIsPassedOver) {
    std::string bytes = header();
    encodePointsRecord(0, pairs(0, 5), bytes);
    encodeSavedRecord(5, bytes);
    // The saved record covers 5 points and 5 are held, so nothing is unsaved; the sixth point,
    // added next, changes that.
    EXPECT_FALSE(readJournal(bytes).hasUnsavedPoints());
    encodePointsRecord(5, pairs(5, 1), bytes);
    EXPECT_TRUE(readJournal(bytes).hasUnsavedPoints());

    // New while running: the points start again from the first place.
    encodePointsRecord(0, pairs(0, 2), bytes);
    JournalContents c = readJournal(bytes);
    expectPoints(c, 2);
    // The restart must also forget the saved count: the 5 belonged to the points just replaced,
    // and only 2 are held now.
    EXPECT_FALSE(c.savedPointCount);
    EXPECT_TRUE(c.hasUnsavedPoints());

    // Index 2 is missing, yet no byte before was unreadable: no writer makes that record.
    const std::size_t before = bytes.size();
    encodePointsRecord(7, pairs(7, 1), bytes);
    // Two points are held, so a record at index 2 fits on directly and makes three, even though
    // the record at 7 before it was refused.
    encodePointsRecord(2, pairs(2, 1), bytes);
    c = readJournal(bytes);
    expectPoints(c, 3);
    EXPECT_EQ(c.lostPoints, 0u);
    EXPECT_EQ(c.readableSize, bytes.size());
    // Both added records hold one point and so have the same length. Taking half from the total
    // leaves the size of the first, the one passed over.
    EXPECT_EQ(c.unreadableBytes, bytes.size() - before - (bytes.size() - before) / 2);
    EXPECT_FALSE(c.intact());
}

TEST(JournalFormat, PointsThatAreNeitherNumbersNorMissingArePassedOver) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double quiet = std::numeric_limits<double>::quiet_NaN();
    const double signalling = std::numeric_limits<double>::signaling_NaN();
    struct Case {
        const char* name;
        double bad;
        bool inTime;
        bool missingPoint;  // taken as a point that was not measured
    };
    // Only the standard quiet NaN in the place of a value stands for an unmeasured point. The same
    // NaN as a time, or a NaN with one more bit set as a value, makes the record invalid.
    const Case cases[] = {
        {"quiet NaN value", quiet, false, true},
        {"quiet NaN time", quiet, true, false},
        {"signalling NaN value", signalling, false, false},
        {"infinite value", kInf, false, false},
        {"another quiet NaN value", std::bit_cast<double>(std::bit_cast<std::uint64_t>(quiet) | 1u), false, false},
        {"negative infinite time", -kInf, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string bytes = header();
        encodePointsRecord(0, pairs(0, 2), bytes);
        std::vector<double> middle = pairs(2, 2);
        // The list holds points 2 and 3 as time, value, time, value, so place 2 is the time of
        // point 3 and place 3 its value. Point 2 stays good, which shows whether a refused record
        // takes its good points with it.
        middle[k.inTime ? 2 : 3] = k.bad;
        encodePointsRecord(2, middle, bytes);
        encodePointsRecord(4, pairs(4, 1), bytes);
        const JournalContents c = readJournal(bytes);
        // Five points in either case: where the middle record is refused, places 2 and 3 are
        // filled in so that point 4 stays at index 4.
        ASSERT_EQ(c.pointCount(), 5u);
        EXPECT_EQ(c.values[4], pairs(4, 1)[1]);
        if (k.missingPoint) {
            EXPECT_TRUE(c.intact());
            EXPECT_TRUE(std::isnan(c.values[3]));
            EXPECT_EQ(c.values[2], pairs(2, 1)[1]);
        } else {
            // The whole record is lost, its points missing; the next record keeps its place.
            EXPECT_FALSE(c.intact());
            EXPECT_EQ(c.lostPoints, 2u);
            EXPECT_TRUE(std::isnan(c.values[2]) && std::isnan(c.values[3]));
            EXPECT_TRUE(std::isfinite(c.times[2]) && std::isfinite(c.times[3]));
        }
    }
}

// One damaged stretch of the disk loses only the records it hit; the points behind it are read,
// in their places, and the points it held count as lost.
TEST(JournalFormat, DamageLosesOnlyTheRecordsItHit) {
    std::string bytes = header();
    // Start offsets by record number: 0 is the settings, 1 to 10 the points, 11 the saved record.
    // A last entry, the end of the file, lets record(11) find its end.
    std::vector<std::size_t> starts;
    starts.push_back(bytes.size());
    encodeSettingsRecord(sampleSettings(), bytes);
    for (int r = 0; r < 10; ++r) {  // 10 records of 47 points
        starts.push_back(bytes.size());
        encodePointsRecord(47 * r, pairs(47 * r, 47), bytes);
    }
    starts.push_back(bytes.size());
    encodeSavedRecord(470, bytes);
    starts.push_back(bytes.size());
    const auto record = [&](int k) { return std::pair{starts[k], starts[k + 1]}; };

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::size_t lost;  // points lost
        bool settingsRead;
        bool allSaved;
    };
    // The inner lambda captures by copy, because it runs long after the parameters of the outer
    // one are gone.
    const auto flip = [](std::size_t at, char mask) {
        return [=](std::string& b) { b[at] = static_cast<char>(b[at] ^ mask); };
    };
    // Points record k holds the points from 47(k - 1) to 47k - 1, so damage in record 5 loses 188
    // to 234. The zeros start 30 bytes into record 6 and end 30 bytes into record 7, which costs
    // both, 94 points.
    const Case cases[] = {
        {"a bit of the settings", flip(record(0).first + 20, 0x04), 0, false, true},
        {"a bit in the middle", flip(record(5).first + 100, 0x01), 47, true, true},
        {"the length of a record", flip(record(5).first + 1, 0x01), 47, true, true},
        {"the checksum of a record", flip(record(3).first + 5, 0x80), 47, true, true},
        {"zeros across two records",
         [&](std::string& b) { std::fill(b.begin() + record(6).first + 30, b.begin() + record(7).first + 30, '\0'); },
         94, true, true},
        {"the saved record", flip(record(11).first + 9, 0x01), 0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string damaged = bytes;
        k.damage(damaged);
        const JournalContents c = readJournal(damaged);
        EXPECT_FALSE(c.intact());
        // Damage in the middle does not shorten the readable part, since good records follow it.
        // Only the saved record has nothing behind it, so losing it moves the end back to its
        // start.
        EXPECT_EQ(c.readableSize, k.allSaved ? damaged.size() : starts[11]);
        EXPECT_EQ(c.lostPoints, k.lost);
        EXPECT_EQ(c.settings.has_value(), k.settingsRead);
        ASSERT_EQ(c.pointCount(), 470u);
        // Without its saved record the journal counts its points as unsaved, so they would be
        // offered again rather than forgotten.
        EXPECT_EQ(c.hasUnsavedPoints(), !k.allSaved);
        const std::vector<double> expected = pairs(0, 470);
        std::size_t missing = 0;
        for (std::size_t i = 0; i < 470; ++i) {
            if (std::isnan(c.values[i])) {
                ++missing;
                // Between its neighbours' times, so that the graph keeps its time axis.
                EXPECT_GT(c.times[i], c.times[i - 1]);
                // The upper bound is the true time of the next point, as the next one read may
                // itself be filled in. Both neighbours exist because no case damages the first or
                // the last points record; a new case that does needs other bounds here.
                EXPECT_LT(c.times[i], expected[2 * (i + 1)]);
            } else {
                EXPECT_EQ(c.times[i], expected[2 * i]);
                EXPECT_EQ(c.values[i], expected[2 * i + 1]);
            }
        }
        EXPECT_EQ(missing, k.lost);
    }
}

TEST(JournalFormat, OtherFilesAreNotJournals) {
    // An empty file, a plain settings text, and a file that breaks off inside the magic.
    for (const std::string& bytes :
         {std::string(), std::string("[Setup]\r\n"), std::string(kJournalMagic).substr(0, 7)}) {
        const JournalContents c = readJournal(bytes);
        EXPECT_FALSE(c.recognised);
        EXPECT_EQ(c.pointCount(), 0u);
    }
    // The magic alone is already a valid journal, only with no settings and no points in it.
    const JournalContents empty = readJournal(header());
    EXPECT_TRUE(empty.recognised);
    EXPECT_FALSE(empty.settings);
    EXPECT_FALSE(empty.hasUnsavedPoints());
}

TEST(JournalFormat, Crc32OfTheCheckString) {
    // The published check value of the common CRC-32.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    // Passing the checksum of the first part as the start value continues it, so a record summed
    // in pieces gives the same result as in one go.
    EXPECT_EQ(crc32("56789", crc32("1234")), 0xCBF43926u);
}

}  // namespace
