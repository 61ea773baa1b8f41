// The record disk list: which volumes are offered for recording, what the
// user's choice in the settings turns into, the reserve editor's limits and
// what Save makes of the checked rows.
#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "storage/localconfig.h"

#include <zelvoos/diskvolumes.h>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace tstrecdiskmodel {

// One fake volume for useVolumes(). The total and the free size are separate because offering a
// volume depends on its total, while the reserve is limited by what is free.
struct Volume
{
    QString name;   // folder below the test's volumes; "/" for the system volume
    QString fsType;
    qint64 totalMiB;
    qint64 freeMiB;
};

// One entry of the stored list. Status 2 is the disk in use, 1 checked, 0 unchecked. The reserve
// is kept as MiB and as the text shown to the user, and a case has to give both.
struct StoredDisk
{
    QString volume; // folder below the test's volumes
    int status;
    qint64 reservedMiB;
    QString retainSize;
};

} // namespace tstrecdiskmodel

// Needed so that addColumn() and QFETCH can carry these lists in a QVariant. The macro has to
// stand outside any namespace, after the complete types and before their first use.
Q_DECLARE_METATYPE(QList<tstrecdiskmodel::Volume>)
Q_DECLARE_METATYPE(QList<tstrecdiskmodel::StoredDisk>)

class tst_KtLocalRecDiskModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // There is no init(): a case sets its volumes and stored disks itself and then calls reload().
    // Until then the model still shows the rows of the case before.
    void cleanup();
    void offeredVolumes_data();
    void offeredVolumes();
    void storedOrderKeptPastAMissingVolume();
    void reserveEditor_data();
    void reserveEditor();
    void saveMakesTheUpperCheckedRowTheDiskInUse_data();
    void saveMakesTheUpperCheckedRowTheDiskInUse();
    void settingsRoundTrip();
    void headerCheckFollowsTheRows();
    void freeSizesReachTheRowsLater();

private:
    QString root(const QString &name) const;
    // Ends in a slash, as the paths in column 2 and in the settings do; the cases compare them as
    // text.
    QString recordFolder(const QString &name) const { return root(name) + QStringLiteral("/localRecordFile/"); }
    void useVolumes(const QList<tstrecdiskmodel::Volume> &volumes);
    // Writes the settings only; a case has to call reload() afterwards for the model to take them
    // up.
    void storeDisks(const QList<tstrecdiskmodel::StoredDisk> &disks);
    QStringList rowPaths() const;

    QTemporaryDir m_dir;
    // The process-wide instance, shared by the cases and not owned here.
    ktLocalRecDiskModel *m_model = nullptr;
};

QString tst_KtLocalRecDiskModel::root(const QString &name) const
{
    // The system volume has to keep its real root, "/", to be recognised as the system disk; other
    // names become folders below the temporary directory.
    return name == QLatin1String("/") ? name : m_dir.filePath(QStringLiteral("volumes/") + name);
}

void tst_KtLocalRecDiskModel::useVolumes(const QList<tstrecdiskmodel::Volume> &volumes)
{
    QList<zos::DiskVolume> list;
    for (const tstrecdiskmodel::Volume &volume : volumes) {
        zos::DiskVolume disk;
        disk.root = root(volume.name);
        // The folder must exist on disk even though the volume's sizes are made up. For "/" this
        // does nothing.
        QDir().mkpath(disk.root);
        disk.fsType = volume.fsType;
        disk.fakeTotalMiB = volume.totalMiB;
        disk.fakeFreeMiB = volume.freeMiB;
        list.append(disk);
    }
    // Replaces the whole set, so volumes of an earlier call are gone; an empty list means no
    // volumes.
    zos::setVolumeOverride(list);
}

void tst_KtLocalRecDiskModel::storeDisks(const QList<tstrecdiskmodel::StoredDisk> &disks)
{
    QSettings *settings = getUserSettings();
    // Also removes the array's size and curSavePathInfoIndex, which lie in the same group, so the
    // new list starts from nothing.
    settings->remove(QStringLiteral("LocalRecordSaveMng"));
    settings->beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < disks.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("Filepath"), recordFolder(disks.at(i).volume));
        settings->setValue(QStringLiteral("status"), disks.at(i).status);
        settings->setValue(QStringLiteral("reservedSize"), disks.at(i).reservedMiB);
        settings->setValue(QStringLiteral("retainSize"), disks.at(i).retainSize);
    }
    settings->endArray();
}

QStringList tst_KtLocalRecDiskModel::rowPaths() const
{
    QStringList paths;
    // Column 2 holds the record folder. Reading it through the model gives the paths in the order
    // the user sees.
    for (int row = 0; row < m_model->rowCount(); ++row)
        paths << m_model->index(row, 2).data().toString();
    return paths;
}

void tst_KtLocalRecDiskModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    // The refusal of a bad reserve is built from a language text, which reserveEditor() compares
    // with the same table, so the texts are loaded first.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    deviceLoginMode = 0;
    // Media folders on no listed volume: the table never shows them anyway.
    useVolumes({});
    m_model = ktLocalRecDiskModel::instance();
}

void tst_KtLocalRecDiskModel::cleanup()
{
    // Without this a stored list would turn up in the next case, and those that count on "found"
    // volumes, such as reserveEditor(), would start from stored ones.
    getUserSettings()->remove(QStringLiteral("LocalRecordSaveMng"));
    zos::clearVolumeOverride();
}

void tst_KtLocalRecDiskModel::offeredVolumes_data()
{
    using tstrecdiskmodel::StoredDisk;
    using tstrecdiskmodel::Volume;
    QTest::addColumn<QList<Volume>>("volumes");
    QTest::addColumn<QList<StoredDisk>>("stored");
    QTest::addColumn<QStringList>("offered"); // volume names, in table order

    // With nothing stored the order of the volume list decides, and ext4 and xfs are both
    // accepted.
    QTest::newRow("found volumes, in volume order")
        << QList<Volume>{{"a", "ext4", 50000, 20000}, {"b", "xfs", 50000, 20000}} << QList<StoredDisk>{}
        << QStringList{"a", "b"};
    // The missing disk was the one in use (status 2); even so it gets no row, and the volume that
    // is present is offered.
    QTest::newRow("a stored disk whose volume is gone is dropped")
        << QList<Volume>{{"b", "ext4", 50000, 20000}} << QList<StoredDisk>{{"gone", 2, 3072, "3"}}
        << QStringList{"b"};
    QTest::newRow("a RAM disk is never offered")
        << QList<Volume>{{"a", "ext4", 50000, 20000}, {"ram", "tmpfs", 50000, 20000}} << QList<StoredDisk>{}
        << QStringList{"a"};
    QTest::newRow("an optical disc is never offered")
        << QList<Volume>{{"a", "ext4", 50000, 20000}, {"dvd", "iso9660", 4000, 0}} << QList<StoredDisk>{}
        << QStringList{"a"};
    // The total size decides, not the free one: both volumes have 90 MiB free, but 99 in total is
    // refused and 100 accepted.
    QTest::newRow("below 100 MiB is never offered, 100 MiB is")
        << QList<Volume>{{"small", "vfat", 99, 90}, {"just", "vfat", 100, 90}} << QList<StoredDisk>{}
        << QStringList{"just"};
    // Volume b moves ahead of a because it is stored, and it is not listed a second time as a
    // found volume.
    QTest::newRow("stored disks first, found volumes after")
        << QList<Volume>{{"a", "ext4", 50000, 20000}, {"b", "ext4", 50000, 20000}}
        << QList<StoredDisk>{{"b", 1, 3072, "3"}} << QStringList{"b", "a"};
}

void tst_KtLocalRecDiskModel::offeredVolumes()
{
    QFETCH(QList<tstrecdiskmodel::Volume>, volumes);
    QFETCH(QList<tstrecdiskmodel::StoredDisk>, stored);
    QFETCH(QStringList, offered);
    useVolumes(volumes);
    storeDisks(stored);
    // Comes after both the volumes and the stored list are in place, since the rows are built from
    // the two together.
    m_model->reload();

    QStringList expected;
    for (const QString &name : offered)
        expected << recordFolder(name);
    QCOMPARE(rowPaths(), expected);
    // The media folders trail the list and never become rows.
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    // The four media folders follow the record disks with status 3. With two volumes offered,
    // disks has 6 entries and those at 2 to 5 are media folders, so an index below rowCount()
    // means the same disk in both lists.
    QCOMPARE(m_model->disks.size(), offered.size() + 4);
    for (int i = offered.size(); i < m_model->disks.size(); ++i)
        QCOMPARE(m_model->disks.at(i).status, 3);
}

void tst_KtLocalRecDiskModel::storedOrderKeptPastAMissingVolume()
{
    useVolumes({{"a", "ext4", 50000, 20000}, {"b", "ext4", 50000, 20000}});
    // Once "gone" is dropped, the stored entries 1 and 2 become rows 0 and 1. Status and reserve
    // must move along with their paths; reading them by the old index would give a the values of
    // "gone".
    storeDisks({{"gone", 1, 3072, "3"}, {"a", 0, 4096, "4.000"}, {"b", 2, 3072, "3"}});
    m_model->reload();

    QCOMPARE(rowPaths(), (QStringList{recordFolder("a"), recordFolder("b")}));
    // Row i is disk i: the disk in use is the second row, the first one is off.
    QCOMPARE(m_model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Column 6 is the reserve in GiB: a shows its own 4.000 and not the 3 of the dropped entry.
    QCOMPARE(m_model->index(0, 6).data().toString(), QStringLiteral("4.000"));
    QCOMPARE(m_model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m_model->rows.at(1).inUse, 1);
    QCOMPARE(m_model->currentPath(), recordFolder("b"));
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    // The model and the disk check must name the same folder, or recording would go to a disk that
    // the table doesn't show as in use.
    QCOMPARE(ktLocalDiskMng::instance()->currentRecordPath(), recordFolder("b"));
}

void tst_KtLocalRecDiskModel::reserveEditor_data()
{
    QTest::addColumn<bool>("systemDisk");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");    // column 6 afterwards: a refused entry stays as typed
    QTest::addColumn<qint64>("reservedMiB");
    QTest::addColumn<QString>("refusal");  // what Save then says, empty when it may save

    // The disk has 10 GiB free and a reserve of 3 GiB before the edit.
    const QString systemRange = QStringLiteral("from 3 to 10.000");
    // The two ranges differ in the lower end: the system disk has to keep 3 GiB, another disk may
    // go down to 0. The upper end is the free space, 10240 / 1024 = 10.000.
    const QString otherRange = QStringLiteral("from 0 to 10.000");
    QTest::newRow("3 on the system disk") << true << "3" << true << "3.000" << qint64(3072) << QString();
    // Below the minimum of 3 for the system disk; the same entry is accepted on another disk two
    // rows down.
    QTest::newRow("2.5 on the system disk") << true << "2.5" << false << "2.5" << qint64(3072) << systemRange;
    QTest::newRow("0 on another disk") << false << "0" << true << "0.000" << qint64(0) << QString();
    // 2.5 x 1024 = 2560 MiB, shown with three decimals.
    QTest::newRow("2.5 on another disk") << false << "2.5" << true << "2.500" << qint64(2560) << QString();
    // The upper limit is inclusive: the reserve may equal the free space, while 10.001 in the next
    // row is refused.
    QTest::newRow("all the free space") << false << "10" << true << "10.000" << qint64(10240) << QString();
    QTest::newRow("above the free space") << false << "10.001" << false << "10.001" << qint64(3072) << otherRange;
    QTest::newRow("99999") << false << "99999" << false << "99999" << qint64(3072) << otherRange;
    QTest::newRow("not a number") << false << "three" << false << "three" << qint64(3072) << otherRange;
    QTest::newRow("negative") << false << "-1" << false << "-1" << qint64(3072) << otherRange;
    QTest::newRow("not finite") << false << "inf" << false << "inf" << qint64(3072) << otherRange;
    QTest::newRow("empty") << false << "" << false << "" << qint64(3072) << otherRange;
}

void tst_KtLocalRecDiskModel::reserveEditor()
{
    QFETCH(bool, systemDisk);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QFETCH(qint64, reservedMiB);
    // Nothing is stored at this point, so the volume is a found one and starts with the 3 GiB
    // reserve checked below.
    useVolumes({{systemDisk ? "/" : "a", "ext4", 50000, 10240}});
    m_model->reload();
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->rows.at(0).isSystemDisk, systemDisk);
    QCOMPARE(m_model->index(0, 6).data().toString(), QStringLiteral("3.000"));

    // setData() returns false for a refused entry but still keeps the typed text, so the user can
    // correct it.
    QCOMPARE(m_model->setData(m_model->index(0, 6), text, Qt::EditRole), accepted);
    QCOMPARE(m_model->index(0, 6).data().toString(), shown);
    QCOMPARE(m_model->index(0, 6).data(Qt::EditRole).toString(), shown);
    // After a refusal the number stays at the last good value: typing 99999 shows 99999 while
    // reservedMB is still 3072.
    QCOMPARE(m_model->rows.at(0).reservedMB, reservedMiB);
    // Only column 6 edits the reserve.
    QVERIFY(!m_model->setData(m_model->index(0, 5), QStringLiteral("4"), Qt::EditRole));

    // Save refuses a reserve it could not take, naming the range, and
    // stores nothing: the settings keep the reserve they had.
    QFETCH(QString, refusal);
    // Reads the state that the edit left behind; an empty text means that Save may go ahead, and
    // the accepted rows end here.
    const QString said = m_model->reserveRefusal();
    if (refusal.isEmpty()) {
        QCOMPARE(said, QString());
        return;
    }
    QVERIFY2(said.startsWith(LanguageTable::text(1119) + QStringLiteral(": ")), qPrintable(said));
    QVERIFY2(said.contains(refusal), qPrintable(said));
    QSettings *settings = getUserSettings();
    // The list is removed first, so the count of 0 read below proves that the refused Save wrote
    // no entries.
    settings->remove(QStringLiteral("LocalRecordSaveMng"));
    m_model->SaveDiskChangeState();
    QCOMPARE(settings->beginReadArray(QStringLiteral("LocalRecordSaveMng")), 0);
    // Has to close beginReadArray() before other keys are used, as QSettings would otherwise look
    // them up inside the array.
    settings->endArray();
    QCOMPARE(m_model->rows.at(0).reservedMB, reservedMiB);
    QCOMPARE(m_model->index(0, 6).data().toString(), shown);
    // A reserve the disk takes clears the refusal.
    QVERIFY(m_model->setData(m_model->index(0, 6), QStringLiteral("4"), Qt::EditRole));
    // 4 lies within both ranges, so this holds for the system disk and for the other one.
    QCOMPARE(m_model->reserveRefusal(), QString());
    QCOMPARE(m_model->index(0, 6).data().toString(), QStringLiteral("4.000"));
}

void tst_KtLocalRecDiskModel::saveMakesTheUpperCheckedRowTheDiskInUse_data()
{
    // The numbers are Qt::CheckState values, 0 for unchecked and 2 for checked; they are not the
    // stored statuses of the next column, where 2 means in use.
    QTest::addColumn<QList<int>>("checked");  // check state per row
    QTest::addColumn<QList<int>>("statuses"); // stored status per disk after Save
    QTest::addColumn<QString>("inUse");       // volume name, empty for none

    // Row 0 is unchecked, so b at row 1 is the upper checked row and gets 2; c is checked below it
    // and gets 1.
    QTest::newRow("two checked rows") << QList<int>{0, 2, 2} << QList<int>{0, 2, 1} << "b";
    QTest::newRow("all checked") << QList<int>{2, 2, 2} << QList<int>{2, 1, 1} << "a";
    // With no row checked there is no disk in use, and the current path is empty.
    QTest::newRow("none checked") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << "";
}

void tst_KtLocalRecDiskModel::saveMakesTheUpperCheckedRowTheDiskInUse()
{
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, statuses);
    QFETCH(QString, inUse);
    useVolumes({{"a", "ext4", 50000, 20000}, {"b", "ext4", 50000, 20000}, {"c", "ext4", 50000, 20000}});
    // With just c stored, c comes first and the found volumes a and b follow.
    storeDisks({{"c", 2, 3072, "3"}});
    m_model->reload();
    QCOMPARE(rowPaths(), (QStringList{recordFolder("c"), recordFolder("a"), recordFolder("b")}));
    // Rows in the order a, b, c from here on.
    storeDisks({{"a", 0, 3072, "3"}, {"b", 0, 3072, "3"}, {"c", 0, 3072, "3"}});
    // All three are stored with status 0, so the rows start unchecked and the result depends on
    // the check states set below.
    m_model->reload();
    for (int row = 0; row < checked.size(); ++row)
        QVERIFY(m_model->setData(m_model->index(row, 0), checked.at(row), Qt::CheckStateRole));

    m_model->SaveDiskChangeState();

    // Save switches the disk in use at once; no further reload() is needed.
    QCOMPARE(m_model->currentPath(), inUse.isEmpty() ? QString() : recordFolder(inUse));
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        QCOMPARE(ktLocalDiskMng::instance()->currentRecordPath(), m_model->currentPath());
    }
    QSettings *settings = getUserSettings();
    QCOMPARE(settings->beginReadArray(QStringLiteral("LocalRecordSaveMng")), 3);
    for (int i = 0; i < 3; ++i) {
        settings->setArrayIndex(i);
        QCOMPARE(settings->value(QStringLiteral("status")).toInt(), statuses.at(i));
        // A row's inUse is 1 just for status 2; a checked disk that stands by (status 1) has 0.
        QCOMPARE(m_model->rows.at(i).inUse, statuses.at(i) == 2 ? 1 : 0);
    }
    settings->endArray();
}

void tst_KtLocalRecDiskModel::settingsRoundTrip()
{
    // Volume b has 2000 MiB free, less than the usual 3 GiB reserve. Its reserve becomes 2000 /
    // 1024 = 1.953, within what the disk can give.
    useVolumes({{"a", "ext4", 50000, 20000}, {"b", "ext4", 50000, 2000}});
    m_model->reload();
    QCOMPARE(rowPaths(), (QStringList{recordFolder("a"), recordFolder("b")}));
    // A found volume with little room gets its whole free space as reserve.
    QCOMPARE(m_model->index(1, 6).data().toString(), QStringLiteral("1.953"));
    QVERIFY(m_model->setData(m_model->index(0, 6), QStringLiteral("5.5"), Qt::EditRole));
    QVERIFY(m_model->setData(m_model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    m_model->SaveDiskChangeState();

    QSettings *settings = getUserSettings();
    // The index points into the stored array: 0 is a, the checked row.
    QCOMPARE(settings->value(QStringLiteral("LocalRecordSaveMng/curSavePathInfoIndex")).toInt(), 0);
    // Only record disks are stored, never the media folders.
    QCOMPARE(settings->beginReadArray(QStringLiteral("LocalRecordSaveMng")), 2);
    settings->setArrayIndex(0);
    QCOMPARE(settings->value(QStringLiteral("Filepath")).toString(), recordFolder("a"));
    QCOMPARE(settings->value(QStringLiteral("status")).toInt(), 2);
    // 5.5 x 1024 = 5632 MiB; the text next to it keeps the form shown in the table.
    QCOMPARE(settings->value(QStringLiteral("reservedSize")).toLongLong(), qint64(5632));
    QCOMPARE(settings->value(QStringLiteral("retainSize")).toString(), QStringLiteral("5.500"));
    settings->endArray();

    // Rebuilds the rows from what Save stored, so the values below have gone through the settings
    // and are not left over from the edit.
    m_model->reload();
    QCOMPARE(rowPaths(), (QStringList{recordFolder("a"), recordFolder("b")}));
    QCOMPARE(m_model->index(0, 6).data().toString(), QStringLiteral("5.500"));
    QCOMPARE(m_model->rows.at(0).reservedMB, qint64(5632));
    QCOMPARE(m_model->rows.at(0).inUse, 1);
    QCOMPARE(m_model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The unchecked disk was stored too, with its reserve, so its settings are not lost while it
    // is switched off.
    QCOMPARE(m_model->index(1, 6).data().toString(), QStringLiteral("1.953"));
    // Sizes in GiB with three decimals.
    QCOMPARE(m_model->index(0, 4).data().toString(), QStringLiteral("48.828"));
    // Column 4 is the total, 50000 / 1024 = 48.828, and column 5 the free space, 20000 / 1024 =
    // 19.531.
    QCOMPARE(m_model->index(0, 5).data().toString(), QStringLiteral("19.531"));
    // Column 1 numbers the rows from 1, whereas the model's own row index starts at 0.
    QCOMPARE(m_model->index(0, 1).data().toInt(), 1);
    QCOMPARE(m_model->index(1, 1).data().toInt(), 2);
}

void tst_KtLocalRecDiskModel::headerCheckFollowsTheRows()
{
    useVolumes({{"a", "ext4", 50000, 20000}, {"b", "ext4", 50000, 20000}});
    m_model->reload();
    // Connected after reload(), so the spy holds signals from the changes below. takeLast() reads
    // the newest one and would fail on an empty list, so it also needs a signal to have come.
    QSignalSpy header(m_model, &ktLocalRecDiskModel::checkStateToHeaderView);

    m_model->setData(m_model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
    // The values follow Qt::CheckState: one of two rows checked gives 1 (partly), both give 2,
    // none gives 0.
    QCOMPARE(header.takeLast().at(0).toInt(), 1);
    m_model->setData(m_model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    QCOMPARE(header.takeLast().at(0).toInt(), 2);
    // The other direction: a click in the header sets the rows, and the header is told the
    // resulting state again.
    m_model->onCheckStateChange(0);
    QCOMPARE(header.takeLast().at(0).toInt(), 0);
    QCOMPARE(m_model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(m_model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void tst_KtLocalRecDiskModel::freeSizesReachTheRowsLater()
{
    useVolumes({{"a", "ext4", 50000, 20000}});
    m_model->reload();
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        // Changes the shared disk list directly, as a check would; the rows hold their own copy of
        // the size and don't see it yet.
        m_model->disks[0].freeMB = 1024;
        // Emitted while the disk list is held, as the disk check does: the
        // rows follow once the event loop runs.
        emit m_model->UpdataFreesize();
        // Still the old size right after the signal: the update is queued and has not run. A
        // direct update would already show 1.000 here.
        QCOMPARE(m_model->index(0, 5).data().toString(), QStringLiteral("19.531"));
    }
    // The block above has released the mutex, so an update that takes it is not blocked.
    // QTRY_COMPARE runs the event loop until the queued update arrives or its time is up; 1024 MiB
    // shows as 1.000.
    QTRY_COMPARE(m_model->index(0, 5).data().toString(), QStringLiteral("1.000"));
}

QTEST_MAIN(tst_KtLocalRecDiskModel)
#include "tst_ktlocalrecdiskmodel.moc"
