#include "app/main_window.h"
#include "app/program_windows.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QToolButton>

#include <gtest/gtest.h>

using quendra::test::control;

namespace {

/// The share of the icon's opaque pixels that stand out from `background` by at least half the
/// range of lightness.
double contrastingShare(const QIcon& icon, QIcon::Mode mode, const QColor& background) {
    const QImage image = icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, standing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            ++opaque;
            if (std::abs(c.lightness() - background.lightness()) >= 128) ++standing;
        }
    return opaque ? double(standing) / opaque : 0.0;
}

// Run, Pause and Stop stay visible on a dark palette: their glyphs take the palette's button text
// colour (the style's own media icons are black, and Run's vanished on dark grey).
TEST(Palette, RunPauseAndStopGlyphsStandOutOnALightAndADarkPalette) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    quendra::createWindows();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    const QPalette light = quendra::mainWindow->palette();
    for (const auto& [name, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        SCOPED_TRACE(name);
        quendra::mainWindow->setPalette(palette);
        QApplication::processEvents();
        const QColor background = palette.color(QPalette::Button);
        for (const char* button : {"BitBtn1", "BitBtn2", "BitBtn3"}) {
            SCOPED_TRACE(button);
            const QIcon icon = control<QToolButton>(*quendra::mainWindow, QString::fromLatin1(button))->icon();
            EXPECT_GT(contrastingShare(icon, QIcon::Normal, background), 0.9);
        }
    }
    quendra::destroyWindows();
}

}  // namespace
