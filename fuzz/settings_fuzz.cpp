// The settings store on any bytes: read and written back unchanged they are the same bytes,
// listings agree with single reads, a write changes exactly the key written, which then reads
// back as written, also from the bytes written, and a multi-line text comes back as stored.

#include "base/ini_document.h"
#include "fuzz/fuzz_check.h"

#include <map>
#include <utility>

using namespace quendra;

namespace {

QString trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
    return s.mid(b, e - b);
}

/// The names of the header lines of the input: a bracketed name and nothing else.
QStringList sectionNames(const QStringList& lines) {
    QStringList names;
    for (const QString& line : lines) {
        const QString t = trimmed(line);
        if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']') && t.indexOf(u']') == t.size() - 1)
            names << trimmed(t.mid(1, t.size() - 2));
    }
    return names;
}

using Snapshot = std::map<std::pair<QString, QString>, QString>;

/// Every (section, key) the listings give, with the value a single read gives; checks on the way
/// that each listing entry is the key, "=" and that value.
Snapshot snapshot(const IniDocument& doc, const QStringList& sections) {
    Snapshot values;
    for (const QString& section : sections) {
        const QStringList keys = doc.keys(section);
        const QStringList withValues = doc.keyValues(section);
        FUZZ_CHECK(keys.size() == withValues.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString value = doc.value(section, keys[i]).value_or(QStringLiteral("\u2400missing"));
            FUZZ_CHECK(withValues[i] == keys[i] + u'=' + value);
            values[{section.toCaseFolded(), keys[i].toCaseFolded()}] = value;
        }
    }
    return values;
}

bool oneLine(const QString& s) { return !s.contains(u'\n') && !s.contains(u'\r'); }

/// What a write that reads back can carry: one line, no blanks at the ends, a key without "="
/// that cannot be taken for a header, a section name without "]".
bool writable(const QString& section, const QString& key, const QString& value) {
    return oneLine(section) && oneLine(key) && oneLine(value) && !section.isEmpty() && !section.contains(u']') &&
           trimmed(section) == section && !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') &&
           trimmed(key) == key && trimmed(value) == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    IniDocument doc = IniDocument::parse(bytes);
    FUZZ_CHECK(doc.serialize() == bytes);

    const QStringList lines = fuzz::controlLines(bytes);
    QStringList sections = sectionNames(lines);
    sections.removeDuplicates();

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
    // The section of the multi-line text below is the one the text replaces.
    const QString textSection = QStringLiteral("Fuzz text");
    sections.removeIf([&](const QString& s) { return s.compare(textSection, Qt::CaseInsensitive) == 0; });
    if (section.compare(textSection, Qt::CaseInsensitive) == 0) return 0;

    // Integers never fail, whatever the value holds, and stay in 32 bits.
    for (const QString& s : sections)
        for (const QString& k : doc.keys(s)) (void)parseSettingsInteger(doc.value(s, k).value_or(QString()));

    const Snapshot before = snapshot(doc, sections);
    doc.setValue(section, key, value);
    FUZZ_CHECK(doc.value(section, key) == value);
    Snapshot after = snapshot(doc, sections);
    // Nothing else changed; the key written is the only new one.
    after.erase({section.toCaseFolded(), key.toCaseFolded()});
    Snapshot expected = before;
    expected.erase({section.toCaseFolded(), key.toCaseFolded()});
    FUZZ_CHECK(after == expected);

    // A multi-line text of the input's lines, stored in a section of its own.
    QStringList text;
    for (const QString& line : lines)
        if (!trimmed(line).isEmpty()) text << trimmed(line);
    doc.setTextLines(textSection, text);
    FUZZ_CHECK(doc.textLines(textSection) == text);

    // The bytes written read back as the document they came from.
    const IniDocument back = IniDocument::parse(doc.serialize());
    FUZZ_CHECK(back.value(section, key) == value);
    FUZZ_CHECK(back.textLines(textSection) == text);
    Snapshot reread = snapshot(back, sections);
    reread.erase({section.toCaseFolded(), key.toCaseFolded()});
    FUZZ_CHECK(reread == expected);
    return 0;
}
