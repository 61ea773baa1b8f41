/*
 * Table-driven checks of the two functions that turn a firmware check's answer into a
 * FirmwareNoticeStep: one for the HTTP answer, which compares two version strings, and one for the
 * FTP answer, which goes by an integer code. Qt Test runs each test slot once per row of the slot
 * with the same name plus _data. A row lists the inputs first and then the expected step, so both
 * slots just fetch, call and compare. No state is shared between rows.
 */
#include "app/firmwarenotice.h"

#include <QtTest>

// QVariant-style storage needs the enum known to the meta-type system; without this, addColumn and
// QFETCH don't compile for Picture.
Q_DECLARE_METATYPE(FirmwareNoticeStep::Picture)

class tst_FirmwareNotice : public QObject
{
    Q_OBJECT
private slots:
    void http_data()
    {
        // Row values are streamed in the order the columns are added, and QFETCH finds them by
        // name and type, so a changed column must be changed in all three places.
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("openAtOnce");
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<FirmwareNoticeStep::Picture>("picture");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("latestText");
        QTest::newRow("automatic check, same version: plain picture, no dialog")
            << true << false << "V1" << "V1" << FirmwareNoticeStep::PlainPicture << false << false << 0;
        QTest::newRow("automatic check, new firmware: only the picture changes")
            << true << false << "V1" << "V2" << FirmwareNoticeStep::PendingPicture << true << false << 0;
        // Differs from the row above only in openAtOnce, which turns open from false to true while
        // picture and store stay the same.
        QTest::newRow("automatic check, new firmware, brand that opens at once")
            << true << true << "V1" << "V2" << FirmwareNoticeStep::PendingPicture << true << true << 0;
        QTest::newRow("asked by the user, same version: latest-version page")
            << false << false << "V1" << "V1" << FirmwareNoticeStep::PlainPicture << false << true << 569;
        // With pending false, V1 against V2 still expects the plain picture and nothing stored;
        // the dialog alone carries the news, with text id 0 instead of 569.
        QTest::newRow("asked by the user, new firmware: new-version page")
            << false << false << "V1" << "V2" << FirmwareNoticeStep::PlainPicture << false << true << 0;
        QTest::newRow("missing keys read as equal versions")
            << false << false << "" << "" << FirmwareNoticeStep::PlainPicture << false << true << 569;
    }
    void http()
    {
        QFETCH(bool, pending);
        QFETCH(bool, openAtOnce);
        QFETCH(QString, oldVersion);
        QFETCH(QString, newVersion);
        QFETCH(FirmwareNoticeStep::Picture, picture);
        QFETCH(bool, store);
        QFETCH(bool, open);
        QFETCH(int, latestText);
        const FirmwareNoticeStep step = firmwareHttpAnswerStep(pending, openAtOnce, oldVersion, newVersion);
        QCOMPARE(step.picture, picture);
        QCOMPARE(step.storeNotice, store);
        QCOMPARE(step.openDialog, open);
        // The dialog fields are compared only when a dialog is expected, so latestText in the
        // other rows has no effect.
        if (open) {
            QCOMPARE(step.dialogMode, 0);
            QCOMPARE(step.latestTextId, latestText);
        }
    }

    void ftp_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("openAtOnce");
        QTest::addColumn<int>("code");
        QTest::addColumn<FirmwareNoticeStep::Picture>("picture");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("latestText");
        QTest::newRow("automatic check, new file: pending picture, kept")
            << true << false << 1 << FirmwareNoticeStep::PendingPicture << true << false << 0 << 0;
        QTest::newRow("asked, new file: FTP notice") << false << false << 1 << FirmwareNoticeStep::PlainPicture
                                                     << false << true << 1 << 0;
        QTest::newRow("asked, no new file: latest-version page")
            << false << false << 0 << FirmwareNoticeStep::KeepPicture << false << true << 0 << 549;
        // Code -1 must give the same step as 0: only 1 among the tested codes means a new file.
        QTest::newRow("asked, another message counts as no new file")
            << false << false << -1 << FirmwareNoticeStep::KeepPicture << false << true << 0 << 549;
        QTest::newRow("automatic check, no new file: nothing")
            << true << false << 0 << FirmwareNoticeStep::KeepPicture << false << false << 0 << 0;
    }
    void ftp()
    {
        QFETCH(bool, pending);
        QFETCH(bool, openAtOnce);
        QFETCH(int, code);
        QFETCH(FirmwareNoticeStep::Picture, picture);
        QFETCH(bool, store);
        QFETCH(bool, open);
        QFETCH(int, mode);
        QFETCH(int, latestText);
        const FirmwareNoticeStep step = firmwareFtpAnswerStep(pending, openAtOnce, code);
        QCOMPARE(step.picture, picture);
        QCOMPARE(step.storeNotice, store);
        QCOMPARE(step.openDialog, open);
        // Unlike the HTTP slot, the mode comes from the row: 1 for the notice, 0 for the
        // latest-version page.
        if (open) {
            QCOMPARE(step.dialogMode, mode);
            QCOMPARE(step.latestTextId, latestText);
        }
    }
};

// The generated main() creates no application object, so slots here can't rely on one.
QTEST_APPLESS_MAIN(tst_FirmwareNotice)
#include "tst_firmwarenotice.moc"
