// The picture quendra-cli exports is the window's own drawing of the same file, pixel for pixel.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "graph/paint_box.h"
#include "tests/app/window_controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quendra::test::dataFile;
using quendra::test::ScopedScriptedDialogs;
using quendra::test::ScopedSettingsFolder;
using namespace quendra;

namespace {

QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

/// How many pixels of `part` differ from the rectangle of `picture` at `top`.
int differingPixels(const QImage& picture, int top, const QImage& part) {
    const QImage window = rgb(part);
    const QImage exported = rgb(picture.copy(0, top, window.width(), window.height()));
    int differing = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) differing += window.pixel(x, y) != exported.pixel(x, y);
    return differing;
}

}  // namespace

TEST(ExportPicture, HasThePixelsTheWindowDrawsForTheSameFile) {
    ScopedSettingsFolder folder;
    ScopedScriptedDialogs dialogs;  // the plain file's line that is no number is reported on opening
    // Colours of the settings (red signal line, pale yellow background), which both programs must use.
    folder.writeFile(QStringLiteral("quendra.ini"), "[Colors]\r\nCapacitance=255\r\nBkg=13434879\r\n");
    QTemporaryDir out;
    for (const char* name : {"cli_valves_shown.qnd", "cli_plain.qnd"}) {
        SCOPED_TRACE(name);
        quendra::createWindows();
        mainWindow->onFirstShown();
        MainWindow& w = *mainWindow;
        w.openDataFile(dataFile(QString::fromLatin1(name)));
        const QImage signal = test::signalGraphBox(w)->canvas();
        const bool valves = !test::valveGraphBox(w)->isHidden();
        const QImage valveGraph = valves ? test::valveGraphBox(w)->canvas() : QImage();
        const int signalTop = valves ? test::signalGraphBox(w)->y() - test::valveGraphBox(w)->y() : 0;
        quendra::destroyWindows();

        ASSERT_EQ(valves, QByteArray(name) == "cli_valves_shown.qnd");
        const QSize size(signal.width(), signalTop + signal.height());
        QProcess cli;
        cli.start(QStringLiteral(QUENDRA_CLI),
                  {QStringLiteral("export"), dataFile(QString::fromLatin1(name)), QStringLiteral("--png"),
                   QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                   QStringLiteral("--output-dir"), out.path(), QStringLiteral("--settings"),
                   folder.file(QStringLiteral("quendra.ini"))});
        // However busy the machine: a hang only shows as one, and then with what the program said.
        if (!cli.waitForFinished(120000)) {
            cli.kill();
            cli.waitForFinished(10000);
        }
        ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit) << cli.readAllStandardError().toStdString();
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

        const QImage picture(
            out.filePath(QString::fromLatin1(name).replace(QStringLiteral(".qnd"), QStringLiteral(".png"))));
        ASSERT_EQ(picture.size(), size);
        EXPECT_EQ(differingPixels(picture, signalTop, signal), 0);
        if (valves) {
            EXPECT_EQ(differingPixels(picture, 0, valveGraph), 0);
            // The window's gap between the graphs is the picture's.
            EXPECT_EQ(signalTop - valveGraph.height(), 6);
        }
        // The settings' colours are in the picture: the signal line is red.
        const QImage rgbPicture = rgb(picture);
        bool red = false;
        for (int y = 0; y < rgbPicture.height() && !red; ++y)
            for (int x = 0; x < rgbPicture.width() && !red; ++x) red = rgbPicture.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_TRUE(red);
    }
}
