#include "app/help_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

// A build keeps the help beside the program, an installation under <prefix>/share/quendra.
TEST(HelpLocation, FoundBesideTheProgramOrInTheInstallationsDataFolder) {
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString beside = bin + QStringLiteral("/quendra.hlp");
    const QString installed = prefix.filePath(QStringLiteral("share/quendra/quendra.hlp"));

    EXPECT_EQ(quendra::helpFilePath(bin), beside);  // none there: the viewer names the missing file
    touch(installed);
    EXPECT_EQ(quendra::helpFilePath(bin), installed);
    touch(beside);
    EXPECT_EQ(quendra::helpFilePath(bin), beside);
}
