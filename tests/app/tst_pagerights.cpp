#include "app/pagerights.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"

#include <QtTest>

// Which pages an account may open: the one check that every way of opening a
// page goes through.
class tst_PageRights : public QObject
{
    Q_OBJECT

private:
    static void clearRights(KTUser &user)
    {
        user.Type = 1;
        user.LogOP = user.EmapOP = user.DeviceOP = user.AlarmConfig = user.AISearchOP = false;
        user.DataAnalyzeOP = user.TopologyOP = user.AttendanceOP = user.AISceneOP = false;
        user.AIConfigOP = false;
    }

private slots:
    void pagesWithoutRight_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("opens");
        QTest::newRow("live view") << 0 << true;
        QTest::newRow("remote playback") << 1 << true;
        QTest::newRow("local playback") << 2 << true;
        QTest::newRow("log needs the log right") << 3 << false;
        QTest::newRow("file management") << 4 << true;
        QTest::newRow("device management needs the device right") << 6 << false;
        QTest::newRow("alarm configuration needs its right") << 7 << false;
        QTest::newRow("view tour") << 8 << true;
        QTest::newRow("accounts") << 9 << true;
        QTest::newRow("local recording") << 10 << true;
        QTest::newRow("system configuration") << 11 << true;
        QTest::newRow("e-map needs the e-map right") << 13 << false;
        QTest::newRow("AI search") << 15 << false;
        QTest::newRow("attendance") << 16 << false;
        QTest::newRow("AI configuration") << 18 << false;
        QTest::newRow("data analysis") << 19 << false;
        QTest::newRow("occupancy") << 20 << false;
        QTest::newRow("topology") << 21 << false;
    }
    void pagesWithoutRight()
    {
        QFETCH(int, page);
        QFETCH(bool, opens);
        KTUser user;
        clearRights(user);
        KTCurUserRight rights(&user);
        QCOMPARE(canOpenPage(page, &rights), opens);
    }

    void administratorOpensEverything()
    {
        KTUser user;
        clearRights(user);
        user.Type = 0;
        KTCurUserRight rights(&user);
        for (int page = 0; page <= 21; ++page)
            QVERIFY2(canOpenPage(page, &rights), qPrintable(QString::number(page)));
    }

    void grantedRightOpensItsPage()
    {
        KTUser user;
        clearRights(user);
        user.LogOP = true;
        KTCurUserRight rights(&user);
        QVERIFY(canOpenPage(3, &rights));
        QVERIFY(!canOpenPage(6, &rights));
    }

    void withoutRightsObjectOnlyFreePagesOpen()
    {
        QVERIFY(canOpenPage(0, nullptr));
        QVERIFY(!canOpenPage(6, nullptr));
    }
};

QTEST_APPLESS_MAIN(tst_PageRights)
#include "tst_pagerights.moc"
