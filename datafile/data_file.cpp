#include "data_file.h"

#include "base/atomic_file.h"
#include "base/file_reading.h"
#include "base/io_error.h"
#include "base/log_categories.h"
#include "base/numbers.h"
#include "base/record_write.h"
#include "base/text_encoding.h"
#include "datafile/bulk_numbers.h"
#include "measurement/point_gaps.h"
#include "measurement/setup_fields.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace quendra {
namespace {

constexpr std::string_view kSetupHeader = "[Setup]";
constexpr std::string_view kValvesHeader = "[Valves]";
constexpr std::string_view kInfoHeader = "[Info]";
constexpr std::string_view kDataHeader = "[Data]";
/// The [Data] line of a missing point. It holds no digit, so older readers of the format take it
/// for 0 (a plain spike, told as unreadable by the ones that tell), never for a plausible value.
constexpr std::string_view kMissingLine = "NaN";
constexpr std::string_view kLineEnd = "\r\n";

// ---- Writing ------------------------------------------------------------------------------------

void appendText(std::string& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void appendLine(std::string& out, std::string_view key, const QString& value) {
    out.append(key);
    appendText(out, value);
    out.append(kLineEnd);
}

bool isSectionHeader(std::string_view line) {
    return line == kSetupHeader || line == kValvesHeader || line == kInfoHeader || line == kDataHeader;
}

/// A section header followed by at least one blank: how a text line that reads like a header is
/// kept in the file. Any reader that compares whole lines sees no header in it.
bool isHeaderWithBlanks(std::string_view line) {
    const std::size_t end = line.find_last_not_of(' ');
    return end != std::string_view::npos && end + 1 < line.size() && isSectionHeader(line.substr(0, end + 1));
}

void appendLines(std::string& out, std::string_view header, const QStringList& lines) {
    out.append(header);
    out.append(kLineEnd);
    for (const QString& line : lines) {
        const std::size_t start = out.size();
        appendText(out, line);
        // One blank more, taken off again on reading, so such a line never ends its section.
        const std::string_view written(out.data() + start, out.size() - start);
        if (isSectionHeader(written) || isHeaderWithBlanks(written)) out.push_back(' ');
        out.append(kLineEnd);
    }
}

/// Room for each [Data] line: enough for the largest value at these decimals (one digit spare
/// for rounding up), so that a long measurement's text is sized to what it needs.
std::size_t dataLineRoom(std::span<const double> values, double unitFactor, int decimals) {
    constexpr std::size_t kMostRoom = kFixedBulkRoom + kLineEnd.size();
    double largest = 0.0;
    for (const double value : values) largest = std::max(largest, std::fabs(value / unitFactor));
    if (!(largest < 1e15) || decimals < 0 || decimals > 15) return kMostRoom;
    const int wholeDigits = largest < 1.0 ? 1 : static_cast<int>(std::log10(largest)) + 2;
    const auto room = static_cast<std::size_t>(1 + wholeDigits + 1 + decimals) + kLineEnd.size();
    return std::min(room, kMostRoom);
}

/// The [Data] lines, written straight into the buffer: a million points are a few tens of
/// milliseconds.
void appendDataLines(std::string& out, std::span<const double> values, double unitFactor, int decimals) {
    const std::size_t kLineRoom = std::max(dataLineRoom(values, unitFactor, decimals), kMissingLine.size() + 2);
    std::size_t at = out.size();
    out.resize(at + values.size() * kLineRoom);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i] / unitFactor;
        char* end = isMissing(value) ? std::copy(kMissingLine.begin(), kMissingLine.end(), out.data() + at)
                                     : writeFixedBulk(out.data() + at, value, decimals);
        if (!end) {
            // Rare values (huge, on a half) take the exact formatter and may need more room.
            const std::string text = formatFixed(value, decimals);
            const std::size_t needed = at + text.size() + (values.size() - i) * kLineRoom;
            if (needed > out.size()) out.resize(needed);
            end = std::copy(text.begin(), text.end(), out.data() + at);
        }
        end = std::copy(kLineEnd.begin(), kLineEnd.end(), end);
        at = static_cast<std::size_t>(end - out.data());
    }
    out.resize(at);
}

// ---- Reading ------------------------------------------------------------------------------------

/// Walks the lines of a byte buffer: LF or CR LF ends a line, the last line may lack its end.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const void* found = std::memchr(rest_.data(), '\n', rest_.size());
        std::string_view line;
        if (found) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - rest_.data());
            line = rest_.substr(0, length);
            rest_.remove_prefix(length + 1);
        } else {
            line = rest_;
            rest_ = {};
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber_;
        return line;
    }

    /// Number of the line `next` returned last, counted from 1.
    std::int64_t lineNumber() const { return lineNumber_; }

    /// Skips to the line after the first one equal to `header`; false when there is none.
    bool skipPast(std::string_view header) {
        while (auto line = next()) {
            if (*line == header) return true;
        }
        return false;
    }

private:
    std::string_view rest_;
    std::int64_t lineNumber_ = 0;
};

struct KeyText {
    std::string text;         ///< "Period=", "Show current=true"
    const SetupField* field;  ///< nullptr: "Date time="
    bool ticked;
};

/// The keys a [Setup] line is matched against: "Date time", then every field a data file
/// carries in the order of its lines, a flag with a key for each state.
const std::vector<KeyText>& setupKeys() {
    static const std::vector<KeyText> keys = [] {
        std::vector<KeyText> k{{"Date time=", nullptr, false}};
        for (const SetupField* f : dataFileFields()) {
            const std::string key = std::string(f->fileKey) + '=';
            if (f->kind == FieldKind::Flag) {
                k.push_back({key + "true", f, true});
                k.push_back({key + "false", f, false});
            } else {
                k.push_back({key, f, false});
            }
        }
        return k;
    }();
    return keys;
}

constexpr std::string_view kReadingsKey = "Readings per point=";
constexpr std::string_view kStartMomentKey = "Start=";

void readSetup(std::string_view bytes, const TextDecoder& decode, LoadedDataFile& file) {
    std::vector<SetupLine>& out = file.setup;
    LineReader lines(bytes);
    if (!lines.skipPast(kSetupHeader)) return;
    while (auto line = lines.next()) {
        const std::size_t equals = line->find('=');
        // What was measured, no parameter: kept apart from the setup's fields.
        if (line->starts_with(kReadingsKey)) {
            file.readingsPerPoint = decode(line->substr(kReadingsKey.size()));
            continue;
        }
        if (line->starts_with(kStartMomentKey)) {
            file.startMoment = decode(line->substr(kStartMomentKey.size()));
            continue;
        }
        if (equals != std::string_view::npos) {
            // A line the writer wrote starts with its key and gives that key alone, so that a text
            // typed into one field ("Y min=Period=5") cannot change another; any other line gives
            // every key it holds.
            const std::vector<KeyText>& keys = setupKeys();
            const auto leading =
                std::find_if(keys.begin(), keys.end(), [&](const KeyText& k) { return line->starts_with(k.text); });
            if (leading != keys.end()) {
                out.push_back({leading->field, decode(line->substr(equals + 1)), leading->ticked});
            } else {
                for (const KeyText& k : keys) {
                    if (line->find(k.text) != std::string_view::npos)
                        out.push_back({k.field, decode(line->substr(equals + 1)), k.ticked});
                }
            }
        }
        if (isSectionHeader(*line)) break;
    }
}

QStringList readTextSection(std::string_view bytes, std::string_view header, const TextDecoder& decode) {
    QStringList result;
    LineReader lines(bytes);
    if (!lines.skipPast(header)) return result;
    while (auto line = lines.next()) {
        if (isSectionHeader(*line)) break;
        std::string_view text = *line;
        if (isHeaderWithBlanks(text)) text.remove_suffix(1);  // the blank the writer added
        result.append(decode(text));
    }
    return result;
}

[[noreturn]] void throwTooLarge() { throw IoError(EFBIG, "File too large"); }

/// True for the line of a missing point: "NaN" as this program writes it, and as scripts and other
/// programs write a value they do not have ("nan", "-nan", "NAN", blanks around it). Each is a
/// point nobody measured, never a 0 V reading.
bool isMissingLine(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (!line.empty() && (line.front() == '-' || line.front() == '+')) line.remove_prefix(1);
    return line.size() == kMissingLine.size() && std::equal(line.begin(), line.end(), kMissingLine.begin(),
                                                            [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

void readData(std::string_view bytes, std::int64_t maxPoints, LoadedDataFile& out) {
    LineReader lines(bytes);
    if (!lines.skipPast(kDataHeader)) return;
    out.values.reserve(100);
    while (auto line = lines.next()) {
        if (static_cast<std::int64_t>(out.values.size()) >= maxPoints) throwTooLarge();
        double value = 0.0;
        if (isMissingLine(*line)) {
            value = kMissingValue;
        } else if (!line->empty() && !readNumberLine(*line, value)) {
            value = 0.0;
            if (out.unreadableLines++ == 0) out.firstUnreadableLine = lines.lineNumber();
            if (out.unreadablePoints.size() < kMaxListedUnreadablePoints)
                out.unreadablePoints.push_back(static_cast<std::int64_t>(out.values.size()));
        }
        out.values.push_back(value);
    }
}

}  // namespace

std::string encodeDataFile(const DataFileContents& c) {
    std::string out;
    out.reserve(1024 + c.values.size() * (kFixedBulkRoom + kLineEnd.size()));
    out.append(kSetupHeader);
    out.append(kLineEnd);
    appendLine(out, "Date time=", c.startText);
    if (!c.startMoment.isEmpty()) appendLine(out, kStartMomentKey, c.startMoment);
    for (const SetupField* f : dataFileFields()) {
        out.append(f->fileKey);
        out.push_back('=');
        appendText(out, fileValue(*f, c.setup));
        out.append(kLineEnd);
    }
    if (!c.readingsPerPoint.isEmpty()) appendLine(out, kReadingsKey, c.readingsPerPoint);
    appendLines(out, kValvesHeader, c.setup.valveLines);
    appendLines(out, kInfoHeader, c.setup.infoLines);
    out.append(kDataHeader);
    out.append(kLineEnd);
    appendDataLines(out, c.values, c.unitFactor, c.decimals);
    return out;
}

void writeDataFile(const QString& path, const DataFileContents& contents) {
    try {
        writeFileAtomically(path, encodeDataFile(contents));
    } catch (const IoError& error) {
        qCWarning(lcDatafile).noquote() << path << "not written:" << error.text();
        throw;
    }
    qCDebug(lcDatafile).noquote() << path << "written," << contents.values.size() << "points";
}

LoadedDataFile parseDataFile(std::string_view bytes, std::int64_t maxPoints) {
    // A byte order mark some editors put in front would hide the first header.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    LoadedDataFile result;
    // A header cut off from its line end still shows what the file is.
    for (const std::string_view header : {kSetupHeader, kValvesHeader, kInfoHeader, kDataHeader})
        result.hasSection = result.hasSection || LineReader(bytes).skipPast(header);
    if (!bytes.empty() && bytes.back() != '\n') {
        result.cut = true;
        const std::size_t lastEnd = bytes.rfind('\n');
        bytes = lastEnd == std::string_view::npos ? std::string_view() : bytes.substr(0, lastEnd + 1);
    }
    // Decided on the whole lines only: a character cut in two would make the text look foreign.
    const TextDecoder decode(bytes);
    result.utf8 = decode.isUtf8();
    readSetup(bytes, decode, result);
    result.infoLines = readTextSection(bytes, kInfoHeader, decode);
    result.valveLines = readTextSection(bytes, kValvesHeader, decode);
    readData(bytes, maxPoints, result);
    return result;
}

LoadedDataFile readDataFile(const QString& path, std::int64_t maxBytes) {
    try {
        // A save of the measurement that a crash interrupted is completed first, so that the data
        // file read is the one its companion was saved with.
        completeInterruptedRecord(path);
        LoadedDataFile file = parseDataFile(readFileLimited(path, maxBytes));
        if (!file.hasSection) {
            const QString text = QStringLiteral(
                                     "\"%1\" is not a data file: it has none of the sections [Setup], "
                                     "[Valves], [Info] and [Data].")
                                     .arg(path);
            throw IoError(EINVAL, text.toStdString());
        }
        qCDebug(lcDatafile).noquote() << path << "read," << file.values.size()
                                      << (file.cut ? "points, cut short" : "points");
        return file;
    } catch (const IoError& error) {
        qCWarning(lcDatafile).noquote() << path << "not read:" << error.text();
        throw;
    }
}

QString cutFileMessage(const QString& path) {
    return QStringLiteral(
               "\"%1\" is cut short: its last line has no line end, so the file ends where writing it "
               "stopped. That line is left out.")
        .arg(path);
}

QString unreadableLinesMessage(std::int64_t count, std::int64_t firstLine) {
    if (count == 1)
        return QStringLiteral("1 line of [Data] could not be read and was loaded as 0; it is line %1").arg(firstLine);
    return QStringLiteral("%1 lines of [Data] could not be read and were loaded as 0; the first is line %2")
        .arg(count)
        .arg(firstLine);
}

}  // namespace quendra
