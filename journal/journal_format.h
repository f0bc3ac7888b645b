#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

// A journal file is an 8-byte header followed by records. Every record is framed as
//   u32 body length (1 .. kMaxJournalRecordBody), u32 CRC-32 of the body, body
// with the body's first byte naming its kind. All numbers are little-endian; doubles are IEEE 754
// binary64. A record that is cut short or fails its CRC is passed over: reading goes on at the next
// offset where a record's frame checks, so that one damaged stretch of the disk loses only the
// points written there. A record that checks but makes no sense is passed over whole. After a
// crash at any byte the records before it are read as written and nothing after.

/// The first bytes of every journal file ("QNDJ", then format version 1).
inline constexpr std::string_view kJournalMagic{"QNDJ\x01\x00\x00\x00", 8};
/// Largest body of one record (bytes); a length beyond it is read as damage.
inline constexpr std::uint32_t kMaxJournalRecordBody = 16u << 20;
/// Most points one points record carries (each 16 bytes of body).
inline constexpr std::uint32_t kMaxJournalBatchPoints = 65536;
/// Most bytes a journal of this program can hold: the points of the longest measurement (2^27
/// points of 16 bytes) with their records' framing, the settings and the saved marks, well
/// rounded up. A larger file in the journal folder is none of ours and is never read.
inline constexpr std::int64_t kMaxJournalBytes = std::int64_t{3} << 30;

/// What rebuilds a measurement besides its points.
struct JournalSettings {
    QString startText;      ///< date and time of the fresh start, as shown
    double period = 1.0;    ///< s, in force at the start
    QByteArray parameters;  ///< the measurement's parameter texts, valve program and info text (opaque here)
    /// The samples file the measurement would be saved with: its sequence, unit, rows, method and
    /// edit history (opaque here); none when the measurement has no samples.
    std::optional<QByteArray> samples;
    friend bool operator==(const JournalSettings&, const JournalSettings&) = default;
};

/// CRC-32 (the polynomial of zip and PNG, reflected, 0xEDB88320) of `bytes`, continuing `crc`.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

/// Appends a settings record to `out`.
void encodeSettingsRecord(const JournalSettings& settings, std::string& out);
/// Appends a points record: points firstIndex, firstIndex + 1, ... with their (time s, value V)
/// pairs interleaved in `timeValuePairs` (even length, at most 2 × kMaxJournalBatchPoints).
void encodePointsRecord(std::uint32_t firstIndex, std::span<const double> timeValuePairs, std::string& out);
/// Appends a record saying that the measurement was saved when it held `pointCount` points.
void encodeSavedRecord(std::uint32_t pointCount, std::string& out);

/// What a journal holds, as far as it can be read.
struct JournalContents {
    bool recognised = false;                  ///< the file starts with the journal header
    std::optional<JournalSettings> settings;  ///< the last settings record
    std::vector<double> times;                ///< s, one per point
    std::vector<double> values;               ///< V, one per point
    /// Point count of the last saved record, while no later record took points away.
    std::optional<std::uint32_t> savedPointCount;
    /// Bytes from the start up to the end of the last readable record (after it: damage, or a
    /// record cut short by a crash).
    std::size_t readableSize = 0;
    /// Bytes after the header that no readable record holds: damage, or a torn write.
    std::size_t unreadableBytes = 0;
    /// Points that records lost in unreadable bytes held: they are in `values` as missing points
    /// (the quiet NaN), at times spread between their neighbours', so that later points keep their places.
    std::size_t lostPoints = 0;

    std::size_t pointCount() const { return values.size(); }
    /// Every byte of the file was read as written.
    bool intact() const { return unreadableBytes == 0; }
    /// Holds points that no data file holds.
    bool hasUnsavedPoints() const { return !values.empty() && savedPointCount != values.size(); }
};

/// Reads a journal's bytes. A points record restarts the points at its first index (the
/// measurement was emptied by New while running). One that leaves a gap is taken only after
/// unreadable bytes (which held the points of the gap: they count as lost) and when the bytes
/// before it can have held that many points (16 bytes each); otherwise, or when it holds a time
/// that is not a finite number or a value that is neither finite nor the quiet NaN of a point not
/// measured (bit for bit), it makes no sense.
JournalContents readJournal(std::string_view bytes);

/// The spacing (s) of the points' times: the step between the first two neighbours that were both
/// measured; none when there are no such neighbours or their times do not rise.
std::optional<double> periodOfPoints(const JournalContents& contents);

}  // namespace quendra
