#include "analysis/peaks_window.h"
#include "tests/controls.h"
#include "tests/scripted_dialogs.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using quendra::test::control;

namespace {

// The Peaks window fits a 1024 x 768 screen with room for its frame, can be made smaller still,
// shows a useful part of the peak table at its first size, and cuts none of the table's headings.
TEST(PeaksWindowLayout, FitsASmallScreenAndShowsTheTableWithWholeHeadings) {
    quendra::test::ScopedSettingsFolder folder;
    quendra::test::ScopedScriptedDialogs dialogs;
    std::vector<double> values;
    for (int cycle = 0; cycle < 12; ++cycle)
        for (int i = 0; i < 300; ++i) values.push_back(0.01 * std::exp(-std::pow((i - 150) / 20.0, 2)));
    quendra::PeaksWindow w(nullptr, [&] {
        quendra::MeasurementView v;
        v.values = values;
        v.period = 0.1;
        v.cycleTime = 30.0;
        v.unitFactor = 0.001;
        v.decimals = 4;
        v.startText = QStringLiteral("run 1");
        return v;
    });
    control<QTimer>(w, "refreshTimer")->stop();
    w.refresh();

    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    EXPECT_LE(least.width(), 1000);
    EXPECT_LE(least.height(), 700);
    EXPECT_LE(w.width(), 1000);
    EXPECT_LE(w.height(), 700);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* table = control<QTableWidget>(w, "resultTable");
    ASSERT_EQ(table->rowCount(), 12);
    EXPECT_GE(table->viewport()->height() / table->rowHeight(0), 6);
    for (auto* t : {table, control<QTableWidget>(w, "sequenceTable"), control<QTableWidget>(w, "historyTable")}) {
        SCOPED_TRACE(t->objectName().toStdString());
        const QHeaderView* header = t->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "column " << c;
    }
    // At its smallest the table still shows rows.
    w.resize(least);
    QApplication::processEvents();
    EXPECT_GE(table->viewport()->height() / table->rowHeight(0), 2);
}

}  // namespace
