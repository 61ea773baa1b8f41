// Many logins and previews started and stopped from several threads: no
// status, alarm or frame callback may run once the stop has returned.
#include "ktnetstress.h"
#include "support/testtimescale.h"

#include "support/devsimprocess.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Each test starts a devsim of its own and puts its cycles between KTNetInit and KTNetRelease. The
// cycles run inside ktnetstress, which hands back counts; the checks here compare those with what
// the arguments ask for.
class tst_KtNetStress : public QObject
{
    Q_OBJECT
private slots:
    void noCallbackAfterStop_data();
    void noCallbackAfterStop();
    void noPreviewCallbackAfterStop();
    void parameterPagesAcrossStops();
};

void tst_KtNetStress::noCallbackAfterStop_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("cycles");
    // 1 x 60 = 60 cycles with no other thread in the way, against 8 x 15 = 120 cycles that
    // overlap.
    QTest::newRow("one thread, many cycles") << 1 << 60;
    QTest::newRow("eight threads at once") << 8 << 15;
}

void tst_KtNetStress::noCallbackAfterStop()
{
    QFETCH(int, threads);
    QFETCH(int, cycles);
    DevsimProcess devsim;
    // 64 connections is far above the eight threads, which leaves room for links still closing
    // from earlier cycles.
    const QJsonObject recorder{{"id", "nvr"},
                              {"class", "nvr"},
                              {"channels", 8},
                              {"max_connections", 64},
                              {"users", QJsonArray{DevsimProcess::user("admin", "Stress2024!")}}};
    QVERIFY2(devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(devsim.errorText()));
    KTNetInit();

    const ktnetstress::Outcome outcome =
        ktnetstress::runStartStopCycles(devsim.devicePort("nvr"), "admin", "Stress2024!", threads, cycles);
    QCOMPARE(outcome.refusedStarts, 0);
    // The cycles argument counts per thread, so the second row must report 120.
    QCOMPARE(outcome.cycles, threads * cycles);
    QCOMPARE(outcome.lateCalls, 0);
    // A third of the cycles wait for their login, so logins did happen.
    QVERIFY(outcome.logins >= outcome.cycles / 3);
    // and device messages were delivered to them, until their stop.
    QVERIFY(outcome.messages > 0);
    // Every stop also ended the device's side of the login.
    QTRY_COMPARE_WITH_TIMEOUT(devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              TestTimeScale::ms(60000));
    // The release comes last, after the device has counted down to 0 logins, so it is the stops
    // that must have ended them and not the release.
    KTNetRelease();
}

void tst_KtNetStress::noPreviewCallbackAfterStop()
{
    // Declared before the process object and so destroyed after it: the folder outlives the
    // DevsimProcess that is pointed at it.
    QTemporaryDir cache;
    DevsimProcess devsim;
    // An empty cache folder keeps this run apart from video that other runs have already coded.
    devsim.setExtraArguments({QStringLiteral("--media-cache"), cache.path()});
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2},
        {"preview_limit", 64}};
    const QJsonObject recorder{{"id", "nvr"},
                              {"class", "nvr"},
                              {"channels", 4},
                              {"max_connections", 64},
                              {"media", media},
                              {"http_port", -1},
                              {"users", QJsonArray{DevsimProcess::user("admin", "Stress2024!")}}};
    QVERIFY2(devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(devsim.errorText()));
    KTNetInit();

    const ktnetstress::PreviewOutcome outcome =
        ktnetstress::runPreviewCycles(devsim.devicePort("nvr"), "admin", "Stress2024!", 4, 4, 8);
    QCOMPARE(outcome.refusedStarts, 0);
    // 32 cycles in all, so the frame check below asks for at least 8 of them to have seen a
    // picture.
    QCOMPARE(outcome.cycles, 4 * 8);
    QCOMPARE(outcome.lateCalls, 0);
    // A third of the cycles wait for their first frame.
    QVERIFY(outcome.withFrames >= outcome.cycles / 4);
    // Every stop also ended the device's side of the stream.
    QTRY_COMPARE_WITH_TIMEOUT(devsim.mediaSessions("nvr"), 0, TestTimeScale::ms(60000));
    KTNetRelease();
}

void tst_KtNetStress::parameterPagesAcrossStops()
{
    DevsimProcess devsim;
    const QJsonObject recorder{{"id", "nvr"},
                              {"class", "nvr"},
                              {"channels", 4},
                              {"max_connections", 64},
                              {"http_port", -1},
                              {"users", QJsonArray{DevsimProcess::user("admin", "Stress2024!")}}};
    QVERIFY2(devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(devsim.errorText()));
    KTNetInit();
    // Four times nine makes 36 queries, and the totals for answers, sets and JSON sets are all
    // tied to that number, so a single lost one shows.
    const ktnetstress::ParamOutcome outcome =
        ktnetstress::runParamCycles(devsim.devicePort("nvr"), "admin", "Stress2024!", 4, 9);
    QCOMPARE(outcome.queries, 4 * 9);
    QCOMPARE(outcome.answeredQueries, outcome.queries);
    QCOMPARE(outcome.sets, outcome.queries);
    QCOMPARE(outcome.foreignThreadRecords, 0);
    QCOMPARE(outcome.startedJsonSets, outcome.queries);
    // Checked apart from the totals, which a completion that ran twice need not disturb.
    QCOMPARE(outcome.doubleCompletions, 0);
    QCOMPARE(outcome.lateCompletions, 0);
    QTRY_COMPARE_WITH_TIMEOUT(devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              TestTimeScale::ms(60000));
    KTNetRelease();
}

QTEST_GUILESS_MAIN(tst_KtNetStress)
#include "tst_ktnetstress.moc"
