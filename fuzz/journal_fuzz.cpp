// The crash journal reader. Any bytes: it reads a consistent measurement from the readable part,
// and that part alone reads the same. A journal written from records taken from the input reads
// back record for record up to the first that makes no sense; cut at any byte (a crash in the
// middle of a write) or with a damaged record it reads as the records before the cut or damage.

#include "fuzz/fuzz_check.h"
#include "journal/journal_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace quendra;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) { return sameBits(x, y); });
}

bool sameSettings(const std::optional<JournalSettings>& a, const std::optional<JournalSettings>& b) {
    if (!a || !b) return !a && !b;
    return a->startText == b->startText && a->parameters == b->parameters && sameBits(a->period, b->period);
}

/// What a reader that met the records so far should give.
struct Expected {
    std::optional<JournalSettings> settings;
    std::vector<double> times;
    std::vector<double> values;
    std::optional<std::uint32_t> savedPointCount;
    std::size_t readableSize = 0;
};

void checkSame(const JournalContents& c, const Expected& e) {
    FUZZ_CHECK(c.recognised == (e.readableSize > 0));
    FUZZ_CHECK(c.readableSize == e.readableSize);
    FUZZ_CHECK(sameSettings(c.settings, e.settings));
    FUZZ_CHECK(sameBits(c.times, e.times));
    FUZZ_CHECK(sameBits(c.values, e.values));
    FUZZ_CHECK(c.savedPointCount == e.savedPointCount);
}

// ---- Any bytes ----------------------------------------------------------------------------------

void checkAnyBytes(std::string_view bytes) {
    const JournalContents c = readJournal(bytes);
    if (!c.recognised) {
        FUZZ_CHECK(!bytes.starts_with(kJournalMagic));
        FUZZ_CHECK(c.readableSize == 0 && !c.settings && c.times.empty() && c.values.empty() && !c.savedPointCount);
        return;
    }
    FUZZ_CHECK(c.readableSize >= kJournalMagic.size() && c.readableSize <= bytes.size());
    FUZZ_CHECK(c.times.size() == c.values.size());
    FUZZ_CHECK(!c.savedPointCount || *c.savedPointCount <= c.pointCount());
    // A recovered measurement holds only what a measurement can hold.
    for (std::size_t i = 0; i < c.pointCount(); ++i) FUZZ_CHECK(std::isfinite(c.times[i]) && std::isfinite(c.values[i]));

    Expected same{c.settings, c.times, c.values, c.savedPointCount, c.readableSize};
    checkSame(readJournal(bytes.substr(0, c.readableSize)), same);
}

// ---- Records from the input ---------------------------------------------------------------------

/// Takes the input front to back; past its end every read gives zeros.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : rest_(bytes) {}
    bool empty() const { return rest_.empty(); }
    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    std::string_view take(std::size_t n) {
        const std::string_view part = rest_.substr(0, n);
        rest_.remove_prefix(part.size());
        return part;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    /// Mostly a plain small number; one tag in sixteen takes any 64 bits (NaN, infinities...).
    double real() {
        const std::uint8_t tag = byte();
        if (tag % 16 == 0) {
            char raw[8] = {};
            const std::string_view part = take(8);
            std::memcpy(raw, part.data(), part.size());
            double v;
            std::memcpy(&v, raw, 8);
            return v;
        }
        const auto whole = static_cast<std::int16_t>(byte() << 8 | byte());
        return std::ldexp(static_cast<double>(whole), -(tag % 16));
    }

private:
    std::string_view rest_;
};

struct Record {
    std::size_t begin = 0;  ///< offset of its frame in the journal
    std::size_t end = 0;    ///< offset after its body
    bool sound = true;      ///< a reader takes it (when all before it were taken)
};

/// Appends one record taken from the input to `journal` and applies it to `expected` as a reader
/// must: a record that makes no sense is appended all the same and marked unsound.
Record appendRecord(Cursor& in, std::string& journal, Expected& expected) {
    Record r;
    r.begin = journal.size();
    switch (in.byte() % 8) {
        case 0: {
            JournalSettings s;
            s.period = in.real();
            s.startText = fuzz::textOf(in.take(in.byte() % 32));
            const std::string_view parameters = in.take(in.byte());
            s.parameters = QByteArray(parameters.data(), static_cast<qsizetype>(parameters.size()));
            encodeSettingsRecord(s, journal);
            expected.settings = s;
            break;
        }
        case 1: case 2: case 3: case 4: {
            const std::uint32_t count = static_cast<std::uint32_t>(expected.values.size());
            // Mostly the next points; now and then a restart at an earlier index (New while running),
            // or a gap.
            const std::uint8_t where = in.byte();
            const std::uint32_t first = where % 4 != 0 ? count : (where / 4) % (count + 2);
            std::vector<double> pairs(2 * (in.byte() % 9));
            for (double& v : pairs) v = in.real();
            encodePointsRecord(first, pairs, journal);
            r.sound = !pairs.empty() && first <= count &&
                      std::all_of(pairs.begin(), pairs.end(), [](double v) { return std::isfinite(v); });
            if (r.sound) {
                expected.times.resize(first);
                expected.values.resize(first);
                for (std::size_t i = 0; i < pairs.size(); i += 2) {
                    expected.times.push_back(pairs[i]);
                    expected.values.push_back(pairs[i + 1]);
                }
                if (expected.savedPointCount > first) expected.savedPointCount.reset();
            }
            break;
        }
        case 5: case 6: {
            const std::uint8_t which = in.byte();
            const auto count = which % 2 == 0 ? static_cast<std::uint32_t>(expected.values.size()) : in.u32() % 64;
            encodeSavedRecord(count, journal);
            r.sound = count <= expected.values.size();
            if (r.sound) expected.savedPointCount = count;
            break;
        }
        default: {
            // A kind no writer makes, framed and checksummed like any other record.
            std::uint8_t kind = in.byte();
            if (kind >= 1 && kind <= 3) kind += 3;
            std::string body(1, static_cast<char>(kind));
            body += in.take(in.byte() % 24);
            const auto length = static_cast<std::uint32_t>(body.size());
            const std::uint32_t crc = crc32(body);
            journal.append(reinterpret_cast<const char*>(&length), 4);
            journal.append(reinterpret_cast<const char*>(&crc), 4);
            journal += body;
            r.sound = false;
            break;
        }
    }
    r.end = journal.size();
    return r;
}

void checkRecords(std::string_view bytes) {
    Cursor in(bytes);
    const std::uint32_t damage = in.u32();
    std::string journal(kJournalMagic);
    std::vector<Record> records;
    // states[k]: what the reader gives from the header and the first k records.
    std::vector<Expected> states(1);
    states[0].readableSize = journal.size();
    bool stopped = false;
    while (!in.empty() && records.size() < 24) {
        Expected next = states.back();
        const Record r = appendRecord(in, journal, next);
        records.push_back(r);
        if (!stopped && r.sound) {
            next.readableSize = r.end;
            states.push_back(std::move(next));
        } else {
            stopped = true;
            states.push_back(states.back());
        }
    }
    checkSame(readJournal(journal), states.back());

    // A crash can leave the file cut anywhere: in the header, in a record's frame or body.
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i <= kJournalMagic.size(); ++i) cuts.push_back(i);
    for (const Record& r : records) {
        for (std::size_t i = 1; i <= 9 && r.begin + i < r.end; ++i) cuts.push_back(r.begin + i);
        cuts.push_back((r.begin + r.end) / 2);
        cuts.push_back(r.end - 1);
        cuts.push_back(r.end);
    }
    for (const std::size_t cut : cuts) {
        std::size_t whole = 0;
        while (whole < records.size() && records[whole].end <= cut) ++whole;
        Expected expected = cut < kJournalMagic.size() ? Expected{} : states[whole];
        checkSame(readJournal(std::string_view(journal).substr(0, cut)), expected);
    }

    // A damaged byte in a record's checksum or body ends the readable part before that record.
    if (!records.empty()) {
        const std::size_t k = damage % records.size();
        const Record& r = records[k];
        std::string damaged = journal;
        const std::size_t at = r.begin + 4 + (damage >> 8) % (r.end - r.begin - 4);
        damaged[at] = static_cast<char>(damaged[at] ^ ((damage >> 24) | 1u));
        checkSame(readJournal(damaged), states[k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    checkAnyBytes(bytes);
    checkRecords(bytes);
    return 0;
}
