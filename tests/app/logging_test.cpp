// The logging categories of every layer and the switch both programs share.
#include "base/logging.h"
#include "base/log_categories.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace {

struct Message {
    QtMsgType type;
    QString category;
    QString text;
};

std::vector<Message>* g_messages = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_messages->push_back({type, QString::fromLatin1(context.category), text});
}

/// Catches the messages of one test and leaves handler and rules as it found them.
class Logging : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages = &messages;
        previous = qInstallMessageHandler(capture);
    }
    void TearDown() override {
        quendra::setVerboseLogging(false);
        qInstallMessageHandler(previous);
        g_messages = nullptr;
    }
    std::vector<Message> messages;
    QtMessageHandler previous = nullptr;
};

struct Layer {
    const QLoggingCategory& (*category)();
    const char* name;
};

const Layer kLayers[] = {
    {quendra::lcInstrument, "quendra.instrument"},
    {quendra::lcMeasurement, "quendra.measurement"},
    {quendra::lcDatafile, "quendra.datafile"},
    {quendra::lcJournal, "quendra.journal"},
    {quendra::lcAnalysis, "quendra.analysis"},
    {quendra::lcApp, "quendra.app"},
    {quendra::lcCli, "quendra.cli"},
};

TEST_F(Logging, EveryLayerWarnsByDefaultAndTellsItsDebugOnlyWhenVerbose) {
    for (const Layer& layer : kLayers) {
        SCOPED_TRACE(layer.name);
        messages.clear();
        quendra::setVerboseLogging(false);
        qCWarning(layer.category) << "warned";
        qCDebug(layer.category) << "quiet";
        quendra::setVerboseLogging(true);
        qCDebug(layer.category) << "told";
        quendra::setVerboseLogging(false);
        qCDebug(layer.category) << "quiet again";

        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].type, QtWarningMsg);
        EXPECT_EQ(messages[0].category, QLatin1String(layer.name));
        EXPECT_EQ(messages[0].text, QStringLiteral("warned"));
        EXPECT_EQ(messages[1].type, QtDebugMsg);
        EXPECT_EQ(messages[1].category, QLatin1String(layer.name));
        EXPECT_EQ(messages[1].text, QStringLiteral("told"));
    }
}

TEST_F(Logging, VerboseLeavesOtherCategoriesAlone) {
    quendra::setVerboseLogging(true);
    EXPECT_FALSE(QLoggingCategory("qt.core.plugin").isDebugEnabled());
}

TEST_F(Logging, ALineStartsWithDateAndTimeToTheMillisecondAndNamesItsCategory) {
    quendra::startLogging(quendra::OtherMessages::All);  // replaces the capture; TearDown puts the old one back
    const QMessageLogContext context(nullptr, 0, nullptr, "quendra.journal");
    const QString line = qFormatLogMessage(QtWarningMsg, context, QStringLiteral("crash journal not written"));
    static const QRegularExpression form(QStringLiteral(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} quendra\.journal warning: crash journal not written$)"));
    EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();
}

}  // namespace
