// The space of a record disk is the space of the volume that holds the path,
// in whole MiB; a failed query changes nothing.
#include "localrecord/recording/ktlocaldiskinfo.h"

#include <zelvoos/diskvolumes.h>

#include <QTemporaryDir>
#include <QtTest>

class tst_KTLocalDiskInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void space_data();
    void space();
    void measuredFolder();

private:
    QTemporaryDir m_dir;
};

void tst_KTLocalDiskInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    zos::DiskVolume big;
    big.root = m_dir.filePath(QStringLiteral("big"));
    big.fakeTotalMiB = 953869;
    big.fakeFreeMiB = 400000;
    zos::DiskVolume full;
    full.root = m_dir.filePath(QStringLiteral("big/full"));
    full.fakeTotalMiB = 1000;
    full.fakeFreeMiB = 0;
    zos::setVolumeOverride({big, full});
}

void tst_KTLocalDiskInfo::cleanupTestCase()
{
    zos::clearVolumeOverride();
}

void tst_KTLocalDiskInfo::space_data()
{
    QTest::addColumn<QString>("path"); // below the test folder
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("free");

    QTest::newRow("record folder of a volume") << "big/localRecordFile/" << true << quint64(953869) << quint64(400000);
    QTest::newRow("the volume root") << "big" << true << quint64(953869) << quint64(400000);
    QTest::newRow("a volume inside another") << "big/full/localRecordFile/20240305/x.rf" << true << quint64(1000)
                                             << quint64(0);
    QTest::newRow("a name that only starts like a volume") << "big/fuller/x" << true << quint64(953869)
                                                           << quint64(400000);
}

void tst_KTLocalDiskInfo::space()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(quint64, total);
    QFETCH(quint64, free);
    KTLocalDiskInfo *info = KTLocalDiskInfo::instance();
    QCOMPARE(KTLocalDiskInfo::instance(), info);
    quint64 gotTotal = 7;
    quint64 gotFree = 7;
    QCOMPARE(info->diskSpaceMB(m_dir.filePath(path), gotTotal, gotFree), ok);
    QCOMPARE(gotTotal, total);
    QCOMPARE(gotFree, free);
    QCOMPARE(info->freeSpaceMB(m_dir.filePath(path)), free);
}

void tst_KTLocalDiskInfo::measuredFolder()
{
    // Outside the fake volumes the folder's own file system answers.
    KTLocalDiskInfo *info = KTLocalDiskInfo::instance();
    quint64 total = 0;
    quint64 free = 0;
    QVERIFY(info->diskSpaceMB(m_dir.path(), total, free));
    QVERIFY(total >= free);
    QVERIFY(free > 0);

    // A failed query: 0 free, false, outputs untouched.
    quint64 untouchedTotal = 5;
    quint64 untouchedFree = 6;
    QVERIFY(!info->diskSpaceMB(QString(), untouchedTotal, untouchedFree));
    QCOMPARE(untouchedTotal, quint64(5));
    QCOMPARE(untouchedFree, quint64(6));
    QCOMPARE(info->freeSpaceMB(QString()), quint64(0));
}

QTEST_GUILESS_MAIN(tst_KTLocalDiskInfo)
#include "tst_ktlocaldiskinfo.moc"
