// The crash journal reader. Any bytes: it reads a consistent measurement from the readable part,
// and that part alone reads the same. A journal written from records taken from the input reads
// back as a model reader that meets the records one by one says: a record whose frame does not
// check is passed over byte by byte, one that checks but makes no sense is passed over whole, and a
// later record takes up the points again, with the points lost in between as missing points. Cut
// at any byte (a crash in the middle of a write) it reads as the records before the cut; with a
// damaged record, as the records without that one.

#include "fuzz/fuzz_check.h"
#include "journal/journal_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace quendra;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameSettings(const std::optional<JournalSettings>& a, const std::optional<JournalSettings>& b) {
    if (!a || !b) return !a && !b;
    return a->startText == b->startText && a->parameters == b->parameters && sameBits(a->period, b->period);
}

/// The one NaN a missing point is stored as.
bool isMissingValue(double v) {
    const double missing = std::numeric_limits<double>::quiet_NaN();
    return std::memcmp(&v, &missing, sizeof v) == 0;
}

/// What a reader that met the records so far should give.
struct Expected {
    std::optional<JournalSettings> settings;
    std::vector<double> times;
    std::vector<double> values;
    std::vector<bool> lost;  ///< a point the reader fills in for a lost record: missing, time its own
    std::optional<std::uint32_t> savedPointCount;
    std::size_t readableSize = 0;
    std::size_t unreadableBytes = 0;
    std::size_t lostPoints = 0;
};

void checkSame(const JournalContents& c, const Expected& e) {
    FUZZ_CHECK(c.recognised == (e.readableSize > 0));
    FUZZ_CHECK(c.readableSize == e.readableSize);
    FUZZ_CHECK(c.unreadableBytes == e.unreadableBytes);
    FUZZ_CHECK(c.lostPoints == e.lostPoints);
    FUZZ_CHECK(sameSettings(c.settings, e.settings));
    FUZZ_CHECK(c.times.size() == e.times.size() && c.values.size() == e.values.size());
    for (std::size_t i = 0; i < e.values.size(); ++i) {
        if (e.lost[i]) {
            FUZZ_CHECK(isMissingValue(c.values[i]) && std::isfinite(c.times[i]));
        } else {
            FUZZ_CHECK(sameBits(c.times[i], e.times[i]) && sameBits(c.values[i], e.values[i]));
        }
    }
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
    // Whatever follows the last readable record is unreadable, and only unreadable bytes lose points.
    FUZZ_CHECK(c.unreadableBytes >= bytes.size() - c.readableSize);
    FUZZ_CHECK(c.unreadableBytes <= bytes.size() - kJournalMagic.size());
    FUZZ_CHECK(c.lostPoints == 0 || c.unreadableBytes > 0);
    FUZZ_CHECK(c.pointCount() <= bytes.size() / 16);
    // A recovered measurement holds only what a measurement can hold: finite times, finite or
    // missing values.
    for (std::size_t i = 0; i < c.pointCount(); ++i)
        FUZZ_CHECK(std::isfinite(c.times[i]) && (std::isfinite(c.values[i]) || isMissingValue(c.values[i])));

    const JournalContents part = readJournal(bytes.substr(0, c.readableSize));
    FUZZ_CHECK(part.readableSize == c.readableSize && part.lostPoints == c.lostPoints);
    FUZZ_CHECK(part.unreadableBytes == c.unreadableBytes - (bytes.size() - c.readableSize));
    FUZZ_CHECK(sameSettings(part.settings, c.settings) && part.savedPointCount == c.savedPointCount);
    FUZZ_CHECK(part.values.size() == c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i)
        FUZZ_CHECK(sameBits(part.times[i], c.times[i]) && sameBits(part.values[i], c.values[i]));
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

enum class Kind { Settings, Points, Saved, Unknown };

/// One record taken from the input, as written into the journal.
struct Record {
    std::size_t begin = 0;  ///< offset of its frame in the journal
    std::size_t end = 0;    ///< offset after its body
    Kind kind = Kind::Unknown;
    JournalSettings settings;
    std::uint32_t first = 0;
    std::vector<double> pairs;
    std::uint32_t savedCount = 0;
};

/// A frame at `at` that a reader takes for a record: a known kind, a length that fits it and the
/// bytes, and the checksum.
bool frameChecksAt(std::string_view bytes, std::size_t at) {
    if (bytes.size() - at < 9) return false;
    std::uint32_t length = 0, crc = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    std::memcpy(&crc, bytes.data() + at + 4, 4);
    if (length == 0 || length > kMaxJournalRecordBody || bytes.size() - at - 8 < length) return false;
    const auto kind = static_cast<std::uint8_t>(bytes[at + 8]);
    const bool fits = (kind == 1 && length >= 17) || (kind == 2 && length >= 21 && (length - 5) % 16 == 0) ||
                      (kind == 3 && length == 5);
    return fits && crc32(bytes.substr(at + 8, length)) == crc;
}

/// Some frame that checks starts inside [from, to): the input hid a record in another one's bytes,
/// which a reader passing over damage may rightly take; the model does not follow it there.
bool hidesFrame(std::string_view bytes, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to && at < bytes.size(); ++at)
        if (frameChecksAt(bytes, at)) return true;
    return false;
}

/// The model reader: what it has read, and the unreadable bytes it has passed since.
struct Model {
    Expected e;
    std::size_t pending = 0;      ///< unreadable bytes since the last record read
    std::size_t sincePoints = 0;  ///< unreadable bytes since the last points record read

    void passOver(std::size_t bytes) {
        pending += bytes;
        sincePoints += bytes;
    }
    void read(const Record& r) {
        e.unreadableBytes += pending;
        pending = 0;
        e.readableSize = r.end;
    }
    /// Meets record `r`; `damaged`: its frame no longer checks.
    void meet(const Record& r, bool damaged) {
        const std::size_t size = r.end - r.begin;
        const bool checks = !damaged && r.kind != Kind::Unknown && (r.kind != Kind::Points || !r.pairs.empty());
        if (!checks) return passOver(size);
        const std::size_t count = e.values.size();
        switch (r.kind) {
        case Kind::Settings: e.settings = r.settings; return read(r);
        case Kind::Points: {
            bool sound = r.first <= count || (sincePoints > 0 && r.first <= r.begin / 16);
            for (std::size_t i = 0; i < r.pairs.size(); i += 2)
                sound = sound && std::isfinite(r.pairs[i]) &&
                        (std::isfinite(r.pairs[i + 1]) || isMissingValue(r.pairs[i + 1]));
            if (!sound) return passOver(size);
            if (r.first > count) e.lostPoints += r.first - count;
            e.times.resize(r.first, 0.0);
            e.values.resize(r.first, 0.0);
            e.lost.resize(r.first, true);
            for (std::size_t i = 0; i < r.pairs.size(); i += 2) {
                e.times.push_back(r.pairs[i]);
                e.values.push_back(r.pairs[i + 1]);
                e.lost.push_back(false);
            }
            if (e.savedPointCount > r.first) e.savedPointCount.reset();
            sincePoints = 0;
            return read(r);
        }
        case Kind::Saved:
            if (r.savedCount > count) return passOver(size);
            e.savedPointCount = r.savedCount;
            return read(r);
        case Kind::Unknown: return;
        }
    }
    Expected finished() const {
        Expected done = e;
        done.unreadableBytes += pending;
        return done;
    }
};

/// Appends one record taken from the input to `journal`.
Record appendRecord(Cursor& in, std::string& journal, std::size_t pointCount) {
    Record r;
    r.begin = journal.size();
    switch (in.byte() % 8) {
    case 0: {
        r.kind = Kind::Settings;
        r.settings.period = in.real();
        r.settings.startText = fuzz::textOf(in.take(in.byte() % 32));
        const std::string_view parameters = in.take(in.byte());
        r.settings.parameters = QByteArray(parameters.data(), static_cast<qsizetype>(parameters.size()));
        encodeSettingsRecord(r.settings, journal);
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4: {
        r.kind = Kind::Points;
        const auto count = static_cast<std::uint32_t>(pointCount);
        // Mostly the next points; now and then a restart at an earlier index (New while running),
        // or a gap.
        const std::uint8_t where = in.byte();
        r.first = where % 4 != 0 ? count : (where / 4) % (count + 24);
        r.pairs.resize(2 * (in.byte() % 9));
        for (double& v : r.pairs) v = in.real();
        encodePointsRecord(r.first, r.pairs, journal);
        break;
    }
    case 5:
    case 6: {
        r.kind = Kind::Saved;
        const std::uint8_t which = in.byte();
        r.savedCount = which % 2 == 0 ? static_cast<std::uint32_t>(pointCount) : in.u32() % 64;
        encodeSavedRecord(r.savedCount, journal);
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
        break;
    }
    }
    r.end = journal.size();
    return r;
}

/// A record the model passes over byte by byte: its frame does not check.
bool passedOverBytewise(const Record& r) {
    return r.kind == Kind::Unknown || (r.kind == Kind::Points && r.pairs.empty());
}

void checkRecords(std::string_view bytes) {
    Cursor in(bytes);
    const std::uint32_t damage = in.u32();
    std::string journal(kJournalMagic);
    std::vector<Record> records;
    // models[k]: the model reader after the header and the first k records.
    std::vector<Model> models(1);
    models[0].e.readableSize = journal.size();
    while (!in.empty() && records.size() < 24) {
        records.push_back(appendRecord(in, journal, models.back().e.values.size()));
        Model next = models.back();
        next.meet(records.back(), false);
        models.push_back(std::move(next));
    }
    const std::string_view whole(journal);
    bool hidden = false;
    for (const Record& r : records) hidden = hidden || (passedOverBytewise(r) && hidesFrame(whole, r.begin + 1, r.end));
    if (!hidden) checkSame(readJournal(journal), models.back().finished());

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
        const std::string_view part = whole.substr(0, cut);
        std::size_t complete = 0;
        while (complete < records.size() && records[complete].end <= cut) ++complete;
        bool partHidden = false;
        for (std::size_t k = 0; k < complete; ++k)
            partHidden = partHidden ||
                         (passedOverBytewise(records[k]) && hidesFrame(part, records[k].begin + 1, records[k].end));
        if (cut < kJournalMagic.size()) {
            checkSame(readJournal(part), Expected{});
            continue;
        }
        Model model = models[complete];
        if (complete < records.size() && cut > records[complete].begin) {
            // The torn record is passed over; the reader looks for a record in its bytes.
            partHidden = partHidden || hidesFrame(part, records[complete].begin + 1, cut);
            model.passOver(cut - records[complete].begin);
        }
        if (!partHidden) checkSame(readJournal(part), model.finished());
    }

    // A damaged byte in a record's checksum or body passes that record over, and only that one.
    if (!records.empty()) {
        const std::size_t k = damage % records.size();
        const Record& r = records[k];
        std::string damaged = journal;
        const std::size_t at = r.begin + 4 + (damage >> 8) % (r.end - r.begin - 4);
        damaged[at] = static_cast<char>(damaged[at] ^ ((damage >> 24) | 1u));
        const std::string_view view(damaged);
        bool damagedHidden = hidesFrame(view, r.begin + 1, r.end);
        Model model = models[k];
        model.meet(r, true);
        for (std::size_t j = k + 1; j < records.size(); ++j) {
            damagedHidden = damagedHidden ||
                            (passedOverBytewise(records[j]) && hidesFrame(view, records[j].begin + 1, records[j].end));
            model.meet(records[j], false);
        }
        for (std::size_t j = 0; j < k; ++j)
            damagedHidden = damagedHidden ||
                            (passedOverBytewise(records[j]) && hidesFrame(view, records[j].begin + 1, records[j].end));
        if (!damagedHidden) checkSame(readJournal(damaged), model.finished());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    checkAnyBytes(bytes);
    checkRecords(bytes);
    return 0;
}
