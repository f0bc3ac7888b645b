/*
 * Checks how settings text is read, edited and saved, from bytes in memory up to files on a disk
 * that runs full. The first tests parse bytes into an IniDocument, change it and compare the
 * serialized bytes, so an unwanted change to spacing, line ends or encoding shows. The later ones
 * go through IniFile, which holds its edits in memory until close() or an ordinary destruction
 * writes them. The folder override and the armed write failure are set through free functions
 * outside the IniFile object, so they have to be in place before the path is asked for or the file
 * is closed.
 */
#include "base/ini_file.h"
#include "base/atomic_file.h"
#include "base/ini_document.h"
#include "base/io_error.h"
#include "base/settings_location.h"
#include "tests/datafile/scoped_mount.h"
#include "tests/test_support.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <gtest/gtest.h>

using quendra::IniDocument;
using quendra::IniFile;
using quendra::test::ScopedSettingsFolder;

namespace {

// One lookup in a small file. The file text is raw bytes and may be invalid UTF-8, while the
// expected value is given in UTF-8.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // readString with default "DEF"
};

// Each row isolates one reading rule. In "value after first =", the line V1=0,5=x splits at the
// first sign only, giving key V1 and value 0,5=x. In "section given twice", k is found although it
// stands under the second [A], so a lookup must not stop at the first matching header.
const ReadCase kReadCases[] = {
    {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"lf line ends", "[A]\nk=v\n", "A", "k", "v"},
    {"cr line ends", "[A]\rk=v\r[B]\rk=w\r", "B", "k", "w"},
    {"mixed line ends", "[A]\r\nx=1\ry=2\nk=v", "A", "k", "v"},
    {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
    {"case of section and key", "[Setup]\r\nPeriod=5\r\n", "SETUP", "period", "5"},
    {"blanks trimmed", "[A]\r\n  key  =  some value  \r\n", "A", "key", "some value"},
    {"first line wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
    {"value after first =", "[A]\r\nV1=0,5=x\r\n", "A", "V1", "0,5=x"},
    {"missing key", "[A]\r\nk=v\r\n", "A", "x", "DEF"},
    {"missing section", "[A]\r\nk=v\r\n", "B", "k", "DEF"},
    {"key of another section", "[A]\r\nk=a\r\n[B]\r\nk=b\r\n", "B", "k", "b"},
    {"blank header name", "[ A ]\r\nk=v\r\n", "A", "k", "v"},
    {"line without = ignored", "[A]\r\njunk\r\nk=v\r\n", "A", "k", "v"},
    {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
    {"bracketed key is no header", "[A]\r\n[x] = 1\r\nk=v\r\n", "A", "k", "v"},
    {"section given twice", "[A]\r\nx=1\r\n[B]\r\n[A]\r\nk=v\r\n", "A", "k", "v"},
    {"long value whole", "[A]\r\nk=0123456789\r\n", "A", "k", "0123456789"},
    {"windows-1252 value",
     "[A]\r\nk=25 \xB0"
     "C\r\n",
     "A", "k",
     "25 \xC2\xB0"
     "C"},
};

}  // namespace

// Runs each row through a lookup and then a round trip, because reading must not normalize what it
// parsed.
TEST(IniFile, ReadsAsTheFileRulesSay) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const IniDocument doc = IniDocument::parse(c.file);
        // A missing section or key gives an empty optional, which becomes DEF here. A key with
        // nothing after the sign gives an empty string instead, so the two stay distinguishable.
        // For the Windows-1252 row, the single byte B0 must decode to the degree sign, which is C2
        // B0 in the expected UTF-8.
        EXPECT_EQ(doc.value(c.section, c.key).value_or("DEF"), QString::fromUtf8(c.expected));
        // Nothing changed: the bytes come back as they were.
        EXPECT_EQ(doc.serialize(), std::string(c.file));
    }
}

// Covers the number parser by itself first, then the readers that fall back to a default when the
// parser refuses a text or the number is out of range.
TEST(IniFile, IntegersAreDecimalOrHexAndFitIn32Bits) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // An empty optional means refused. The limits are exact: 2147483647 passes and 2147483648 does
    // not. A leading zero does not mean octal, a sign is not accepted after 0x, and the non-ASCII
    // digit in the list is refused although Unicode counts it as a digit.
    const Case cases[] = {
        {"0x1F", 31},
        {"0X3", 3},
        {"-5", -5},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0x7FFFFFFF", 2147483647},
        {"007", 7},
        {"2147483648", {}},
        {"4294967296", {}},
        {"99999999999", {}},
        {"0x100000000", {}},
        {"0x-1", {}},
        {"0x 1", {}},
        {"0x", {}},
        {"1 2", {}},
        {"", {}},
        {"abc", {}},
        {"1.5", {}},
        {"--1", {}},
        {"\xD9\xA3", {}},
        {"0xG", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quendra::parseSettingsInteger(QString::fromUtf8(c.text)), c.value);
    }

    ScopedSettingsFolder folder;
    // The second literal continues section A, so the range keys are found under the same name as
    // the boolean ones.
    folder.writeFile("t.ini",
                     "[A]\r\ntwo=2\r\nminus=-1\r\nzero=0\r\nword=abc\r\nhuge=4294967296\r\n"
                     "white=16777215\r\nover=16777216\r\nneg=-1\r\n");
    IniFile ini(folder.file("t.ini"));
    EXPECT_TRUE(ini.readBool("A", "two", false));
    EXPECT_TRUE(ini.readBool("A", "minus", false));
    // The default is the opposite of the expected result, so a reader that merely returned its
    // default would fail. The same holds for the two lines above.
    EXPECT_FALSE(ini.readBool("A", "zero", true));
    // An unreadable word is asked for with both defaults, which shows that the default comes back
    // and not a fixed true or false.
    EXPECT_TRUE(ini.readBool("A", "word", true));
    EXPECT_FALSE(ini.readBool("A", "word", false));
    EXPECT_TRUE(ini.readBool("A", "huge", true));  // does not wrap to 0
    // Both bounds are inclusive: 16777215 equals the upper one and is accepted. One more, or -1,
    // gives the default 5 and is not clamped to the nearest bound.
    EXPECT_EQ(ini.readInteger("A", "white", 5, 0, 0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(ini.readInteger("A", "over", 5, 0, 0xFFFFFF), 5);
    EXPECT_EQ(ini.readInteger("A", "neg", 5, 0, 0xFFFFFF), 5);
}

// Makes the same two edits to differently laid out files and compares whole outputs, so damage to
// a neighbouring line is caught too.
TEST(IniFile, WritesKeepEverythingButTheValueWritten) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;  // after Period := 250 and Flag := 1 in [Setup]
    };
    // The rows fix where new text goes and how it ends. A new key follows the section's last key,
    // ahead of the blank separator line, and takes the file's own line end. A last line without an
    // end gets one before a section is appended, or the header would run on from y=2.
    const Case cases[] = {
        {"new file", "", "[Setup]\r\nPeriod=250\r\nFlag=1\r\n"},
        {"key keeps its spelling", "[setup]\r\nperiod  =  100 \r\n", "[setup]\r\nperiod  =  250\r\nFlag=1\r\n"},
        {"lf file stays lf", "[Setup]\nPeriod=100\n\n[B]\ny=2\n", "[Setup]\nPeriod=250\nFlag=1\n\n[B]\ny=2\n"},
        {"cr-only file stays cr-only", "[Setup]\rPeriod=1\r", "[Setup]\rPeriod=250\rFlag=1\r"},
        {"no line end at the end", "[B]\r\ny=2", "[B]\r\ny=2\r\n[Setup]\r\nPeriod=250\r\nFlag=1\r\n"},
        {"unowned lines byte for byte", "; note \xB5L\r\n[Setup]\r\nPeriod=250\r\n[X]\r\n\xE4=\xB0\r\n",
         "; note \xB5L\r\n[Setup]\r\nPeriod=250\r\nFlag=1\r\n[X]\r\n\xE4=\xB0\r\n"},
        {"same value leaves the line", "[Setup]\r\n  Period = 250\t\r\nFlag=1\r\n",
         "[Setup]\r\n  Period = 250\t\r\nFlag=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(c.before);
        doc.setValue("Setup", "Period", "250");
        // The section is spelled differently on purpose. In the "new file" row the call above has
        // just created [Setup], and this one must find it and not add a second section.
        doc.setValue("SETUP", "Flag", "1");
        EXPECT_EQ(doc.serialize(), std::string(c.after));
    }
}

TEST(IniFile, EncodingOfAHandEditedFileIsKept) {
    // Windows-1252 in: a changed line that fits is written in Windows-1252, the rest as it stood.
    IniDocument cp = IniDocument::parse("[X]\r\nc=\xB0\r\n[Setup]\r\nZero=0\r\n");
    // A lone B0 byte is not valid UTF-8, which is what makes the parser fall back to Windows-1252.
    EXPECT_TRUE(cp.readAsWindows1252());
    cp.setValue("Setup", "Zero", QStringLiteral("5 \u00B5V \u20AC"));
    // The micro sign becomes B5 and the euro sign 80, one byte each in that code page. The
    // untouched line keeps its B0.
    EXPECT_EQ(cp.serialize(), "[X]\r\nc=\xB0\r\n[Setup]\r\nZero=5 \xB5V \x80\r\n");
    // A character the page lacks turns the whole file into UTF-8, the old text kept.
    cp.setValue("Setup", "Zero", QStringLiteral("\u03A9"));
    // Omega has no Windows-1252 code. Writing only its line in UTF-8 would leave a file of two
    // encodings, so the untouched degree sign must change from B0 to C2 B0 as well.
    EXPECT_EQ(cp.serialize(), "[X]\r\nc=\xC2\xB0\r\n[Setup]\r\nZero=\xCE\xA9\r\n");

    IniDocument utf = IniDocument::parse("\xEF\xBB\xBF[Setup]\r\nZero=0\r\n");
    utf.setValue("Setup", "Zero", QStringLiteral("\u00B5"));
    // The byte-order mark survives the edit, and the micro sign takes its two-byte UTF-8 form
    // here.
    EXPECT_EQ(utf.serialize(), "\xEF\xBB\xBF[Setup]\r\nZero=\xC2\xB5\r\n");
}

// Free text is stored as one section with a closing "=" on each written line. That sign is what
// keeps a typed [Na+] from being read as a header: it is stored as [Na+]= and loses one "=" when
// read back.
TEST(IniFile, MultiLineTextsComeBackAsTyped) {
    // The list holds lines that resemble keys, headers and duplicates, plus an empty one and two
    // leading U+FEFF characters that must not be taken for a byte-order mark.
    const QStringList typed = {"pH=7",       "pH=8", "[Cu2+] = 10 uM", "V1=0 10", "V1=0 10", "a=",
                               "  padded  ", "",     "[Na+]",          "=",       "x\u00B5", "\uFEFF\uFEFFmarked"};
    IniDocument doc = IniDocument::parse("[Setup]\r\nPeriod=1\r\n\r\n[Colors]\r\nc=1\r\n");
    doc.setTextLines("Info", typed);
    // Writing to a section that stands before the text just added checks that the insertion did
    // not disturb the lookup of the others.
    doc.setValue("Colors", "d", "2");
    // Differs from the typed list in two ways: the blank line is gone and the padding around
    // "padded" is trimmed. Duplicates and order are kept.
    const QStringList expected = {"pH=7",  "pH=8", "[Cu2+] = 10 uM", "V1=0 10",           "V1=0 10", "a=", "padded",
                                  "[Na+]", "=",    "x\u00B5",        "\uFEFF\uFEFFmarked"};
    const IniDocument back = IniDocument::parse(doc.serialize());
    EXPECT_EQ(back.textLines("info"), expected);
    EXPECT_EQ(back.value("Colors", "d"), QStringLiteral("2"));
    EXPECT_EQ(back.value("Setup", "Period"), QStringLiteral("1"));

    // Lines of earlier versions and hand-typed lines without the closing "=".
    const IniDocument old = IniDocument::parse(
        "[Valves]\r\nV1=0 10=\r\n  V2 = 5=\r\nV3=1 2\r\n\r\nplain\r\n"
        "[Info]\r\nsame=\r\nSAME=\r\npH=7=\r\n");
    // Only one trailing "=" is removed. V1=0 10= gives V1=0 10, while V3=1 2 has none at its end
    // and stays whole.
    EXPECT_EQ(old.textLines("Valves"), (QStringList{"V1=0 10", "V2 = 5", "V3=1 2", "plain"}));
    // Lines that would be the same key in a lookup, such as same and SAME, remain separate lines
    // of text.
    EXPECT_EQ(old.textLines("Info"), (QStringList{"same", "SAME", "pH=7"}));
}

TEST(IniFile, RewritingATextKeepsItsSectionInPlace) {
    const std::string file = "[Valves]\r\nV1=0 10\r\nV2=5=\r\n\r\n[Info]\r\nold=\r\n";
    IniDocument doc = IniDocument::parse(file);
    // Unchanged text: not a byte changes, and nothing counts as written.
    doc.setTextLines("Valves", {"V1=0 10", "V2=5"});
    // V1 lacks the closing "=" and V2 has it, yet both match the given text, so comparison is by
    // the text read and not by the stored bytes.
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.serialize(), file);
    // A new line at the top: the others keep their bytes, the blank separator stays.
    doc.setTextLines("Valves", {"V0=1", "V1=0 10", "V2=5"});
    // Only the new line is written in the closed form; V1 is not brought into line with it.
    EXPECT_EQ(doc.serialize(), "[Valves]\r\nV0=1=\r\nV1=0 10\r\nV2=5=\r\n\r\n[Info]\r\nold=\r\n");
    // A text given twice in the file becomes one; an empty text removes the section.
    IniDocument twice = IniDocument::parse("[Info]\r\na=\r\n[X]\r\nk=v\r\n[info]\r\nb=\r\n");
    // Both sections contribute, in file order and regardless of the case of their names.
    EXPECT_EQ(twice.textLines("Info"), (QStringList{"a", "b"}));
    twice.setTextLines("Info", twice.textLines("Info"));
    // The merged text stands where the first of the two sections was, and the second header
    // disappears. Leaving it would make the next read return b twice.
    EXPECT_EQ(twice.serialize(), "[Info]\r\na=\r\nb=\r\n[X]\r\nk=v\r\n");
    // Lines of nothing but blanks count as no text, so this removes the section just as an empty
    // list would.
    twice.setTextLines("Info", {"", "  "});
    EXPECT_EQ(twice.serialize(), "[X]\r\nk=v\r\n");
}

TEST(IniFile, EraseAndListing) {
    IniDocument doc = IniDocument::parse("[Info]\r\npH=7=\r\nabc=\r\nABC=\r\n  padded  =\r\n[Keep]\r\nk=v\r\n");
    // A key ends at the first "=", so pH=7= is listed as pH. Both abc and ABC are listed, although
    // a lookup ignores case and would find just the first.
    EXPECT_EQ(doc.keys("Info"), (QStringList{"pH", "abc", "ABC", "padded"}));
    // The whole lines come back with the closing sign kept but the blanks around key and value
    // removed.
    EXPECT_EQ(doc.keyValues("Info"), (QStringList{"pH=7=", "abc=", "ABC=", "padded="}));
    doc.eraseSection("info");
    EXPECT_TRUE(doc.keys("Info").isEmpty());
    EXPECT_EQ(doc.serialize(), "[Keep]\r\nk=v\r\n");
}

TEST(IniFile, AllWritesOfAHandlerLandAtCloseOrNone) {
    ScopedSettingsFolder folder;
    folder.writeFile("quendra.ini", "[Setup]\r\nPeriod=100\r\n");
    {
        IniFile ini(folder.file("quendra.ini"));
        ini.writeString("Setup", "Period", "250");
        ini.writeTextLines("Info", {"line"});
        EXPECT_EQ(ini.readString("Setup", "Period", ""), QStringLiteral("250"));  // its own writes
        // The disk still has the old text while the object already answers with the new one.
        EXPECT_EQ(folder.readFile("quendra.ini"), QByteArray("[Setup]\r\nPeriod=100\r\n"));
        ini.close();
    }
    EXPECT_EQ(folder.readFile("quendra.ini"), QByteArray("[Setup]\r\nPeriod=250\r\n[Info]\r\nline=\r\n"));

    // A disk that fills part way through the close: the file stays whole, one failure reported.
    {
        IniFile ini(folder.file("quendra.ini"));
        ini.writeTextLines("Valves", QStringList(2000, QStringLiteral("V1=0 10")));
        // Must be armed after the setup writes and just before the close, since it hits the next
        // atomic write.
        quendra::failNextAtomicWrite(quendra::AtomicWriteStep::Write, ENOSPC, 100);
        try {
            ini.close();
            FAIL() << "the close should fail";
        } catch (const quendra::SettingsWriteError& e) {
            EXPECT_EQ(e.text(), "Unable to write to " + folder.file("quendra.ini"));
        }
    }
    // Read after the object is gone. The injected failure applies to one write, so a destructor
    // that tried again would succeed and the Valves lines would show up here.
    EXPECT_EQ(folder.readFile("quendra.ini"), QByteArray("[Setup]\r\nPeriod=250\r\n[Info]\r\nline=\r\n"));
    // Hidden files are counted too, so a temporary file left behind by the failed write would make
    // this two.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A handler left by an exception writes nothing; one that forgets close() still writes.
    try {
        IniFile ini(folder.file("quendra.ini"));
        ini.writeString("Setup", "Period", "1");
        // Unwinding destroys the object with an edit pending. The destructor must tell this from
        // an ordinary scope exit, because half of a handler's changes may be missing.
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(IniFile(folder.file("quendra.ini")).readString("Setup", "Period", ""), QStringLiteral("250"));
    { IniFile(folder.file("quendra.ini")).writeString("Setup", "Period", "2"); }
    EXPECT_EQ(IniFile(folder.file("quendra.ini")).readString("Setup", "Period", ""), QStringLiteral("2"));
}

TEST(IniFile, TheOperatorsFileWhereItIs) {
    ScopedSettingsFolder folder;
    ScopedSettingsFolder elsewhere;
    elsewhere.writeFile("real.ini", "[Setup]\nPeriod=1\n");
    ASSERT_TRUE(QFile::link(elsewhere.file("real.ini"), folder.file("quendra.ini")));
    {
        IniFile ini(folder.file("quendra.ini"));
        ini.writeString("Setup", "Period", "2");
        ini.close();
    }
    EXPECT_TRUE(QFileInfo(folder.file("quendra.ini")).isSymLink());
    // The write lands in the link's target. Replacing the path itself by a new file would have
    // turned the link into a plain file and left the target old.
    EXPECT_EQ(elsewhere.readFile("real.ini"), QByteArray("[Setup]\nPeriod=2\n"));

    // No write permission: not replaced, the usual message.
    folder.writeFile("ro.ini", "[Setup]\r\nPeriod=1\r\n");
    ::chmod(QFile::encodeName(folder.file("ro.ini")).constData(), 0444);
    IniFile ro(folder.file("ro.ini"));
    ro.writeString("Setup", "Period", "2");
    EXPECT_THROW(ro.close(), quendra::SettingsWriteError);
    EXPECT_EQ(folder.readFile("ro.ini"), QByteArray("[Setup]\r\nPeriod=1\r\n"));

    // A settings "file" that cannot be read is not overwritten with the defaults.
    QDir().mkpath(folder.file("dir.ini"));
    IniFile dir(folder.file("dir.ini"));
    // A failed read is not reported here; it gives the default. The object still has to remember
    // it, so that the close below refuses to write.
    EXPECT_EQ(dir.readString("Setup", "Period", "100"), QStringLiteral("100"));
    dir.writeString("Setup", "Period", "2");
    EXPECT_THROW(dir.close(), quendra::SettingsWriteError);
    EXPECT_TRUE(QFileInfo(folder.file("dir.ini")).isDir());
}

TEST(IniFile, ReadOnlyProgramFolderIsReadAndCopiedAtTheFirstWrite) {
    ScopedSettingsFolder program;
    ScopedSettingsFolder home;
    program.writeFile("quendra.ini", "[Setup]\r\nPeriod=7\r\n");
    program.writeFile("krv530.ini", "[Range 1]\r\nZero=0.5\r\n");
    const QString user = home.file("config/quendra");
    // The folder on disk stays writable; the false passed here is what makes the program treat it
    // as read only.
    quendra::overrideSettingsFolders(quendra::SettingsFolders{program.path(), false, user});

    const QString path = quendra::settingsFilePath("quendra.ini");
    // The user's path is returned although nothing exists there yet.
    EXPECT_EQ(path, user + "/quendra.ini");
    EXPECT_TRUE(quendra::describeSettingsFile("quendra.ini", quendra::currentSettingsFolders())
                    .contains(program.file("quendra.ini") + ", read only"));
    {
        IniFile ini(path);
        // The path has no file, so the 7 comes from the copy beside the program.
        EXPECT_EQ(ini.readString("Setup", "Period", ""), QStringLiteral("7"));
        ini.close();  // nothing written: no copy yet
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    {
        IniFile ini(path);
        ini.writeString("Setup", "Zero", "1");
        ini.close();
    }
    EXPECT_EQ(QFile(path).open(QIODevice::ReadOnly), true);
    // Only Zero was written, so finding Period as well shows that the first write carried over the
    // whole seed file.
    EXPECT_EQ(IniFile(path).readString("Setup", "Period", ""), QStringLiteral("7"));
    EXPECT_EQ(IniFile(path).readString("Setup", "Zero", ""), QStringLiteral("1"));
    EXPECT_EQ(program.readFile("quendra.ini"), QByteArray("[Setup]\r\nPeriod=7\r\n"));
    EXPECT_TRUE(quendra::describeSettingsFile("quendra.ini", quendra::currentSettingsFolders()).contains(path));
    // The calibration file is still read beside the program until it is written.
    EXPECT_EQ(IniFile(quendra::settingsFilePath("krv530.ini")).readString("Range 1", "Zero", ""),
              QStringLiteral("0.5"));
}

// Run as root, an installed program's folder is writable too; its settings must still be the
// user's, or /usr/bin/quendra.ini outlives the package and seeds every other user's settings.
TEST(IniFile, AnInstalledProgramKeepsItsSettingsInTheUsersFolderWhoeverRunsIt) {
    struct Case {
        const char* name;
        const char* helpAt;  // relative to the prefix
        bool installed;
    };
    const Case cases[] = {
        {"installed under a prefix", "share/quendra/quendra.hlp", true},
        {"a build folder, help beside the program", "bin/quendra.hlp", false},
        {"a portable folder without help", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSettingsFolder prefix;
        ScopedSettingsFolder home;
        QDir().mkpath(prefix.file("bin"));
        // A null entry means that no help file is made at all.
        if (c.helpAt) {
            QDir().mkpath(QFileInfo(prefix.file(c.helpAt)).absolutePath());
            prefix.writeFile(c.helpAt, "help");
        }
        prefix.writeFile("bin/quendra.ini", "[Setup]\r\nPeriod=7\r\n");
        const QString user = home.file("config/quendra");
        // The decision rests on where the help lies relative to the program folder: share/quendra
        // next to bin means installed, while help inside bin does not.
        const quendra::SettingsFolders folders = quendra::settingsFoldersFor(prefix.file("bin"), user);
        // True in every row, so being writable cannot be what separates installed from portable.
        EXPECT_TRUE(folders.programWritable);
        EXPECT_EQ(folders.installed, c.installed);
        quendra::overrideSettingsFolders(folders);
        const QString path = quendra::settingsFilePath("quendra.ini");
        EXPECT_EQ(path, (c.installed ? user : prefix.file("bin")) + "/quendra.ini");
        // The file beside an installed program seeds nobody's settings.
        EXPECT_EQ(quendra::settingsSeedFile(path).has_value(), false);
        if (c.installed) {
            IniFile ini(path);
            // The file in bin says 7. Getting the default back proves that it was not used as a
            // seed.
            EXPECT_EQ(ini.readString("Setup", "Period", "first start"), QStringLiteral("first start"));
            ini.writeString("Setup", "Period", "5");
            ini.close();
            EXPECT_TRUE(QFileInfo::exists(user + "/quendra.ini"));
            EXPECT_EQ(prefix.readFile("bin/quendra.ini"), QByteArray("[Setup]\r\nPeriod=7\r\n"));
        }
        // Dropped in each round, as the override names temporary folders that vanish at the end of
        // the loop body.
        quendra::overrideSettingsFolders(std::nullopt);
    }
}

// Repeats the failed close with a real full file system in place of the injected error.
TEST(IniFile, ACloseOnADiskThatFillsUpKeepsTheOldFile) {
    quendra::test::ScopedTmpfs disk("size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.file("quendra.ini");
    const std::string old = "[Setup]\r\nPeriod=100\r\n[Valves]\r\nV1=0 10=\r\n";
    quendra::writeFileAtomically(path, old);
    IniFile ini(path);
    ini.writeString("Setup", "Period", "250");
    // About 36 characters plus "=" and a line end, 20000 times, is some 780 kB and cannot fit in
    // 64 kB.
    ini.writeTextLines("Info", QStringList(20000, QStringLiteral("a line of the experiment description")));
    try {
        ini.close();
        FAIL() << "800 kB fitted on a 64 kB disk";
    } catch (const quendra::SettingsWriteError& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + path);
    }
    EXPECT_EQ(quendra::readWholeFile(path), old);
    // The partial new file must be gone as well, or it would go on filling the disk.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quendra.ini"});
}
