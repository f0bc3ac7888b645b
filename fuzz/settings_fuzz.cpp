// The settings store on any file: listings agree with single reads, and a write changes exactly
// the key written, which then reads back as written.

#include "app/ini_file.h"
#include "fuzz/fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <utility>

using namespace quendra;

namespace {

/// The settings file of every run, in a folder kept in memory where the system has one, so that
/// the store's flushing to disk costs nothing.
const QString& settingsFile() {
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/quendra-fuzz-XXXXXX"));
    }();
    static const QString file = folder->filePath(QStringLiteral("fuzz.ini"));
    return file;
}

QString trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
    return s.mid(b, e - b);
}

/// The names of the header lines of a file: "[" after blanks, the name up to "]".
QStringList sectionNames(const QStringList& lines) {
    QStringList names;
    for (const QString& line : lines) {
        const QString t = trimmed(line);
        if (!t.startsWith(u'[')) continue;
        const qsizetype close = t.indexOf(u']');
        names << trimmed(t.mid(1, close < 0 ? -1 : close - 1));
    }
    return names;
}

using Snapshot = std::map<std::pair<QString, QString>, QString>;

/// Every (section, key) the listings give, with the value a single read gives; checks on the way
/// that each listing entry is the key, "=" and that value, within the listing's size limit.
Snapshot snapshot(const IniFile& ini, const QStringList& sections) {
    Snapshot values;
    for (const QString& section : sections) {
        const QStringList keys = ini.readSection(section);
        const QStringList withValues = ini.readSectionValues(section);
        FUZZ_CHECK(keys.size() == withValues.size());
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            bytes += keys[i].toUtf8().size() + 1;
            const QString value = ini.readString(section, keys[i], QStringLiteral("\u2400missing"));
            FUZZ_CHECK(value.size() <= IniFile::kMaxValueLength);
            FUZZ_CHECK(withValues[i] == keys[i] + u'=' + value);
            values[{section.toCaseFolded(), keys[i].toCaseFolded()}] = value;
        }
        FUZZ_CHECK(bytes <= IniFile::kMaxListingBytes);
    }
    return values;
}

/// What a write that reads back can carry: one line, no blanks at the ends, a key without "="
/// that cannot be taken for a header, a section name without "]".
bool writable(const QString& section, const QString& key, const QString& value) {
    const auto oneLine = [](const QString& s) { return !s.contains(u'\n') && !s.contains(u'\r'); };
    return oneLine(section) && oneLine(key) && oneLine(value) && !section.isEmpty() && !section.contains(u']') &&
           trimmed(section) == section && !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') &&
           trimmed(key) == key && trimmed(value) == value && value.size() <= IniFile::kMaxValueLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const QString& path = settingsFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    IniFile ini(path);
    const QStringList lines = fuzz::controlLines(bytes);
    QStringList sections = sectionNames(lines);
    sections.removeDuplicates();

    // Integers and booleans never fail, whatever the value holds.
    for (const QString& section : sections) {
        for (const QString& key : ini.readSection(section)) {
            (void)ini.readInteger(section, key, 7);
            (void)ini.readBool(section, key, true);
        }
    }

    // The write: the last line "section|key|value" of the input, or a key of the first section.
    QString section = sections.isEmpty() ? QStringLiteral("Setup") : sections.first();
    QString key = QStringLiteral("Period");
    QString value = QStringLiteral("250");
    const QStringList parts = lines.last().split(u'|');
    if (parts.size() == 3) {
        section = parts[0];
        key = parts[1];
        value = parts[2];
    }
    if (!writable(section, key, value)) return 0;
    sections << section;

    const Snapshot before = snapshot(ini, sections);
    ini.writeString(section, key, value);
    FUZZ_CHECK(ini.readString(section, key, QStringLiteral("\u2400missing")) == value);
    Snapshot after = snapshot(ini, sections);
    // Nothing else changed; the key written is the only new one.
    after.erase({section.toCaseFolded(), key.toCaseFolded()});
    Snapshot expected = before;
    expected.erase({section.toCaseFolded(), key.toCaseFolded()});
    FUZZ_CHECK(after == expected);
    return 0;
}
