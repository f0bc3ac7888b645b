/*
 * Checks the measurement archive end to end: what is recorded, how it is versioned, and what
 * queries, QC charts and calibration trends read back. The parameterised tests run once per
 * database driver. Their fixture only fills `settings`, and each test opens `ArchiveDatabase` from
 * it, as often as it needs, to reach the same archive. Entries come from one builder with three
 * fixed results, so the expected row counts are multiples of three. The plain tests after them go
 * through an ini file instead and cover reading the settings and the queue that holds files while
 * the archive is unreachable.
 */
#include "archive/archive_database.h"
#include "archive/archive_entry.h"
#include "archive/archive_recorder.h"
#include "archive/archive_settings.h"
#include "archive/archive_store.h"
#include "archive/calibration_trend.h"
#include "archive/qc_archive.h"
#include "base/ini_file.h"
#include "tests/archive/postgres_server.h"
#include "tests/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace quendra;

namespace {

/// The archives every test runs on: an SQLite file of the test's own, and a PostgreSQL server
/// of the test's own (started for the test, on a socket in a temporary folder).
class Archive : public ::testing::TestWithParam<ArchiveSettings::Driver> {
protected:
    // Opens no database itself, it only leaves `settings` naming one. The SQLite case returns
    // early, so no server is started for it.
    void SetUp() override {
        if (GetParam() == ArchiveSettings::Driver::SQLite) {
            settings.driver = ArchiveSettings::Driver::SQLite;
            settings.file = folder.file(QStringLiteral("archive.sqlite"));
            return;
        }
        server = std::make_unique<test::PostgresServer>();
        // CI installs the server (scripts/setup.sh): there a server that does not start is a failure.
        if (!server->running()) {
            // FAIL and GTEST_SKIP both return from SetUp, and GoogleTest then leaves out the test
            // body, so no test runs with `settings` still at their defaults.
            if (qEnvironmentVariableIsSet("CI")) FAIL() << server->whyNot().toStdString();
            GTEST_SKIP() << server->whyNot().toStdString();
        }
        settings = server->settings();
    }

    // A measurement that differs between calls only in path, data digest and day. Path and digest
    // decide whether recording it creates, updates or adds a version. `day` must be written
    // yyyy-MM-dd, because the time is appended to it as text.
    static ArchiveEntry entry(const QString& path, const QString& data, const QString& day) {
        ArchiveEntry e;
        e.path = path;
        e.dataSha256 = data;
        e.samplesSha256 = QStringLiteral("s");
        // The fixed offset keeps the stored time independent of the machine's time zone; tests
        // compare it literally, +01:00 included.
        e.measuredAt = QDateTime::fromString(day + QStringLiteral("T09:30:00+01:00"), Qt::ISODate);
        e.rig = QStringLiteral("rig A");
        e.operatorName = QStringLiteral("Ann");
        e.method = QJsonObject{{QStringLiteral("name"), QStringLiteral("Nitrate")},
                               {QStringLiteral("Calibration"), QStringLiteral("Linear")}};
        e.methodName = QStringLiteral("Nitrate");
        e.methodVersion = QStringLiteral("1");
        // Derived from `method`, so entries with an unchanged method share one digest and are
        // expected to share one row in the method table. A test that replaces `method` must
        // compute the digest again.
        e.methodDigest = methodDigest(e.method);
        e.unit = QStringLiteral("mg/L");
        e.recordState = QStringLiteral("bound");
        // The value is optional so that a blank without a reported value stays distinct from one
        // that reported 0.
        auto result = [](const char* sample, const char* type, const char* status, std::optional<double> value) {
            ArchivedResult r;
            r.sample = QString::fromUtf8(sample);
            r.type = QString::fromUtf8(type);
            r.status = QString::fromUtf8(status);
            r.reportedValue = value;
            r.body = QJsonObject{{QStringLiteral("sample"), r.sample}};
            return r;
        };
        // The order matters: tests reach the QC result as `results[2]`. One result of each type
        // and a single failing one let the filter tests tell them apart.
        e.results = {result("Blank", "blank", "pass", std::nullopt), result("River", "sample", "pass", 2.5),
                     result("QC low", "qc", "fail", 0.9)};
        return e;
    }

    // First column of the first row, or -1 when the statement yields no row, so a failed query
    // cannot pass for a count of 0. EXPECT is used because ASSERT returns without a value and does
    // not compile in a function returning int.
    int count(ArchiveDatabase& a, const QString& sql) {
        QSqlQuery q(a.db());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Declared first and so destroyed last: the folder with the SQLite file outlives the other
    // members.
    test::ScopedSettingsFolder folder;
    // Null in the SQLite case. Otherwise it keeps the server running for the whole test body, as
    // `settings` point to it.
    std::unique_ptr<test::PostgresServer> server;
    ArchiveSettings settings;
};

// Recording the same data file again updates its entry and replaces its results; new data in the
// file, or a samples file changed outside the program, is a new version beside the old one; a
// method used by several measurements is kept once.
TEST_P(Archive, SavingTwiceUpdatesAndAChangedFileIsANewVersion) {
    ArchiveDatabase a(settings);
    const ArchiveEntry first =
        entry(QStringLiteral("/lab/run1.qnd"), QStringLiteral("d1"), QStringLiteral("2027-01-04"));
    RecordOutcome o = recordMeasurement(a, first);
    EXPECT_EQ(o.kind, RecordOutcome::Kind::Created);
    EXPECT_EQ(o.version, 1);
    // Same path and same digest: version 1 is written over, and the result table holds 3 rows
    // afterwards, not 6.
    o = recordMeasurement(a, first);
    EXPECT_EQ(o.kind, RecordOutcome::Kind::Updated);
    EXPECT_EQ(o.version, 1);
    EXPECT_EQ(archivedMeasurementCount(a), 1);
    EXPECT_EQ(count(a, QStringLiteral("SELECT COUNT(*) FROM sample_result")), 3);

    ArchiveEntry edited = first;
    edited.dataSha256 = QStringLiteral("d2");
    o = recordMeasurement(a, edited);
    EXPECT_EQ(o.kind, RecordOutcome::Kind::NewVersion);
    EXPECT_EQ(o.version, 2);
    // The data digest is still d2, as in version 2; only the record state differs, and that alone
    // makes version 3.
    ArchiveEntry changedOutside = edited;
    changedOutside.recordState = QStringLiteral("changed");
    EXPECT_EQ(recordMeasurement(a, changedOutside).version, 3);
    // Versions are counted one by one, so a single file gives 3 here.
    EXPECT_EQ(archivedMeasurementCount(a), 3);
    recordMeasurement(a, entry(QStringLiteral("/lab/run2.qnd"), QStringLiteral("d9"), QStringLiteral("2027-01-05")));
    EXPECT_EQ(count(a, QStringLiteral("SELECT COUNT(*) FROM method")), 1);

    // A query sees each file's newest version only, unless asked for all.
    ArchiveQuery all;
    // Two files with 3 results each give 6 rows. With older versions included there are 3 versions
    // of run1 and 1 of run2, so 4 times 3 gives 12.
    EXPECT_EQ(queryArchive(a, all).size(), 6u);
    all.latestVersionsOnly = false;
    EXPECT_EQ(queryArchive(a, all).size(), 12u);
}

TEST_P(Archive, AQuerySelectsBySampleDayMethodStatusAndQcMaterial) {
    ArchiveDatabase a(settings);
    recordMeasurement(a, entry(QStringLiteral("/lab/mon.qnd"), QStringLiteral("1"), QStringLiteral("2027-01-04")));
    recordMeasurement(a, entry(QStringLiteral("/lab/tue.qnd"), QStringLiteral("2"), QStringLiteral("2027-01-05")));
    recordMeasurement(a, entry(QStringLiteral("/lab/wed.qnd"), QStringLiteral("3"), QStringLiteral("2027-01-06")));
    // Three files of 3 results make 9 rows, and a field left out of the query does not filter.
    // Both ends of a span count: from 5 January leaves two files and 6 rows, from the 5th to the
    // 5th leaves one file and 3 rows. A QC material must match by type as well as by name, so
    // River finds nothing.
    struct Case {
        const char* name;
        ArchiveQuery query;
        std::size_t rows;
    } cases[] = {
        {"everything", {}, 9},
        {"one sample", {.sample = QStringLiteral("River")}, 3},
        {"from a day", {.from = QDate(2027, 1, 5)}, 6},
        {"a span of days", {.from = QDate(2027, 1, 5), .to = QDate(2027, 1, 5)}, 3},
        {"by method", {.method = QStringLiteral("Nitrate")}, 9},
        {"another method", {.method = QStringLiteral("Chloride")}, 0},
        {"failed results", {.status = QStringLiteral("fail")}, 3},
        {"a QC material", {.qcMaterial = QStringLiteral("QC low")}, 3},
        {"a sample is no QC material", {.qcMaterial = QStringLiteral("River")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queryArchive(a, c.query).size(), c.rows);
    }
    const std::vector<ArchivedRow> river = queryArchive(a, {.sample = QStringLiteral("River")});
    // ASSERT rather than EXPECT, because the lines below index into the rows. They also rely on
    // the rows coming in the order measured.
    ASSERT_EQ(river.size(), 3u);
    EXPECT_EQ(river[0].path, QStringLiteral("/lab/mon.qnd"));
    EXPECT_EQ(river[0].measuredAt, QStringLiteral("2027-01-04T09:30:00+01:00"));
    EXPECT_EQ(river[0].reportedValue, 2.5);
    EXPECT_EQ(river[2].path, QStringLiteral("/lab/wed.qnd"));

    const QByteArray csv = archiveRowsCsv(river);
    EXPECT_TRUE(csv.startsWith("file,version,measured_at,"));
    // An absent value leaves its field empty, hence the two commas after 2.5, and a row ends in CR
    // LF.
    EXPECT_TRUE(csv.contains(
        "/lab/mon.qnd,1,2027-01-04T09:30:00+01:00,false,rig A,Ann,Nitrate,1,River,sample,pass,2.5,,mg/L,\r\n"))
        << csv.toStdString();
    const QJsonArray json = archiveRowsJson(river);
    EXPECT_EQ(json.size(), 3);
    // The key has to be present with a null value: for a missing key Qt returns an undefined
    // value, for which isNull() is false.
    EXPECT_TRUE(json[0].toObject().value(QStringLiteral("qualifier")).isNull());
}

// The archive's schema is made at the first opening and kept; an archive that a newer program
// upgraded is refused rather than written with an older schema.
TEST_P(Archive, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    {
        ArchiveDatabase a(settings);
        EXPECT_EQ(a.schemaVersion(), ArchiveDatabase::kSchemaVersion);
        recordMeasurement(a, entry(QStringLiteral("/lab/a.qnd"), QStringLiteral("1"), QStringLiteral("2027-01-04")));
    }
    {
        ArchiveDatabase a(settings);
        EXPECT_EQ(archivedMeasurementCount(a), 1);
        // Writes a version far above the program's own straight into the table, as an archive
        // upgraded by a newer program would have it.
        a.exec(QStringLiteral("UPDATE schema_version SET version = 99"));
    }
    try {
        // The refusal comes from the constructor as an exception, so FAIL is reached only if the
        // archive opens.
        ArchiveDatabase a(settings);
        FAIL() << "an archive of a newer schema was opened";
    } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("newer Quendra"))) << e.text().toStdString();
    }
}

// Two rigs write one archive at the same time: every measurement of both arrives, none twice.
TEST_P(Archive, TwoRigsWriteOneArchiveAtOnce) {
    { ArchiveDatabase schema(settings); }
    // Each thread opens its own database, since a Qt SQL connection may be used only in the thread
    // that created it. Errors are caught inside, because an exception leaving a thread function
    // ends the whole process. The counter is passed by pointer, as std::thread copies its
    // arguments and an atomic cannot be copied.
    auto rig = [this](QString name, std::atomic<int>* failures) {
        try {
            ArchiveDatabase a(settings);
            // The rig's name is part of the path, so A-0 and B-0 are different files although
            // their digests are equal: 2 times 25 makes 50.
            for (int i = 0; i < 25; ++i)
                recordMeasurement(a, entry(QStringLiteral("/lab/%1-%2.qnd").arg(name).arg(i), QString::number(i),
                                           QStringLiteral("2027-01-05")));
        } catch (const ArchiveError& e) {
            ADD_FAILURE() << e.text().toStdString();
            ++*failures;
        }
    };
    std::atomic<int> failures = 0;
    std::thread one(rig, QStringLiteral("A"), &failures);
    std::thread two(rig, QStringLiteral("B"), &failures);
    // Both joins come before the counter is read, and destroying a thread that was not joined
    // would end the process.
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    ArchiveDatabase a(settings);
    EXPECT_EQ(archivedMeasurementCount(a), 50);
    EXPECT_EQ(count(a, QStringLiteral("SELECT COUNT(*) FROM method")), 1);
}

// A QC material's control chart is made of its results in the archive in the order measured,
// each file's newest version only, and judged against the lab's baseline.
TEST_P(Archive, AQcMaterialsChartHoldsItsNewestResultsInTheOrderMeasured) {
    ArchiveDatabase a(settings);
    const double values[] = {1.0, 1.2, 0.8, 1.0, 1.9};
    for (int day = 4; day >= 0; --day) {  // recorded out of order: the chart follows the time measured
        // The day is appended to "2027-01-0", so this works for single-digit days only; day 0
        // becomes 1 January.
        ArchiveEntry e = entry(QStringLiteral("/lab/day%1.qnd").arg(day), QStringLiteral("d"),
                               QStringLiteral("2027-01-0%1").arg(day + 1));
        e.results[2].reportedValue = values[day];
        e.results[2].nominal = 1.0;
        recordMeasurement(a, e);
    }
    // Same path and time as day2 but new data, so it becomes version 2. Its 1.1 takes the place of
    // 0.8 in the chart, which stays at 5 points although 6 entries are stored.
    ArchiveEntry again =
        entry(QStringLiteral("/lab/day2.qnd"), QStringLiteral("new data"), QStringLiteral("2027-01-03"));
    again.results[2].reportedValue = 1.1;
    recordMeasurement(a, again);

    QcChartSettings lab;
    lab.setBaseline = QcBaseline{1.0, 0.2};
    const QcChart chart = archivedQcChart(a, QStringLiteral("QC low"), lab);
    EXPECT_EQ(chart.unit, QStringLiteral("mg/L"));
    EXPECT_EQ(chart.nominal, 1.0);
    ASSERT_EQ(chart.points.size(), 5u);
    EXPECT_EQ(chart.points[0].label, QStringLiteral("/lab/day0.qnd"));
    EXPECT_EQ(chart.points[2].label, QStringLiteral("/lab/day2.qnd (version 2)"));
    EXPECT_DOUBLE_EQ(chart.points[2].value, 1.1);
    EXPECT_EQ(chart.points[0].measuredAt,
              QDateTime::fromString(QStringLiteral("2027-01-01T09:30:00+01:00"), Qt::ISODate));
    // 1.9 lies 0.9 above the baseline's 1.0, which is 4.5 times its 0.2, so it breaks both the
    // two-fold and the three-fold limit. The 1.0 of the day before sits exactly on the baseline
    // and breaks nothing.
    EXPECT_EQ(chart.points[4].brokenText(), QStringLiteral("1-2s, 1-3s"));
    EXPECT_TRUE(chart.points[3].broken.empty());
    // First and last day are both included, and a material without results gives an empty chart
    // rather than an error.
    EXPECT_EQ(archivedQcChart(a, QStringLiteral("QC low"), lab, QDate(2027, 1, 2), QDate(2027, 1, 3)).points.size(),
              2u);
    EXPECT_TRUE(archivedQcChart(a, QStringLiteral("QC high"), lab).points.empty());
}

// An ion-selective electrode's calibrations over time per method and rig: the slope per charge
// as the acceptance limits take it, and a warning where a calibration left them.
TEST_P(Archive, AnElectrodesCalibrationsFormItsTrendWithAWarningWhereTheyLeftTheLimits) {
    ArchiveDatabase a(settings);
    // Records one calibration; `day` sets both the path and the date and must be a single digit.
    // The reason depends on the first letter of `status`: one that does not start with p gets
    // "slope low".
    auto calibrated = [&](int day, const QString& rig, double slope, const char* status) {
        ArchiveEntry e = entry(QStringLiteral("/lab/cal%1.qnd").arg(day), QStringLiteral("d"),
                               QStringLiteral("2027-01-0%1").arg(day));
        e.rig = rig;
        e.method = QJsonObject{{QStringLiteral("name"), QStringLiteral("Nitrate")}, {QStringLiteral("Charge"), -1}};
        e.methodDigest = methodDigest(e.method);
        auto coefficient = [](double v) { return QJsonObject{{QStringLiteral("value"), v}}; };
        e.calibration = QJsonObject{
            {QStringLiteral("model"), QStringLiteral("Nernstian")},
            {QStringLiteral("valid"), true},
            {QStringLiteral("coefficients"), QJsonObject{{QStringLiteral("slope"), coefficient(slope)},
                                                         {QStringLiteral("intercept"), coefficient(0.2)}}},
            {QStringLiteral("r_squared"), 0.999},
            {QStringLiteral("acceptance"),
             QJsonObject{
                 {QStringLiteral("status"), QString::fromUtf8(status)},
                 {QStringLiteral("reasons"), QJsonArray{QString::fromUtf8(*status == 'p' ? "" : "slope low")}}}}};
        e.limits = QJsonObject{{QStringLiteral("available"), true}, {QStringLiteral("lod"), 0.01}};
        recordMeasurement(a, e);
    };
    // Recorded out of order and with another rig in between, so the trend has to sort by time and
    // pick by rig.
    calibrated(3, QStringLiteral("rig A"), -0.054, "fail");
    calibrated(1, QStringLiteral("rig A"), -0.059, "pass");
    calibrated(2, QStringLiteral("rig B"), -0.058, "pass");
    const auto trend = archivedCalibrationTrend(a, QStringLiteral("Nitrate"), QStringLiteral("rig A"));
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[0].label, QStringLiteral("/lab/cal1.qnd"));
    // With a charge of -1 the stored slope of -0.059 comes out as a positive 59, and -0.054 as 54.
    EXPECT_DOUBLE_EQ(*trend[0].slopePerCharge, 59);
    EXPECT_TRUE(trend[0].accepted);
    EXPECT_DOUBLE_EQ(*trend[1].slopePerCharge, 54);
    EXPECT_FALSE(trend[1].accepted);
    // Without a rig the calibrations of both rigs count, and a null method name does not filter
    // either.
    EXPECT_EQ(archivedCalibrationTrend(a, QStringLiteral("Nitrate")).size(), 3u);
    EXPECT_EQ(archivedCalibrationTrend(a, QString()).size(), 3u);
    EXPECT_TRUE(archivedCalibrationTrend(a, QStringLiteral("Nitrite")).empty());
    // The first line is the heading, so the trend's entries start at index 1.
    const QStringList lines = QString::fromUtf8(calibrationTrendCsv(trend)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[1],
              QStringLiteral("2027-01-01T09:30:00.000+01:00,/lab/cal1.qnd,rig A,Nitrate,Nernstian,-0.059,59,0.2,"
                             "0.999,0.01,pass,,"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",fail,slope low,warning"))) << lines[2].toStdString();
}

// The empty first argument leaves the test names without a prefix. The function at the end
// supplies the suffix, which GoogleTest requires to be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(, Archive,
                         ::testing::Values(ArchiveSettings::Driver::SQLite, ArchiveSettings::Driver::PostgreSQL),
                         [](const auto& info) {
                             return info.param == ArchiveSettings::Driver::SQLite ? std::string("SQLite")
                                                                                  : std::string("PostgreSQL");
                         });

// The settings name the archive without a secret: a password there is refused, not used.
TEST(ArchiveSettings, AreReadWithoutAPasswordAndAnUnreachableArchiveIsNamed) {
    test::ScopedSettingsFolder folder;
    folder.writeFile(QStringLiteral("lab.ini"),
                     "[Archive]\r\nDriver=PostgreSQL\r\nHost=/nonexistent/socket\r\nDatabase=lab\r\nUser=ann\r\n"
                     "Password=secret\r\n");
    const ArchiveSettings s = readArchiveSettings(IniFile(folder.file(QStringLiteral("lab.ini"))));
    EXPECT_EQ(s.driver, ArchiveSettings::Driver::PostgreSQL);
    EXPECT_TRUE(s.passwordRefused);
    EXPECT_EQ(s.database, QStringLiteral("lab"));
    // A socket path that does not exist makes opening fail without any server. The message has to
    // name user, host and database, but must not contain the password from the file.
    try {
        ArchiveDatabase a(s);
        FAIL() << "an archive on a socket that is not there was opened";
    } catch (const ArchiveError& e) {
        EXPECT_TRUE(
            e.text().startsWith(QStringLiteral("PostgreSQL archive ann@/nonexistent/socket/lab cannot be opened")))
            << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(QStringLiteral("secret")));
    }
    // Without settings the archive is an SQLite file in the user's data folder.
    const ArchiveSettings none = readArchiveSettings(IniFile(folder.file(QStringLiteral("none.ini"))));
    EXPECT_EQ(none.driver, ArchiveSettings::Driver::SQLite);
    EXPECT_TRUE(archiveFilePath(none).startsWith(folder.path())) << archiveFilePath(none).toStdString();
}

}  // namespace

namespace {

// A lost archive never stops the work: what could not be written waits in a queue and goes in,
// oldest first, at the next recording that reaches the archive.
TEST(ArchiveRecorder, AnUnreachableArchiveQueuesTheFileAndTheNextRecordingWritesIt) {
    test::ScopedSettingsFolder folder;
    // Two copies of the same data under different paths, which the archive counts as two
    // measurements.
    for (const char* name : {"mon.qnd", "tue.qnd"})
        QFile::copy(test::dataFile(QStringLiteral("cli_plain.qnd")), folder.file(QString::fromLatin1(name)));
    const QString ini = folder.file(QStringLiteral("lab.ini"));
    folder.writeFile(QStringLiteral("lab.ini"), "[Archive]\r\nDriver=postgresql\r\nHost=/nonexistent/socket\r\n");
    {
        // The recorder is gone at the end of this block while the queue remains, so a different
        // recorder has to pick up the waiting file.
        ArchiveRecorder recorder(ini);
        ASSERT_TRUE(recorder.enabled());
        const ArchiveRecorder::Outcome o = recorder.recordFile(folder.file(QStringLiteral("mon.qnd")));
        EXPECT_FALSE(o.recorded);
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("The archive cannot be reached"))) << o.message.toStdString();
        EXPECT_TRUE(o.message.contains(QStringLiteral("mon.qnd waits to be recorded; 1 file waiting")));
        EXPECT_EQ(ArchiveRecorder::queued(), QStringList{folder.file(QStringLiteral("mon.qnd"))});
    }
    // Rewrites the same ini file, so `ini` now leads to an archive that can be opened; the
    // recorder created next reads the new settings.
    folder.writeFile(QStringLiteral("lab.ini"), "[Archive]\r\nDriver=sqlite\r\nFile=" +
                                                    folder.file(QStringLiteral("archive.sqlite")).toUtf8() + "\r\n");
    // Recording tue.qnd also writes the waiting mon.qnd, which is why the queue is empty and the
    // archive holds 2. Success is silent: the message is empty.
    const ArchiveRecorder::Outcome o = ArchiveRecorder(ini).recordFile(folder.file(QStringLiteral("tue.qnd")));
    EXPECT_TRUE(o.recorded);
    EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    EXPECT_TRUE(ArchiveRecorder::queued().isEmpty());
    // Only the file is set here; the driver is left at its default, SQLite.
    ArchiveSettings s;
    s.file = folder.file(QStringLiteral("archive.sqlite"));
    ArchiveDatabase a(s);
    EXPECT_EQ(archivedMeasurementCount(a), 2);

    // Without [Archive] set up, nothing records by itself.
    folder.writeFile(QStringLiteral("lab.ini"), "[Setup]\r\n");
    // Reading settings without this section still yields an SQLite archive, but the recorder stays
    // off until the section exists.
    EXPECT_FALSE(ArchiveRecorder(ini).enabled());
}

}  // namespace
