#include "journal/journal_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quendra {

namespace {

static_assert(std::endian::native == std::endian::little, "the journal is written in the machine's byte order");

enum RecordKind : std::uint8_t { kSettingsRecord = 1, kPointsRecord = 2, kSavedRecord = 3 };

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void putText(std::string& out, const QByteArray& text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out.append(text.constData(), static_cast<std::size_t>(text.size()));
}

// Reserves the frame, lets `fill` append the body, then writes length and CRC into the frame.
template <typename Fill>
void frame(std::string& out, RecordKind kind, Fill&& fill) {
    const std::size_t head = out.size();
    out.append(8, '\0');
    out.push_back(static_cast<char>(kind));
    fill();
    const std::string_view body(out.data() + head + 8, out.size() - head - 8);
    const auto length = static_cast<std::uint32_t>(body.size());
    const std::uint32_t crc = crc32(body);
    std::memcpy(out.data() + head, &length, 4);
    std::memcpy(out.data() + head + 4, &crc, 4);
}

/// Reads the body of one record front to back; any read past its end marks it malformed.
class BodyReader {
public:
    explicit BodyReader(std::string_view body) : rest_(body) {}
    template <typename T>
    T get() {
        T value{};
        if (rest_.size() < sizeof(T)) {
            bad_ = true;
            return value;
        }
        std::memcpy(&value, rest_.data(), sizeof(T));
        rest_.remove_prefix(sizeof(T));
        return value;
    }
    QByteArray text() {
        const auto size = get<std::uint32_t>();
        if (bad_ || rest_.size() < size) {
            bad_ = true;
            return {};
        }
        QByteArray bytes(rest_.data(), static_cast<qsizetype>(size));
        rest_.remove_prefix(size);
        return bytes;
    }
    std::string_view rest() const { return rest_; }
    bool wholeAndSound() const { return !bad_ && rest_.empty(); }

private:
    std::string_view rest_;
    bool bad_ = false;
};

/// A point that was not measured (a gap of the run, or points of the journal that could not be
/// read) is stored as the one quiet NaN, bit for bit; any other value that is not a finite number
/// is damage.
bool isMissingValue(double value) {
    return std::bit_cast<std::uint64_t>(value) ==
           std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
}

/// Where a reader stands: what was read so far, and the bytes passed over since the last points.
struct ReadState {
    JournalContents& contents;
    /// Bytes no record was read from since the last points record: only they can have held lost points.
    std::size_t unreadSincePoints = 0;
    /// Offset of the record being read: every point before its first one took 16 bytes before it.
    std::size_t at = 0;
};

// Fills the points lost between the last read point and point `first` as missing points, their
// times spread evenly between the neighbours' times.
void fillLostPoints(JournalContents& c, std::size_t first, double nextTime) {
    const std::size_t from = c.values.size();
    const double lastTime = from > 0 ? c.times.back() : nextTime;
    const double steps = static_cast<double>(first - from + 1);
    for (std::size_t i = from; i < first; ++i) {
        const double f = static_cast<double>(i - from + 1) / steps;
        const double t = lastTime + f * (nextTime - lastTime);
        c.times.push_back(std::isfinite(t) ? t : lastTime);
        c.values.push_back(std::numeric_limits<double>::quiet_NaN());
    }
    c.lostPoints += first - from;
}

// Applies one checked record's body; false when it makes no sense (it is then passed over).
bool applyRecord(std::string_view body, ReadState& state) {
    JournalContents& contents = state.contents;
    BodyReader reader(body.substr(1));
    switch (static_cast<std::uint8_t>(body[0])) {
    case kSettingsRecord: {
        JournalSettings settings;
        settings.period = reader.get<double>();
        settings.startText = QString::fromUtf8(reader.text());
        settings.parameters = reader.text();
        // Records of journals written before the samples travelled with them end here.
        if (!reader.rest().empty() && reader.get<std::uint8_t>() == 1) settings.samples = reader.text();
        if (!reader.wholeAndSound()) return false;
        contents.settings = std::move(settings);
        return true;
    }
    case kPointsRecord: {
        const auto first = reader.get<std::uint32_t>();
        const std::string_view pairs = reader.rest();
        if (pairs.empty() || pairs.size() % 16 != 0) return false;
        const std::size_t count = pairs.size() / 16;
        // A later index than the next one means records were lost: possible only where bytes
        // could not be read, and only as far as the bytes before this record can have held points.
        if (first > contents.values.size() && (state.unreadSincePoints == 0 || first > state.at / 16)) return false;
        // A run stores finite times and finite or missing values; anything else is damage that
        // happens to pass the checksum, and must not reach the recovered measurement.
        for (std::size_t i = 0; i < count; ++i) {
            double pair[2];
            std::memcpy(pair, pairs.data() + i * 16, 16);
            if (!std::isfinite(pair[0]) || !(std::isfinite(pair[1]) || isMissingValue(pair[1]))) return false;
        }
        if (first > contents.values.size()) {
            double nextTime;
            std::memcpy(&nextTime, pairs.data(), 8);
            fillLostPoints(contents, first, nextTime);
        }
        contents.times.resize(first);
        contents.values.resize(first);
        if (contents.savedPointCount && *contents.savedPointCount > first) contents.savedPointCount.reset();
        contents.times.reserve(first + count);
        contents.values.reserve(first + count);
        for (std::size_t i = 0; i < count; ++i) {
            double pair[2];
            std::memcpy(pair, pairs.data() + i * 16, 16);
            contents.times.push_back(pair[0]);
            contents.values.push_back(pair[1]);
        }
        state.unreadSincePoints = 0;
        return true;
    }
    case kSavedRecord: {
        const auto count = reader.get<std::uint32_t>();
        if (!reader.wholeAndSound() || count > contents.values.size()) return false;
        contents.savedPointCount = count;
        return true;
    }
    default: return false;
    }
}

/// The body of the record framed at `at` when its frame checks: a length that fits the bytes and
/// its kind, a kind a writer makes, and the checksum.
std::optional<std::string_view> checkedBody(std::string_view bytes, std::size_t at) {
    if (bytes.size() - at < 9) return std::nullopt;
    std::uint32_t length = 0, crc = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    std::memcpy(&crc, bytes.data() + at + 4, 4);
    if (length == 0 || length > kMaxJournalRecordBody || bytes.size() - at - 8 < length) return std::nullopt;
    const std::string_view body = bytes.substr(at + 8, length);
    switch (static_cast<std::uint8_t>(body[0])) {
    case kSettingsRecord:
        if (length < 17) return std::nullopt;
        break;
    case kPointsRecord:
        if (length < 21 || (length - 5) % 16 != 0) return std::nullopt;
        break;
    case kSavedRecord:
        if (length != 5) return std::nullopt;
        break;
    default: return std::nullopt;
    }
    if (crc32(body) != crc) return std::nullopt;
    return body;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const char b : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(b)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void encodeSettingsRecord(const JournalSettings& settings, std::string& out) {
    frame(out, kSettingsRecord, [&] {
        put(out, settings.period);
        putText(out, settings.startText.toUtf8());
        putText(out, settings.parameters);
        if (settings.samples) {
            put(out, std::uint8_t{1});
            putText(out, *settings.samples);
        }
    });
}

void encodePointsRecord(std::uint32_t firstIndex, std::span<const double> timeValuePairs, std::string& out) {
    frame(out, kPointsRecord, [&] {
        put(out, firstIndex);
        out.append(reinterpret_cast<const char*>(timeValuePairs.data()), timeValuePairs.size_bytes());
    });
}

void encodeSavedRecord(std::uint32_t pointCount, std::string& out) {
    frame(out, kSavedRecord, [&] { put(out, pointCount); });
}

JournalContents readJournal(std::string_view bytes) {
    JournalContents contents;
    if (!bytes.starts_with(kJournalMagic)) return contents;
    contents.recognised = true;
    ReadState state{contents};
    std::size_t at = kJournalMagic.size();
    contents.readableSize = at;
    std::size_t unread = 0;  // since the last record read
    while (at < bytes.size()) {
        const std::optional<std::string_view> body = checkedBody(bytes, at);
        if (!body) {
            // Damage or a torn write: reading goes on at the next record whose frame checks.
            std::size_t next = at + 1;
            while (next < bytes.size() && !checkedBody(bytes, next)) ++next;
            unread += next - at;
            state.unreadSincePoints += next - at;
            at = next;
            continue;
        }
        const std::size_t end = at + 8 + body->size();
        state.at = at;
        if (applyRecord(*body, state)) {
            contents.unreadableBytes += unread;
            unread = 0;
            contents.readableSize = end;
        } else {
            unread += end - at;
            state.unreadSincePoints += end - at;
        }
        at = end;
    }
    contents.unreadableBytes += unread;
    return contents;
}

std::optional<double> periodOfPoints(const JournalContents& contents) {
    for (std::size_t i = 1; i < contents.values.size(); ++i) {
        if (std::isnan(contents.values[i - 1]) || std::isnan(contents.values[i])) continue;
        const double step = contents.times[i] - contents.times[i - 1];
        if (step > 0 && std::isfinite(step)) return step;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quendra
