#include "analysis/sample_type.h"

#include <array>

namespace quendra {

namespace {

struct TypeNames {
    SampleType type;
    const char16_t* key;
    const char16_t* caption;
};

constexpr std::array<TypeNames, 5> kTypes = {{
    {SampleType::Standard, u"standard", u"Standard"},
    {SampleType::Unknown, u"unknown", u"Unknown"},
    {SampleType::Blank, u"blank", u"Blank"},
    {SampleType::QcCheck, u"qc", u"QC check"},
    {SampleType::Skip, u"skip", u"Skip"},
}};

const TypeNames& namesOf(SampleType type) { return kTypes[static_cast<std::size_t>(type)]; }

}  // namespace

QString sampleTypeKey(SampleType type) { return QString::fromUtf16(namesOf(type).key); }

QString sampleTypeCaption(SampleType type) { return QString::fromUtf16(namesOf(type).caption); }

std::optional<SampleType> sampleTypeFromKey(const QString& key) {
    const QString k = key.trimmed();
    for (const TypeNames& t : kTypes)
        if (k.compare(QString::fromUtf16(t.key), Qt::CaseInsensitive) == 0) return t.type;
    return std::nullopt;
}

std::optional<SampleType> sampleTypeFromCaption(const QString& caption) {
    const QString c = caption.trimmed();
    for (const TypeNames& t : kTypes)
        if (c.compare(QString::fromUtf16(t.caption), Qt::CaseInsensitive) == 0) return t.type;
    return std::nullopt;
}

}  // namespace quendra
