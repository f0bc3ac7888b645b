// The tables that place a window's controls as designed.
#include "dialogs/placement.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using quendra::pixelFont;
using quendra::place;

TEST(Placement, ARowPutsItsControlExactlyWhereTheDesignSays) {
    QWidget window;
    // The children inherit this font, so the caption's size hint below is the one for 11 pixel
    // text.
    window.setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    auto* button = new QPushButton(QStringLiteral("&Close"), &window);
    auto* status = new QLabel(QStringLiteral("not ready"), &window);
    auto* caption = new QLabel(QStringLiteral("Potential range"), &window);
    auto* reading = new QLabel(QStringLiteral("-12.50 mV"), &window);
    const QFont large = pixelFont(QStringLiteral("Arial"), 30, true);

    // A row reads control, x, y, width, height, font. The caption row stops after the position,
    // while the reading row passes 0 for both sizes to get to the font; in both cases the size
    // comes from the text.
    place({
        {button, 200, 176, 89, 25},
        {status, 224, 16, 56, 13},
        {caption, 8, 12},
        {reading, 176, 70, 0, 0, large},
    });

    EXPECT_EQ(button->geometry(), QRect(200, 176, 89, 25));
    EXPECT_EQ(status->geometry(), QRect(224, 16, 56, 13));
    // A row without a size gives the control the size its text needs, in the font of the row.
    EXPECT_EQ(caption->geometry(), QRect(QPoint(8, 12), caption->sizeHint()));
    EXPECT_EQ(reading->font(), large);
    EXPECT_EQ(reading->geometry(), QRect(QPoint(176, 70), reading->sizeHint()));
    // The same text in the window's 11 pixel font. The reading can only be taller than this if its
    // row's 30 pixel font was set before its size was taken.
    QLabel small(QStringLiteral("-12.50 mV"), &window);
    EXPECT_GT(reading->height(), small.sizeHint().height());
}

TEST(Placement, PixelFontsKeepTheirHeightAndFallBackToFacesOfTheSameMetrics) {
    const QFont font = pixelFont(QStringLiteral("MS Sans Serif"), 11, true);
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.families(), (QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                                            QStringLiteral("Liberation Sans")}));
    EXPECT_FALSE(pixelFont(QStringLiteral("Arial"), 12).bold());
}
