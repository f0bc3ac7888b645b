// The table of setup fields: every row travels through the settings and, where data files carry
// it, through a data file, into its own member and no other.
#include "measurement/setup_fields.h"
#include "base/ini_file.h"
#include "datafile/data_file.h"
#include "datafile/file_setup.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace quendra;

namespace {

/// The setup of a first start with `f` alone changed to a value none of its defaults has.
MeasurementSetup withChanged(const SetupField& f) {
    MeasurementSetup s;
    switch (f.kind) {
    case FieldKind::Flag: s.*f.flag = !(s.*f.flag); break;
    case FieldKind::Count: s.*f.count = s.*f.count == f.minimum ? f.maximum : f.minimum; break;
    case FieldKind::Unit: {
        const QString last = QLatin1String(f.units.back().name);
        s.*f.text = s.*f.text == last ? QLatin1String(f.units.front().name) : last;
        break;
    }
    case FieldKind::Number:
    case FieldKind::Text: s.*f.text = QStringLiteral("7.5 typed for ") + QLatin1String(f.settingsKey); break;
    }
    return s;
}

}  // namespace

TEST(SetupFields, EveryFieldTravelsIntoItsOwnMember) {
    test::ScopedSettingsFolder folder;
    for (const SetupField& f : setupFields()) {
        SCOPED_TRACE(f.settingsKey);
        const MeasurementSetup changed = withChanged(f);
        ASSERT_NE(changed, MeasurementSetup{});

        const QString path = folder.file(QStringLiteral("quendra.ini"));
        {
            IniFile ini(path);
            writeMeasurementSetup(ini, changed);
            ini.close();
        }
        EXPECT_EQ(readMeasurementSetup(IniFile(path)), changed);

        DataFileContents contents;
        contents.setup = changed;
        MeasurementSetup read;
        QString startText;
        QString startMoment;
        applyDataFile(parseDataFile(encodeDataFile(contents)), read, startText, startMoment);
        EXPECT_EQ(read, f.fileKey ? changed : MeasurementSetup{});
    }
}

TEST(SetupFields, KeysAndLinesAreEachTheirsAlone) {
    std::set<QString> settingsKeys, fileKeys;
    std::set<int> infoLines;
    std::vector<int> fileLines;
    for (const SetupField& f : setupFields()) {
        SCOPED_TRACE(f.settingsKey);
        EXPECT_TRUE(settingsKeys.insert(QString::fromLatin1(f.settingsKey).toLower()).second);
        EXPECT_EQ(f.fileKey != nullptr, f.fileLine > 0);
        if (f.fileKey) EXPECT_TRUE(fileKeys.insert(QLatin1String(f.fileKey)).second);
        EXPECT_EQ(f.infoLabel != nullptr, f.infoForm != InfoForm::None);
        if (f.infoLine > 0) EXPECT_TRUE(infoLines.insert(f.infoLine).second);
        EXPECT_EQ(f.text != nullptr,
                  f.kind == FieldKind::Number || f.kind == FieldKind::Text || f.kind == FieldKind::Unit);
        EXPECT_EQ(f.flag != nullptr, f.kind == FieldKind::Flag);
        EXPECT_EQ(f.count != nullptr, f.kind == FieldKind::Count);
        EXPECT_EQ(f.units.empty(), f.kind != FieldKind::Unit);
    }
    // The data file's [Setup] lines follow "[Setup]" and "Date time" without a gap.
    for (const SetupField* f : dataFileFields()) fileLines.push_back(f->fileLine);
    for (std::size_t i = 0; i < fileLines.size(); ++i) EXPECT_EQ(fileLines[i], static_cast<int>(i) + 3);
}
