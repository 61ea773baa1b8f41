// The export dialog of a local playback pane, on record files in a temporary
// folder and a volume whose free space the test sets: ticks by the table's
// boxes and header, the order and names of the copies, the size and
// free-space texts, the refusals, and a stop or close during a long copy that
// returns at the next chunk and leaves no partial copy behind.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/ktlodownloadfilemodel.h"
#include "localrecord/playback/widget_localplayback_downloadrecord_file.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/checkboxrect.h"

#include <zelvoos/diskvolumes.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace tstlocalexport {

// QDateTime::fromString() with this pattern gives an invalid date for an empty string, and the
// time-cell rows use that to leave out a time.
const QString Format = QStringLiteral("yyyyMMdd hh:mm:ss");

// Polls on the worker thread until done holds; bounded so that a broken dialog fails
// the test instead of hanging it.
template <typename Condition>
bool waitOnWorker(Condition done)
{
    QDeadlineTimer bound(120000);
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping. It runs on the calling thread, so what it reads must be fit for sharing between
    // threads; the callers here read atomics.
    while (!done()) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace tstlocalexport

using namespace tstlocalexport;

// The fixture owns the record objects in m_records, and a dialog works on the same objects,
// marking them through exportState. Since a closing dialog still writes those marks, a dialog must
// be gone before cleanup() deletes the records; the tests get this by holding it in a local
// unique_ptr.
class tst_LocalPlaybackExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The table.
    void cellTexts();
    void timeCellsOfEveryKindOfRow_data();
    void timeCellsOfEveryKindOfRow();
    void selectAllSkipsUnreadableFiles();
    void tickingByTheBoxesFollowsTheirOrder();

    // Copies.
    void copiesKeepTheSourceName_data();
    void copiesKeepTheSourceName();
    void exportCopiesTwoFilesAndShowsTheFreeSpace();
    void untickedWhileRunningIsNotCopied();
    void stopOrCloseDuringALargeCopy_data();
    void stopOrCloseDuringALargeCopy();
    void aCopyOntoItsSourceKeepsTheSource();

    // Texts and refusals.
    void freeSpaceTexts_data();
    void freeSpaceTexts();
    void selectedSizeTexts_data();
    void selectedSizeTexts();
    void downloadRefused_data();
    void downloadRefused();
    void secondRunOfCopiedRowsIsRefused();

private:
    // A record file of bytes (filled with its own name) in the record folder.
    KTLocalRecordFileInfo *addRecord(const QString &name, qint64 bytes);
    // Hands the dialog the records added so far, so addRecord() and changes to a record's times
    // come first. The dialog is not shown; a test that needs cell positions shows it itself.
    std::unique_ptr<widget_localplayback_downloadrecord_file> makeDialog();
    void setFreeSpace(qint64 freeMiB);
    void tick(widget_localplayback_downloadrecord_file &dialog, int row);
    QString lastNotice() const;
    // Hidden files are listed too, so a leftover copy under a dot name would also count. QDir
    // sorts the names by default, which lets tests compare the whole list.
    QStringList exported() const { return QDir(m_target).entryList(QDir::Files | QDir::Hidden); }
    QByteArray contents(const QString &path) const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    ktChannelData *m_channel = nullptr;
    QTemporaryDir m_dir;
    QString m_source;
    QString m_target;
    QList<KTLocalRecordFileInfo *> m_records;
};

void tst_LocalPlaybackExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The checks further down compare labels and notices with LanguageTable::text(). If the table
    // had not loaded, both sides could be empty and still match, so the ids are checked here
    // first.
    for (int id : {77, 107, 248, 267, 268, 831, 833, 834, 835, 836, 838, 988, 994, 995, 1115, 1168, 1169})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // The records lie one level below "rec", so removing "rec" in init() clears the day folder as
    // well.
    m_source = m_dir.filePath(QStringLiteral("rec/20240305"));
    m_target = m_dir.filePath(QStringLiteral("export"));
    // The dialog takes its target folder from this setting, which is why cellTexts() finds
    // m_target in the folder field without having set it there.
    getUserSettings()->setValue(QStringLiteral("file/video"), m_target);
    m_channel = new ktChannelData(this);
    m_channel->m_id = 12;
    m_channel->setName(QStringLiteral("Gate"));
}

void tst_LocalPlaybackExport::init()
{
    // removeRecursively() also returns true for a folder that does not exist, so these checks pass
    // on the first run, before either folder has been made.
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("rec"))).removeRecursively());
    QVERIFY(QDir(m_target).removeRecursively());
    QVERIFY(QDir().mkpath(m_source));
    QVERIFY(QDir().mkpath(m_target));
    // With 500000 MiB free, a test that is not about space cannot be refused for lack of it. Tests
    // about space call setFreeSpace() again before they make the dialog.
    setFreeSpace(500000);
    // Overwrites the last notice, so that a text left by an earlier row cannot satisfy a check of
    // lastNotice().
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_LocalPlaybackExport::cleanup()
{
    // The test function has returned by now and its local dialog with it, so nothing writes
    // exportState to these records any more.
    qDeleteAll(m_records);
    m_records.clear();
    zos::clearVolumeOverride();
    // An empty opener drops the lambda set by the link test, which refers to a local list that no
    // longer exists.
    setFolderOpener(FolderOpener());
}

void tst_LocalPlaybackExport::cleanupTestCase()
{
    // Members are destroyed in reverse order of declaration, which would remove m_dir before
    // m_locator. Resetting the locator here ends the services while the temporary folder still
    // exists.
    m_locator.reset();
}

// A negative size adds a record without a file, which is how tests get a file gone from the disk;
// zero would make an empty file. The name must not be empty, since the fill loop grows the data by
// it.
KTLocalRecordFileInfo *tst_LocalPlaybackExport::addRecord(const QString &name, qint64 bytes)
{
    auto *record = new KTLocalRecordFileInfo;
    record->ID = m_records.size() + 1;
    record->ChannelId = 12;
    record->filePath = m_source + QLatin1Char('/') + name;
    // Records start 600 seconds apart and last 599, so each ends one second before the next: the
    // first runs from 14:07:09 to 14:17:08 and the second starts at 14:17:09.
    record->SaveStartTime = QDateTime::fromString(QStringLiteral("20240305 14:07:09"), Format).addSecs(600 * m_records.size());
    record->SaveTime = record->SaveStartTime.addSecs(599);
    // The record joins the list before the file is opened, so cleanup() frees it even if the open
    // fails.
    m_records << record;
    if (bytes >= 0) {
        QFile file(record->filePath);
        if (!file.open(QIODevice::WriteOnly))
            return record;
        // Filling a file with its own name makes files of different names differ in content, so a
        // copy made from the wrong source would show up in a comparison.
        const QByteArray pattern = name.toUtf8();
        QByteArray data;
        data.reserve(int(bytes));
        while (data.size() < bytes)
            data += pattern;
        // The loop stops at a multiple of the name's length. For 1000 bytes and a name of 27
        // characters it reaches 38 * 27 = 1026, and the cut brings it to exactly 1000.
        data.truncate(int(bytes));
        file.write(data);
    }
    return record;
}

std::unique_ptr<widget_localplayback_downloadrecord_file> tst_LocalPlaybackExport::makeDialog()
{
    auto dialog = std::make_unique<widget_localplayback_downloadrecord_file>();
    dialog->setFiles(m_channel, m_records);
    return dialog;
}

// Replaces the volume list with a single volume rooted at the temporary folder, so the record and
// export folders both lie on it. The figure stays fixed: files written during a test do not lower
// it.
void tst_LocalPlaybackExport::setFreeSpace(qint64 freeMiB)
{
    zos::DiskVolume volume;
    volume.root = m_dir.path();
    volume.fsType = QStringLiteral("ext4");
    volume.fakeFreeMiB = freeMiB;
    volume.fakeTotalMiB = 1000000;
    zos::setVolumeOverride({volume});
}

// A press on the row's box, as the user ticks it.
void tst_LocalPlaybackExport::tick(widget_localplayback_downloadrecord_file &dialog, int row)
{
    QTableView *view = dialog.tableView();
    QStyleOptionViewItem option;
    // visualRect() answers in viewport coordinates, which is what the click on the viewport needs.
    // The table must be laid out for it, so callers show the dialog first.
    option.rect = view->visualRect(dialog.model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxRect(option).center());
}

QString tst_LocalPlaybackExport::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    // Without a popup the result is an empty string, which cannot equal one of the loaded texts.
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QByteArray tst_LocalPlaybackExport::contents(const QString &path) const
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as a file of no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_LocalPlaybackExport::cellTexts()
{
    // 1572864 bytes are 1.5 * 1048576, hence the "1.50M" expected in the size column.
    addRecord(QStringLiteral("12_0_Gate_20240305140709.rf"), 1572864);
    addRecord(QStringLiteral("12_0_Gate_20240305141709.rf"), -1);
    auto dialog = makeDialog();
    const KTLoDownloadFileModel *model = dialog->model();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Gate"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), LanguageTable::text(1115));
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("2024-03-05 14:07:09"));
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("2024-03-05 14:17:08"));
    QCOMPARE(model->data(model->index(0, 3)).toString(), QStringLiteral("1.50M"));
    // A file gone from the disk: the integer 1.
    QCOMPARE(model->data(model->index(1, 3)), QVariant(1));
    QCOMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(835));
    // The target path has no value until the row has been copied; tests use this to tell a copied
    // row from one that is waiting or was stopped.
    QVERIFY(!model->data(model->index(0, 5), KTLoDownloadFileModel::TargetRole).isValid());
    QVERIFY(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model->flags(model->index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!dialog->stopButton()->isEnabled());
    QCOMPARE(dialog->folderEdit()->text(), m_target);

    // Closing the dialog clears the marks it left on the pane's records.
    m_records.at(0)->exportState = 3;
    // In these tests exportState is 0 for an unticked row, 1 for a ticked one and 3 for a copied
    // one. Setting the role directly marks even this row without a file, which the header box
    // would pass over.
    dialog->model()->setData(dialog->model()->index(1, 0), Qt::Checked, KTLoDownloadFileModel::CheckRole);
    QCOMPARE(m_records.at(1)->exportState, 1);
    // Destroys the dialog at this point, so that the marks can be checked while the records still
    // exist.
    dialog.reset();
    QCOMPARE(m_records.at(0)->exportState, 0);
    QCOMPARE(m_records.at(1)->exportState, 0);
}

// The rows show which time wins. With both kinds present the save time is shown (14:07:09, not the
// video's 14:07:05), without save times the video's times fill both cells, and a start without an
// end leaves the end cell empty.
void tst_LocalPlaybackExport::timeCellsOfEveryKindOfRow_data()
{
    QTest::addColumn<QString>("saveStart");
    QTest::addColumn<QString>("saveEnd");
    QTest::addColumn<QString>("videoStart");
    QTest::addColumn<QString>("videoEnd");
    QTest::addColumn<QString>("startCell");
    QTest::addColumn<QString>("endCell");

    // The record index: the times the recorder wrote the file.
    QTest::newRow("record index row") << "20240305 14:07:09" << "20240305 14:17:08" << "20240305 14:07:05"
                                      << "20240305 14:17:04" << "2024-03-05 14:07:09" << "2024-03-05 14:17:08";
    // The alarm and manual tables keep only the times of the video.
    QTest::newRow("alarm or manual row") << "" << "" << "20240306 09:00:00" << "20240306 09:04:30"
                                         << "2024-03-06 09:00:00" << "2024-03-06 09:04:30";
    // A file still being written has no end yet.
    QTest::newRow("being written") << "20240307 23:59:59" << "" << "" << "" << "2024-03-07 23:59:59" << "";
}

void tst_LocalPlaybackExport::timeCellsOfEveryKindOfRow()
{
    QFETCH(QString, saveStart);
    QFETCH(QString, saveEnd);
    QFETCH(QString, videoStart);
    QFETCH(QString, videoEnd);
    QFETCH(QString, startCell);
    QFETCH(QString, endCell);

    KTLocalRecordFileInfo *record = addRecord(QStringLiteral("12_0_Gate_20240305140709.rf"), 4096);
    // The times that addRecord() filled in are overwritten, and an empty string makes the time
    // invalid. This happens before makeDialog() so that the dialog gets the row in its final form.
    record->SaveStartTime = QDateTime::fromString(saveStart, Format);
    record->SaveTime = QDateTime::fromString(saveEnd, Format);
    record->StartTime = QDateTime::fromString(videoStart, Format);
    record->EndTime = QDateTime::fromString(videoEnd, Format);
    auto dialog = makeDialog();
    dialog->resize(900, 630);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // What the table shows in the cells under the two time headers.
    QTableView *table = dialog->findChild<QTableView *>();
    QVERIFY(table != nullptr);
    // The model is taken from the view and not from dialog->model(), so the check covers what the
    // table is really connected to.
    QAbstractItemModel *shown = table->model();
    QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), LanguageTable::text(267));
    QCOMPARE(shown->headerData(2, Qt::Horizontal).toString(), LanguageTable::text(77));
    QCOMPARE(shown->index(0, 1).data().toString(), startCell);
    QCOMPARE(shown->index(0, 2).data().toString(), endCell);
    // The right text in a hidden or zero-width column would pass the checks above without being
    // seen.
    QVERIFY(!table->isColumnHidden(1) && table->columnWidth(1) > 0);

    // With this variable set, each row also saves a picture of the dialog, with spaces in its name
    // turned to dashes, such as local-export-being-written.png. Without it nothing is written.
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        dialog->grab().save(shots + QStringLiteral("/local-export-")
                            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                            + QStringLiteral(".png"));
    }
}

void tst_LocalPlaybackExport::selectAllSkipsUnreadableFiles()
{
    addRecord(QStringLiteral("a.rf"), 1048576);
    addRecord(QStringLiteral("gone.rf"), -1);
    addRecord(QStringLiteral("c.rf"), 2 * 1048576);
    auto dialog = makeDialog();
    dialog->headerCheckBox()->click();
    QCOMPARE(dialog->model()->selectedRows(), (QList<int>{0, 2}));
    QCOMPARE(m_records.at(0)->exportState, 1);
    QCOMPARE(m_records.at(1)->exportState, 0);
    QCOMPARE(m_records.at(2)->exportState, 1);
    QCOMPARE(dialog->selectSizeLabel()->text(), QStringLiteral("3.00M"));
    // Two of three rows are ticked. The row without a file cannot join them, so the header box
    // stays partly checked even after selecting all.
    QCOMPARE(dialog->headerCheckBox()->checkState(), Qt::PartiallyChecked);

    // A partly ticked box ticks all; unticking all clears every mark.
    dialog->headerCheckBox()->click();
    QCOMPARE(dialog->model()->selectedRows(), (QList<int>{0, 2}));
    // The rows alone cannot bring the box to fully checked here, so the state is set by hand; the
    // click that follows then goes from checked to unchecked.
    dialog->headerCheckBox()->setCheckState(Qt::Checked);
    dialog->headerCheckBox()->click();
    QVERIFY(dialog->model()->selectedRows().isEmpty());
    QCOMPARE(m_records.at(0)->exportState, 0);
    QCOMPARE(dialog->selectSizeLabel()->text(), QStringLiteral("0.00M"));
}

void tst_LocalPlaybackExport::tickingByTheBoxesFollowsTheirOrder()
{
    for (int i = 0; i < 3; ++i)
        addRecord(QStringLiteral("12_0_Gate_2024030514") + QString::number(i) + QStringLiteral("709.rf"), 1000 * (i + 1));
    auto dialog = makeDialog();
    dialog->resize(700, 640);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    tick(*dialog, 2);
    tick(*dialog, 0);
    // The list keeps the order of the ticks and not that of the rows, and the copies are made in
    // this order.
    QCOMPARE(dialog->model()->selectedRows(), (QList<int>{2, 0}));
    QCOMPARE(dialog->headerCheckBox()->checkState(), Qt::PartiallyChecked);

    // Each file is one chunk: the hook sees the files' sizes in copy order.
    QMutex lock;
    QList<qint64> order;
    // The hook runs on the worker thread, so the list is guarded by a mutex. The files are 1000,
    // 2000 and 3000 bytes long, so the bytes written name the file: 3000 is row 2 and 1000 is row
    // 0.
    dialog->setChunkHook([&](qint64 written, const std::atomic_bool &) {
        const QMutexLocker locker(&lock);
        order << written;
    });
    dialog->downloadFile();
    // QTRY_VERIFY runs the event loop while it waits, which delivers what the worker thread queued
    // for the dialog.
    QTRY_VERIFY(!dialog->isCopying());
    QTRY_COMPARE(m_records.at(0)->exportState, 3);
    QCOMPARE(m_records.at(2)->exportState, 3);
    QCOMPARE(m_records.at(1)->exportState, 0);
    {
        const QMutexLocker locker(&lock);
        QCOMPARE(order, (QList<qint64>{3000, 1000}));
    }

    // The copy's path is a link that shows it in its folder.
    QList<QUrl> opened;
    // The replacement opener records the address instead of opening a file manager. It receives
    // the folder of the copy, not the path of the file.
    setFolderOpener([&opened](const QUrl &folder) { opened << folder; });
    const QString copy = dialog->model()->data(dialog->model()->index(2, 5), KTLoDownloadFileModel::TargetRole).toString();
    QCOMPARE(copy, m_target + QStringLiteral("/12_0_Gate_20240305142709.rf"));
    const QRect link = dialog->tableView()->visualRect(dialog->model()->index(2, 5));
    QTest::mouseClick(dialog->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, link.center());
    QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_target)});

    // Unticking a copied row gives 0 again.
    tick(*dialog, 2);
    QCOMPARE(m_records.at(2)->exportState, 0);
    // Row 0 is still selected although it has been copied: copying does not untick a row.
    QCOMPARE(dialog->model()->selectedRows(), QList<int>{0});
}

void tst_LocalPlaybackExport::copiesKeepTheSourceName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("mp4 clip") << "12_0_Gate_20240305140709.mp4";
    QTest::newRow("avi clip") << "12_0_Gate_20240305140709.avi";
    QTest::newRow("own record") << "12_0_Gate_20240305140709.rf";
    // A name cut at its first dot would come out as "12_0_Gate", so this row shows that only the
    // whole file name is used.
    QTest::newRow("two dots") << "12_0_Gate.cam_20240305140709.mp4";
}

void tst_LocalPlaybackExport::copiesKeepTheSourceName()
{
    QFETCH(QString, name);
    addRecord(name, 70000);
    auto dialog = makeDialog();
    // 70000 bytes in chunks of 4096 make 17 full chunks and a last one of 368, so the copy also
    // has to handle a short final chunk.
    dialog->setCopyChunkBytes(4096);
    dialog->headerCheckBox()->click();
    dialog->downloadFile();
    QTRY_COMPARE(m_records.at(0)->exportState, 3);
    // Comparing the whole folder listing also shows that no temporary or partial file stays beside
    // the copy.
    QCOMPARE(exported(), QStringList{name});
    QCOMPARE(contents(m_target + QLatin1Char('/') + name), contents(m_records.at(0)->filePath));
}

void tst_LocalPlaybackExport::exportCopiesTwoFilesAndShowsTheFreeSpace()
{
    setFreeSpace(2048);
    addRecord(QStringLiteral("12_0_Gate_20240305140709.rf"), 300000);
    addRecord(QStringLiteral("12_17_Gate_20240305141709.mp4"), 200000);
    // An older copy of the same name is replaced.
    QFile old(m_target + QStringLiteral("/12_0_Gate_20240305140709.rf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto dialog = makeDialog();
    QVERIFY(!dialog->freeLabel()->isHidden());
    QCOMPARE(dialog->freeSizeLabel()->text(), QStringLiteral("02G"));
    dialog->setCopyChunkBytes(65536);
    dialog->headerCheckBox()->click();
    QCOMPARE(dialog->headerCheckBox()->checkState(), Qt::Checked);
    dialog->downloadButton()->click();
    // These checks come before the event loop runs again, so they see the state that the click
    // itself has set.
    QCOMPARE(downloadingDir(), m_target);
    QVERIFY(dialog->isCopying());
    QVERIFY(dialog->stopButton()->isEnabled());
    QVERIFY(!dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->folderButton()->isEnabled());

    QTRY_VERIFY(!dialog->isCopying());
    QTRY_VERIFY(dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->stopButton()->isEnabled());
    QVERIFY(!dialog->worker()->isRunning());
    for (int row = 0; row < 2; ++row) {
        const QString name = QFileInfo(m_records.at(row)->filePath).fileName();
        QCOMPARE(m_records.at(row)->exportState, 3);
        QCOMPARE(dialog->model()->data(dialog->model()->index(row, 4)).toString(), LanguageTable::text(838));
        QCOMPARE(dialog->model()->data(dialog->model()->index(row, 5), KTLoDownloadFileModel::TargetRole).toString(),
                 m_target + QLatin1Char('/') + name);
        QCOMPARE(contents(m_target + QLatin1Char('/') + name), contents(m_records.at(row)->filePath));
    }
    // Two files and not three: the older copy was overwritten and not kept under another name.
    QCOMPARE(exported().size(), 2);
    QCOMPARE(dialog->currentRow(), 0);
    QVERIFY(dialog->lastTarget().isEmpty());
    QCOMPARE(dialog->freeSizeLabel()->text(), QStringLiteral("02G"));
    dialog.reset();
    // The shared folder entry lasts until the dialog is destroyed and not just until the copying
    // ends.
    QVERIFY(downloadingDir().isEmpty());
}

void tst_LocalPlaybackExport::untickedWhileRunningIsNotCopied()
{
    addRecord(QStringLiteral("first.rf"), 1000);
    addRecord(QStringLiteral("second.rf"), 1000);
    addRecord(QStringLiteral("third.rf"), 1000);
    auto dialog = makeDialog();
    std::atomic_bool reached{false};
    std::atomic_bool release{false};
    // Only the first call of the hook waits; exchange() returns true for later ones, which go
    // straight on. The wait also ends on stop, so closing the dialog early need not sit out the
    // helper's time limit.
    dialog->setChunkHook([&](qint64, const std::atomic_bool &stop) {
        if (reached.exchange(true))
            return;
        waitOnWorker([&] { return release.load() || stop.load(); });
    });
    dialog->headerCheckBox()->click();
    dialog->downloadFile();
    QTRY_VERIFY(reached);
    // While the first is copied: the second is unticked, the header box is
    // of no effect.
    dialog->model()->setData(dialog->model()->index(1, 0), Qt::Unchecked, KTLoDownloadFileModel::CheckRole);
    // A click that worked would tick the second row again and turn the box fully checked.
    dialog->headerCheckBox()->click();
    QCOMPARE(dialog->headerCheckBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(m_records.at(2)->exportState, 1);
    release = true;
    QTRY_VERIFY(!dialog->isCopying());
    QCOMPARE(m_records.at(0)->exportState, 3);
    // The second row was ticked when the run began, so a row's mark counts at the time its turn
    // comes and not at the start of the run.
    QCOMPARE(m_records.at(1)->exportState, 0);
    QCOMPARE(m_records.at(2)->exportState, 3);
    QCOMPARE(exported(), (QStringList{QStringLiteral("first.rf"), QStringLiteral("third.rf")}));
}

void tst_LocalPlaybackExport::stopOrCloseDuringALargeCopy_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("stop") << false;
    QTest::newRow("close") << true;
}

void tst_LocalPlaybackExport::stopOrCloseDuringALargeCopy()
{
    QFETCH(bool, close);
    addRecord(QStringLiteral("12_0_Gate_20240305140709.rf"), 8 * 1048576);
    addRecord(QStringLiteral("12_0_Gate_20240305141709.rf"), 1000);
    auto dialog = makeDialog();
    // 8 MiB in chunks of 65536 bytes make 128 chunks, so a stop at the first leaves 127 unwritten.
    dialog->setCopyChunkBytes(65536);
    // The copy holds at its first chunk until it is told to stop; a copy that
    // ignored the stop would go on to the end of the file from there.
    std::atomic_bool reached{false};
    dialog->setChunkHook([&](qint64, const std::atomic_bool &stop) {
        if (reached.exchange(true))
            return;
        waitOnWorker([&] { return stop.load(); });
    });
    dialog->headerCheckBox()->click();
    dialog->downloadFile();
    QTRY_VERIFY(reached);
    // The worker and the spy are taken before the stop; a spy made after it would miss the signal.
    ktDiskWorkThreadWrap *worker = dialog->worker();
    QSignalSpy exited(worker, &ktDiskWorkThreadWrap::threadExited);

    if (close) {
        // Destroying the dialog has to end the worker by itself: the checks follow at once,
        // without waiting, and the dialog must not be used from here on.
        dialog.reset();
        // The records are the pane's: unmarked, and nothing was copied.
        QCOMPARE(m_records.at(0)->exportState, 0);
        QCOMPARE(m_records.at(1)->exportState, 0);
        QVERIFY(exported().isEmpty());
        return;
    }
    dialog->stopButton()->click();
    // Stop returns with the worker ended and the copy dropped.
    QCOMPARE(exited.count(), 1);
    QVERIFY(!worker->isRunning());
    QVERIFY(!dialog->isCopying());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->stopButton()->isEnabled());
    // Delivers whatever the worker had queued before it ended; a late result must neither mark a
    // row as copied nor bring a file back.
    QCoreApplication::processEvents();
    QVERIFY2(exported().isEmpty(), qPrintable(exported().join(QLatin1Char(' '))));
    // Both rows stay ticked after a stop, which is why the next run takes them without another
    // tick.
    QCOMPARE(m_records.at(0)->exportState, 1);
    QCOMPARE(m_records.at(1)->exportState, 1);
    QVERIFY(!dialog->model()->data(dialog->model()->index(0, 5), KTLoDownloadFileModel::TargetRole).isValid());

    // The next run copies both.
    dialog->setChunkHook({});
    dialog->downloadFile();
    QTRY_COMPARE(m_records.at(1)->exportState, 3);
    QCOMPARE(m_records.at(0)->exportState, 3);
    QCOMPARE(exported().size(), 2);
}

void tst_LocalPlaybackExport::aCopyOntoItsSourceKeepsTheSource()
{
    addRecord(QStringLiteral("12_0_Gate_20240305140709.mp4"), 50000);
    const QByteArray before = contents(m_records.at(0)->filePath);
    auto dialog = makeDialog();
    // With the record's own folder as target, the copy's path equals the source's. Replacing an
    // older file of that name would here destroy the record itself.
    dialog->setTargetDir(m_source);
    dialog->headerCheckBox()->click();
    dialog->downloadFile();
    QTRY_COMPARE(m_records.at(0)->exportState, 3);
    QCOMPARE(contents(m_records.at(0)->filePath), before);
}

void tst_LocalPlaybackExport::freeSpaceTexts_data()
{
    QTest::addColumn<qint64>("freeMiB");
    QTest::addColumn<QString>("text");
    // Sizes are padded to at least two digits, and G counts whole units of 1024: 1010 / 1024 gives
    // 0, hence "00G". The change from M to G comes after 1000 and no later than 1010, before a
    // full 1024.
    QTest::newRow("1000 MiB") << qint64(1000) << "1000M";
    QTest::newRow("1010 MiB") << qint64(1010) << "00G";
    QTest::newRow("2048 MiB") << qint64(2048) << "02G";
    QTest::newRow("5 MiB") << qint64(5) << "05M";
    QTest::newRow("query gives 0") << qint64(0) << QString();
}

void tst_LocalPlaybackExport::freeSpaceTexts()
{
    QFETCH(qint64, freeMiB);
    QFETCH(QString, text);
    setFreeSpace(freeMiB);
    auto dialog = makeDialog();
    QCOMPARE(dialog->freeMB(), quint64(freeMiB));
    // The dialog is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    QCOMPARE(dialog->freeLabel()->isHidden(), text.isEmpty());
    QCOMPARE(dialog->freeSizeLabel()->isHidden(), text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(dialog->freeSizeLabel()->text(), text);
}

void tst_LocalPlaybackExport::selectedSizeTexts_data()
{
    QTest::addColumn<double>("mib");
    QTest::addColumn<QString>("text");
    // 950 / 1024 is 0.928, shown as "0.93G", while 900 is still shown in M. The unit changes
    // somewhere between the two.
    QTest::newRow("950 MiB") << 950.0 << "0.93G";
    QTest::newRow("900 MiB") << 900.0 << "900.00M";
    QTest::newRow("nothing") << 0.0 << "0.00M";
}

void tst_LocalPlaybackExport::selectedSizeTexts()
{
    QFETCH(double, mib);
    QFETCH(QString, text);
    auto dialog = makeDialog();
    dialog->updateSelectFileSizeRes(mib);
    QCOMPARE(dialog->selectSizeLabel()->text(), text);
    QCOMPARE(dialog->selectedMB(), mib);
}

void tst_LocalPlaybackExport::downloadRefused_data()
{
    QTest::addColumn<bool>("tickOne");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<qint64>("freeMiB");
    QTest::addColumn<int>("notice");
    QTest::newRow("nothing ticked") << false << true << qint64(500000) << 994;
    QTest::newRow("no such folder") << true << false << qint64(500000) << 1168;
    // 11 MiB free less the 1 MiB file leaves 10 MiB, and that is still refused.
    QTest::newRow("10 MiB free for 1 MiB") << true << true << qint64(11) << 1169;
    QTest::newRow("free space unknown") << true << true << qint64(0) << 1169;
}

void tst_LocalPlaybackExport::downloadRefused()
{
    QFETCH(bool, tickOne);
    QFETCH(bool, folderExists);
    QFETCH(qint64, freeMiB);
    QFETCH(int, notice);
    addRecord(QStringLiteral("a.rf"), 1048576);
    setFreeSpace(freeMiB);
    auto dialog = makeDialog();
    if (!folderExists)
        dialog->setTargetDir(m_dir.filePath(QStringLiteral("missing")));
    if (tickOne)
        dialog->model()->setData(dialog->model()->index(0, 0), Qt::Checked, KTLoDownloadFileModel::CheckRole);
    dialog->downloadButton()->click();
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    QVERIFY(!dialog->isCopying());
    // A refusal comes before any worker is created, and the shared folder entry stays empty as
    // well.
    QVERIFY(dialog->worker() == nullptr);
    QVERIFY(dialog->downloadButton()->isEnabled());
    QVERIFY(downloadingDir().isEmpty());
}

void tst_LocalPlaybackExport::secondRunOfCopiedRowsIsRefused()
{
    addRecord(QStringLiteral("a.rf"), 1000);
    addRecord(QStringLiteral("b.rf"), 1000);
    auto dialog = makeDialog();
    dialog->headerCheckBox()->click();
    dialog->downloadButton()->click();
    QTRY_VERIFY(dialog->downloadButton()->isEnabled());
    QCOMPARE(m_records.at(1)->exportState, 3);
    // The rows are still ticked, but all of them are copied, so the notice is 995 and not 994, the
    // one for nothing ticked.
    dialog->downloadButton()->click();
    QCOMPARE(lastNotice(), LanguageTable::text(995));
    QVERIFY(!dialog->isCopying());
}

QTEST_MAIN(tst_LocalPlaybackExport)
#include "tst_localplaybackexport.moc"
