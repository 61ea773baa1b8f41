// The recording manager page: the overwrite choice and its setting, the record
// disk table over volumes of the test's own (check boxes, reserve editor,
// folder changes within a volume, Save with two checked disks), the channel
// table with its status texts and header check box, and Start / Stop of the
// checked channels through the recorder.
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "core/entryrefusal.h"
#include "core/utcmicroseconds.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecmanger.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/ktchanneldata.h"
#include "services/filenaming.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/fakedevice.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "recordpagetestenv.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QFile>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <atomic>

using namespace RecordPageTestEnv;

namespace tstrecmanger {

// A camera whose live stream opens at once and whose local record writes its
// file; every start and stop is counted.
class RecordingCamera : public FakeDevice
{
public:
    // The handle is a made-up non-null number. This class never dereferences it and closePreview
    // ignores it, so there is nothing to free.
    void *openPreview(StreamOpenRequest *) override { return reinterpret_cast<void *>(quintptr(0x7100)); }
    void closePreview(void *) override {}
    // Returns 0 even when the file cannot be opened, and the path is listed either way. A case
    // that wants proof of a written file has to check the disk as well as files().
    int startLocalRecord(void *, const char *json) override
    {
        // JSON that does not parse, or that lacks the key, gives an empty path. The open then
        // fails and an empty string goes into the list.
        const QString path =
            QJsonDocument::fromJson(QByteArray(json)).object().value(QStringLiteral("file name")).toString();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("ALKTFile");
        // The lock is taken only after the file has been created, so a reader that finds a path in
        // files() can look for it on disk straight away.
        QMutexLocker lock(&m_mutex);
        m_files << path;
        m_started = QDateTime::currentDateTime();
        return 0;
    }
    // Reports a made-up length: the end is the noted start plus five seconds, however long the
    // recording ran. A start at 12:00:00 is reported as ending at 12:00:05, even if stop comes at
    // once.
    int stopLocalRecordEx(void *, RecordInfo *out) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_stops;
        out->value1 = qint64(dateTimeToUtcMicroseconds(m_started));
        out->value2 = qint64(dateTimeToUtcMicroseconds(m_started.addSecs(5)));
        return 0;
    }
    // Both getters copy under the lock, because the test reads them on its own thread while the
    // recorder's worker may be in startLocalRecord or stopLocalRecordEx.
    QStringList files() const { QMutexLocker lock(&m_mutex); return m_files; }
    int stops() const { QMutexLocker lock(&m_mutex); return m_stops; }

private:
    // Guards the three members below. It is mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QStringList m_files;
    QDateTime m_started;
    int m_stops = 0;
};

} // namespace tstrecmanger

// The cases run in the order of their declaration, in one process, over the same singletons, user
// settings and volumes. Disk check marks, channels and stored settings therefore carry over from
// one case to the next. A case has to set up what it relies on and put back what would disturb the
// later ones.
class tst_KtLocalRecManger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each data row, not just once per test function.
    void init();

    void formHasItsNamesAndTexts();
    void overwriteChoiceFollowsTheSetting_data();
    void overwriteChoiceFollowsTheSetting();
    void saveStoresTheOverwriteChoice_data();
    void saveStoresTheOverwriteChoice();
    void diskTableListsTheRecordVolumes();
    void headerBoxChecksEveryDisk();
    void reserveIsEditedInTheTable_data();
    void reserveIsEditedInTheTable();
    void twoCheckedDisksUpperInUseLowerStandby();
    void recordFolderMovesOnlyWithinItsVolume_data();
    void recordFolderMovesOnlyWithinItsVolume();
    void folderButtonAndDoubleClickOpenTheChooser();
    void channelTableShowsStatusTexts_data();
    void channelTableShowsStatusTexts();
    void channelHeaderBoxFollowsTheRows();
    void startWithoutRecordDiskStartsNothing();
    void startSwitchesOnTheCheckedChannels();
    void stopKeepsButtonsOffUntilTheRecorderIsDone();
    void hotKeyChecksAllAndStarts();
    void textsFitUnderTheSkin();
    void recordingRoadThroughThePage();
    // Last: it changes the brand of the process.
    void brandWithTheTwoDayChoice();

private:
    // The page, shown at a size where every column has room.
    std::unique_ptr<ktLocalRecManger> newPage();
    // The channel stays owned by m_channels and is deleted in cleanupTestCase. A case that deletes
    // one itself must take it out of the list first. The channel is not in the table until a
    // status report or addRecordChannel brings it there.
    ktChannelData *newChannel(qulonglong id, const QString &name);
    // Unchecks every disk and saves: no disk in use.
    void clearDisks(ktLocalRecManger *page);
    // Checks the given rows only and saves.
    void useDisks(ktLocalRecManger *page, const QList<int> &rows);
    QString currentRecordPath() const;
    // Returns -1 when no disk in the list has exactly this path.
    int diskStatus(const QString &path) const;

    // One tick of the recorder on its worker, and its reports delivered.
    void tick();

    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dataDir;
    Volumes m_volumes;
    // Owning raw pointers. The operation model holds the same pointers, so a channel has to leave
    // the model before it is deleted.
    QList<ktChannelData *> m_channels;
    QStringList m_chooserStarts;
    QString m_chooserAnswer;
};

// Order matters here: volumes first, then the database driver, then the services that use both,
// and the recorder's worker last. If a check fails, QtTest runs none of the cases.
void tst_KtLocalRecManger::initTestCase()
{
    // Before the record disk list is first built: it lists these volumes only.
    QVERIFY(m_volumes.install());
    // Both databases are put into this temporary folder, so what the cases store in them goes away
    // with the fixture.
    QVERIFY(m_dataDir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dataDir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dataDir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    startServices(m_locator);
    Model_ServiceLocator::createObjects(m_locator.get());
    // Qt can carry an argument through a queued connection only if its type is registered. Without
    // this the recorder's status reports would not reach the model.
    qRegisterMetaType<ktChannelData *>();
    // As the main window wires them.
    KTLocalRecordOperator *recorder = KTLocalRecordOperator::instance();
    // Queued, so the model changes on its own thread and not on the recorder's worker. A report is
    // therefore visible only after the event loop has run, which is why the cases wait with the
    // QTRY macros.
    connect(recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    // Ticks come only when a test asks.
    recorder->setTickInterval(24 * 3600 * 1000);
    // Started after the interval is set, so the worker does not begin with another one. The
    // interval is 24 * 3600 * 1000 = 86,400,000 ms, one day, which fits an int.
    recorder->startWorker(recorder);
}

void tst_KtLocalRecManger::cleanupTestCase()
{
    // The worker has to end before the channels are freed, since it works on the same pointers.
    // The wait on the next line depends on this command.
    KTLocalRecordOperator::instance()->postRecordCommand(LocalRecOperatModel::instance(), 1);
    QTRY_VERIFY(!KTLocalRecordOperator::instance()->worker()->isRunning());
    for (ktChannelData *channel : qAsConst(m_channels))
        LocalRecOperatModel::instance()->removeChannel(channel);
    // Queued reports carry raw channel pointers, so they are delivered while the channels still
    // exist.
    QCoreApplication::processEvents();
    qDeleteAll(m_channels);
    m_channels.clear();
    // The services go before the volume override is lifted, so they are not left running over the
    // machine's real volumes.
    m_locator.reset();
    zos::clearVolumeOverride();
}

void tst_KtLocalRecManger::init()
{
    m_chooserStarts.clear();
    m_chooserAnswer.clear();
    // Puts a marker text in place of the last notice. A notice left by an earlier case cannot
    // satisfy a check, and a case can prove that no notice came.
    markNotice();
}

// Asks for a tick and then posts a small job behind it. The worker takes its work in order, so
// once the job has run the tick is over. The flag is atomic because the worker sets it while this
// thread polls it.
void tst_KtLocalRecManger::tick()
{
    KTLocalRecordOperator *recorder = KTLocalRecordOperator::instance();
    recorder->runTickNow();
    std::atomic<bool> done{false};
    recorder->worker()->postWork([&done] { done.store(true); });
    QTRY_VERIFY(done.load());
    // The tick's status reports are queued to this thread; this delivers them before the caller
    // looks at the table.
    QCoreApplication::processEvents();
}

// Returns null when the window is not exposed in time, so callers check the pointer before use.
// The window must really be on screen, because the click helpers work on visible cells.
std::unique_ptr<ktLocalRecManger> tst_KtLocalRecManger::newPage()
{
    auto page = std::make_unique<ktLocalRecManger>();
    // Replaces the folder dialog, which would otherwise block the test. It notes the start folder
    // and returns the prepared answer. The lambda holds this, so the page must not outlive the
    // fixture.
    page->setFolderChooser([this](const QString &start) {
        m_chooserStarts << start;
        return m_chooserAnswer;
    });
    page->resize(1100, 600);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        return nullptr;
    return page;
}

ktChannelData *tst_KtLocalRecManger::newChannel(qulonglong id, const QString &name)
{
    auto *channel = new ktChannelData;
    channel->setId(id);
    channel->setName(name);
    // A default plan for cases that never record. recordingRoadThroughThePage replaces it with a
    // plan of its own.
    channel->m_recordStrategyId = 1;
    m_channels << channel;
    return channel;
}

void tst_KtLocalRecManger::clearDisks(ktLocalRecManger *page)
{
    ktLocalRecDiskModel *disks = ktLocalRecDiskModel::instance();
    // Check marks use the values of Qt::CheckState: 0 unchecked, 1 partly, 2 checked. The disk
    // model is a singleton, so this reaches the table of whichever page is open.
    disks->onCheckStateChange(0);
    page->SaveDiskChange();
}

void tst_KtLocalRecManger::useDisks(ktLocalRecManger *page, const QList<int> &rows)
{
    ktLocalRecDiskModel *disks = ktLocalRecDiskModel::instance();
    // A click toggles a box, so the rows are cleared first. If row 0 were still checked from an
    // earlier case, clicking it would uncheck it.
    disks->onCheckStateChange(0);
    for (int row : rows)
        clickCheckBox(page->form().m_pTableDisk, row);
    page->SaveDiskChange();
}

QString tst_KtLocalRecManger::currentRecordPath() const
{
    // The disk list is shared with the recorder's worker, so it is read under its mutex.
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    return ktLocalDiskMng::instance()->currentRecordPath();
}

int tst_KtLocalRecManger::diskStatus(const QString &path) const
{
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    // The states the cases see are 2 for the disk in use, 1 for a standby and 0 for an unchecked
    // one. This reads the disk list itself, not the table, so a folder change that is not yet
    // saved does not show here.
    for (const RecordDisk &disk : qAsConst(ktLocalRecDiskModel::instance()->disks)) {
        if (disk.path == path)
            return disk.status;
    }
    return -1;
}

void tst_KtLocalRecManger::formHasItsNamesAndTexts()
{
    auto page = newPage();
    QVERIFY(page);
    QCOMPARE(page->objectName(), QStringLiteral("ktLocalRecManger"));
    const ktLocalRecManger::Form &form = page->form();
    QCOMPARE(form.m_pLabOverWrite->objectName(), QStringLiteral("m_pLabOverWrite"));
    QCOMPARE(form.m_pComOverWrite->objectName(), QStringLiteral("m_pComOverWrite"));
    QCOMPARE(form.m_pTableDisk->objectName(), QStringLiteral("m_pTableDisk"));
    QCOMPARE(form.m_pTableRecord->objectName(), QStringLiteral("m_pTableRecord"));
    QCOMPARE(form.m_pLabOverWrite->text(), LanguageTable::text(1097));
    // The numbers are text ids in the language table, not the texts themselves.
    const QList<QPair<QPushButton *, int>> buttons = {
        {form.m_btnSaveDiskInfo, 224}, {form.m_pStartRecord, 1070}, {form.m_pStopRecord, 1069}};
    for (const auto &button : buttons) {
        QCOMPARE(button.first->objectName(), QStringLiteral("tablebtn"));
        QCOMPARE(button.first->text(), LanguageTable::text(button.second));
        // Without this the comparison above would also pass if the id had no text and both sides
        // were empty.
        QVERIFY(!button.first->text().isEmpty());
    }
    // The overwrite choices carry their stored values, in order, with texts.
    const QList<int> values = {-1, 0, 1, 3, 7, 14, 30, 90, 180, 365};
    // The position in this list is the combo index that the next case expects: 0 sits at index 1
    // and 30 at index 6.
    QCOMPARE(form.m_pComOverWrite->count(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(form.m_pComOverWrite->itemData(i).toInt(), values.at(i));
        QVERIFY(!form.m_pComOverWrite->itemText(i).isEmpty());
    }
    for (QTableView *table : {form.m_pTableDisk, form.m_pTableRecord}) {
        QVERIFY(!table->verticalHeader()->isVisible());
        QVERIFY(!table->showGrid());
        QVERIFY(table->alternatingRowColors());
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        // The header has to be of this class because textsFitUnderTheSkin casts to it without a
        // check.
        QVERIFY(qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader()));
        // Column 0 holds only the check box. The loops over titles and texts therefore start at
        // column 1.
        QCOMPARE(table->columnWidth(0), 20);
        QVERIFY(table->columnWidth(1) >= 40);
        QVERIFY(table->columnWidth(2) >= 150);
    }
    // The delegate draws and handles the folder button, so a table with another delegate would
    // have no way to press it.
    QVERIFY(qobject_cast<ktlocaldiskdelegate *>(form.m_pTableDisk->itemDelegate()));
}

void tst_KtLocalRecManger::overwriteChoiceFollowsTheSetting_data()
{
    // A QVariant, because an invalid one can stand for a key that is absent. An int column could
    // not tell that from a stored 0.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shownValue");
    QTest::addColumn<int>("shownIndex");
    QTest::newRow("nothing stored: overwrite the oldest") << QVariant() << 0 << 1;
    QTest::newRow("no overwrite") << QVariant(-1) << -1 << 0;
    QTest::newRow("keep 30 days") << QVariant(30) << 30 << 6;
    // No choice carries 5, so the index is -1. The shown value 0 is a filler: the test compares
    // the value only when the index is 0 or more.
    QTest::newRow("a value no choice has: none selected") << QVariant(5) << 0 << -1;
}

void tst_KtLocalRecManger::overwriteChoiceFollowsTheSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, shownValue);
    QFETCH(int, shownIndex);
    // The setting is changed before the page is built, since the test checks what a newly built
    // page shows.
    const QString key = LocalConfig::instance()->overwriteIndex.key;
    if (stored.isValid())
        getUserSettings()->setValue(key, stored);
    else
        getUserSettings()->remove(key);
    auto page = newPage();
    QVERIFY(page);
    QCOMPARE(page->form().m_pComOverWrite->currentIndex(), shownIndex);
    if (shownIndex >= 0)
        QCOMPARE(page->form().m_pComOverWrite->currentData().toInt(), shownValue);
}

void tst_KtLocalRecManger::saveStoresTheOverwriteChoice_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("no overwrite") << -1;
    QTest::newRow("keep 7 days") << 7;
    QTest::newRow("keep 365 days") << 365;
}

void tst_KtLocalRecManger::saveStoresTheOverwriteChoice()
{
    QFETCH(int, value);
    // Starts from 0, a value no row saves, so a Save that stored nothing would be noticed.
    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, 0);
    auto page = newPage();
    QVERIFY(page);
    KTXPComboBox *combo = page->form().m_pComOverWrite;
    // findData gives -1 for a value that is not offered. The combo then has no current data, which
    // reads as 0, and the next line fails because no row uses 0.
    combo->setCurrentIndex(combo->findData(value));
    QCOMPARE(combo->currentData().toInt(), value);
    // A real click, so the wiring of the button is tested along with the saving.
    QTest::mouseClick(page->form().m_btnSaveDiskInfo, Qt::LeftButton);
    QCOMPARE(getSettingInt(LocalConfig::instance()->overwriteIndex), value);
    QSettings file(getUserIniFileName(), QSettings::IniFormat);
    // The key is written out here rather than taken from LocalConfig. If the key were renamed
    // there, the check above would still pass and this one would fail, which protects settings
    // users already have.
    QCOMPARE(file.value(QStringLiteral("localRecord/overwriteIndex")).toInt(), value);
    QCOMPARE(noticeText(), LanguageTable::text(1122));
}

void tst_KtLocalRecManger::diskTableListsTheRecordVolumes()
{
    auto page = newPage();
    QVERIFY(page);
    QTableView *table = page->form().m_pTableDisk;
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->columnCount(), 8);
    // Column 1 counts rows from one, while the model's own row index starts at zero.
    QCOMPARE(cell(table, 0, 1), QStringLiteral("1"));
    QCOMPARE(cell(table, 0, 2), m_volumes.recordA());
    QCOMPARE(cell(table, 1, 2), m_volumes.recordB());
    // Total and free space in GiB, three decimals.
    QCOMPARE(cell(table, 0, 4), QStringLiteral("97.656"));
    // This free space, 48.828, is also the upper limit for the reserve of this disk;
    // reserveIsEditedInTheTable runs into it.
    QCOMPARE(cell(table, 0, 5), QStringLiteral("48.828"));
    QCOMPARE(cell(table, 1, 4), QStringLiteral("78.125"));
    for (int column = 1; column < 8; ++column)
        QVERIFY2(!table->model()->headerData(column, Qt::Horizontal).toString().isEmpty(),
                 qPrintable(QString::number(column)));
}

void tst_KtLocalRecManger::headerBoxChecksEveryDisk()
{
    auto page = newPage();
    QVERIFY(page);
    QTableView *table = page->form().m_pTableDisk;
    // The check marks live in the singleton and survive the page, so the case starts from a known
    // state.
    ktLocalRecDiskModel::instance()->onCheckStateChange(0);
    QCOMPARE(headerState(table), 0);
    // From unchecked, a click on the header checks all rows; from fully checked, as further down,
    // it clears them.
    clickHeaderBox(table);
    QCOMPARE(checkState(table, 0), 2);
    QCOMPARE(checkState(table, 1), 2);
    QCOMPARE(headerState(table), 2);
    // One row unchecked by hand: partly; checked again: all.
    clickCheckBox(table, 1);
    QCOMPARE(checkState(table, 1), 0);
    // One of two rows is checked, so the header shows the partial state 1.
    QCOMPARE(headerState(table), 1);
    clickCheckBox(table, 1);
    QCOMPARE(headerState(table), 2);
    clickHeaderBox(table);
    QCOMPARE(checkState(table, 0), 0);
    QCOMPARE(checkState(table, 1), 0);
    QCOMPARE(headerState(table), 0);
}

void tst_KtLocalRecManger::reserveIsEditedInTheTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a whole number") << "5" << "5.000" << false;
    QTest::newRow("a fraction") << "2.5" << "2.500" << false;
    QTest::newRow("none kept on a disk that is not the system disk") << "0" << "0.000" << false;
    // Refused entries stay as typed, and Save says why.
    QTest::newRow("more than is free: refused") << "49" << "49" << true;
    QTest::newRow("99999: refused") << "99999" << "99999" << true;
    QTest::newRow("not a number: refused") << "lots" << "lots" << true;
}

void tst_KtLocalRecManger::reserveIsEditedInTheTable()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto page = newPage();
    QVERIFY(page);
    QTableView *table = page->form().m_pTableDisk;
    const QModelIndex reserve = table->model()->index(0, 6);
    // Gives each row the same starting value, so neither an earlier row's text nor its refused
    // entry can pass for this row's result.
    table->model()->setData(reserve, QStringLiteral("3"), Qt::EditRole);
    QCOMPARE(cell(table, 0, 6), QStringLiteral("3.000"));
    table->edit(reserve);
    // The view deletes the editor when editing ends. The QPointer then turns null instead of
    // dangling, which the wait below relies on.
    QPointer<QLineEdit> editor = table->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The typed text must replace the old value. Without the selection, 5 could be added to 3.000
    // instead of taking its place.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the text over once the editor has closed.
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
    QCOMPARE(cell(table, 0, 6), shown);

    // Save: a refused reserve is named with the range the disk allows and
    // nothing is stored; a taken one is saved.
    QFETCH(bool, refused);
    QSettings *settings = getUserSettings();
    // With the array removed first, a count of 0 after Save proves that nothing was written.
    settings->remove(QStringLiteral("LocalRecordSaveMng"));
    markNotice();
    page->SaveDiskChange();
    const int stored = settings->beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    // These settings are shared, so the array has to be closed again; otherwise later keys would
    // be looked up inside it.
    settings->endArray();
    if (refused) {
        // The message names the range from 0 to the free space of the disk. Text that is not a
        // number gets the same message as a number that is too large.
        QCOMPARE(noticeText(), EntryRefusal::outOfRange(LanguageTable::text(1119), QStringLiteral("0"),
                                                        QStringLiteral("48.828")));
        QCOMPARE(stored, 0);
        QCOMPARE(cell(table, 0, 6), shown);
        // Put right, it saves.
        table->model()->setData(reserve, QStringLiteral("3"), Qt::EditRole);
        // This also leaves a valid reserve in the shared disk model. A refused entry left there
        // would make Save fail in the cases that follow.
        page->SaveDiskChange();
        QCOMPARE(noticeText(), LanguageTable::text(1122));
    } else {
        QCOMPARE(noticeText(), LanguageTable::text(1122));
        // Two entries, one for each volume: the unchecked disks are stored as well.
        QCOMPARE(stored, 2);
    }
}

void tst_KtLocalRecManger::twoCheckedDisksUpperInUseLowerStandby()
{
    auto page = newPage();
    QVERIFY(page);
    // Both disks are checked, but only the upper one is written to; the other gets state 1 and
    // waits.
    useDisks(page.get(), {0, 1});
    QCOMPARE(noticeText(), LanguageTable::text(1122));
    QCOMPARE(currentRecordPath(), m_volumes.recordA());
    QCOMPARE(diskStatus(m_volumes.recordA()), 2);
    QCOMPARE(diskStatus(m_volumes.recordB()), 1);
    QCOMPARE(headerState(page->form().m_pTableDisk), 2);
    // The lower one alone: it takes over.
    useDisks(page.get(), {1});
    QCOMPARE(currentRecordPath(), m_volumes.recordB());
    QCOMPARE(diskStatus(m_volumes.recordA()), 0);
    QCOMPARE(diskStatus(m_volumes.recordB()), 2);
    QCOMPARE(headerState(page->form().m_pTableDisk), 1);
    // The choice is what the settings keep.
    QSettings file(getUserIniFileName(), QSettings::IniFormat);
    const int count = file.beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    QCOMPARE(count, 2);
    // The array index starts at zero, so 1 is the second entry, the lower disk.
    file.setArrayIndex(1);
    QCOMPARE(file.value(QStringLiteral("Filepath")).toString(), m_volumes.recordB());
    QCOMPARE(file.value(QStringLiteral("status")).toInt(), 2);
    file.endArray();
    // Leaves no disk in use for the next cases, and the check below shows that the path is then
    // empty.
    clearDisks(page.get());
    QCOMPARE(currentRecordPath(), QString());
}

void tst_KtLocalRecManger::recordFolderMovesOnlyWithinItsVolume_data()
{
    QTest::addColumn<bool>("folderExists");
    // The first part of the answer stands for a folder known only at run time, so the test
    // function replaces it before use.
    QTest::addColumn<QString>("answer");  // relative to volume A, B or elsewhere
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("refusedNotice");
    QTest::newRow("another folder on the same volume") << true << "A/cameras" << true << false;
    QTest::newRow("a gone folder opens the chooser at its volume") << false << "A/cameras" << true << false;
    QTest::newRow("a folder on the other record volume") << true << "B/cameras" << false << true;
    QTest::newRow("a folder on no record volume") << true << "elsewhere/cameras" << false << true;
    // Cancelling is not an error: the folder stays and no notice appears.
    QTest::newRow("chooser cancelled") << true << "" << false << false;
}

void tst_KtLocalRecManger::recordFolderMovesOnlyWithinItsVolume()
{
    QFETCH(bool, folderExists);
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(bool, refusedNotice);
    auto page = newPage();
    QVERIFY(page);
    ktLocalRecDiskModel::instance()->refreshView();
    QTableView *table = page->form().m_pTableDisk;
    const QString before = cell(table, 0, 2);
    // Each row expects volume A to have its original folder, which is why a row that changes it
    // puts it back at the end.
    QCOMPARE(before, m_volumes.recordA());
    if (folderExists)
        QVERIFY(QDir().mkpath(before));
    else
        QDir(before).removeRecursively();
    if (!answer.isEmpty()) {
        // Only the leading name is a volume: the temporary folders' own
        // names may end in "A" or "B" as well.
        const QString root = answer.section(QLatin1Char('/'), 0, 0);
        // For "A/cameras" the root is "A" and the rest is "cameras"; the answer becomes the real
        // root of volume A followed by /cameras.
        const QString rest = answer.section(QLatin1Char('/'), 1);
        const QString base = root == QLatin1String("A")   ? m_volumes.rootA()
                             : root == QLatin1String("B") ? m_volumes.rootB()
                                                          : m_volumes.elsewhere();
        answer = base + QLatin1Char('/') + rest;
        QVERIFY(QDir().mkpath(answer));
    }
    m_chooserAnswer = answer;

    page->ModifyVideoPath(0);
    // The chooser opens at the current folder if it exists, and otherwise at the root of its
    // volume.
    QCOMPARE(m_chooserStarts, QStringList{folderExists ? before : m_volumes.rootA()});
    // A row beyond the table asks nothing.
    page->ModifyVideoPath(2);
    // The table has rows 0 and 1, so 2 is the first row outside it. The count staying at 1 shows
    // that the chooser was not opened again.
    QCOMPARE(m_chooserStarts.size(), 1);

    QCOMPARE(cell(table, 0, 2), taken ? answer : before);
    QCOMPARE(noticeText(), refusedNotice ? LanguageTable::text(1123) : QStringLiteral("-- marker --"));
    // Until Save the disk list keeps its folder.
    QVERIFY(diskStatus(before) >= 0);
    // The table already shows the new folder, but the disk list does not know it yet. Only Save
    // carries it over.
    if (taken)
        QCOMPARE(diskStatus(answer), -1);
    // Refreshing the view must not throw away a folder that was chosen but not yet saved.
    ktLocalRecDiskModel::instance()->refreshView();
    QCOMPARE(cell(table, 0, 2), taken ? answer : before);
    if (taken) {
        // Save keeps it.
        QTest::mouseClick(page->form().m_btnSaveDiskInfo, Qt::LeftButton);
        // After Save the new path is found in the disk list, and below it is also found in the
        // settings file.
        QVERIFY(diskStatus(answer) >= 0);
        QSettings file(getUserIniFileName(), QSettings::IniFormat);
        QVERIFY(file.beginReadArray(QStringLiteral("LocalRecordSaveMng")) >= 1);
        file.setArrayIndex(0);
        QCOMPARE(file.value(QStringLiteral("Filepath")).toString(), answer);
        file.endArray();
        // Put back for the other cases.
        m_chooserAnswer = before;
        // The row with the gone folder deleted it, so it has to be made again before it is chosen.
        QVERIFY(QDir().mkpath(before));
        page->ModifyVideoPath(0);
        QCOMPARE(cell(table, 0, 2), before);
        // Choosing the old folder changes just the table; this Save is what restores the disk list
        // for the next row.
        page->SaveDiskChange();
        QVERIFY(diskStatus(before) >= 0);
    }
}

void tst_KtLocalRecManger::folderButtonAndDoubleClickOpenTheChooser()
{
    auto page = newPage();
    QVERIFY(page);
    QTableView *table = page->form().m_pTableDisk;
    auto *delegate = qobject_cast<ktlocaldiskdelegate *>(table->itemDelegate());
    QVERIFY(delegate);
    QVERIFY(QDir().mkpath(m_volumes.recordB()));
    const QRect buttonCell = table->visualRect(table->model()->index(1, 3));
    // The delegate works out where the button lies within the cell, so the test asks it instead of
    // assuming a position.
    const QPoint button = delegate->buttonRect(buttonCell).center();

    QTest::mouseMove(table->viewport(), button);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    // Pressing only marks the button as down. The chooser opens on release, as the two checks
    // around the release show.
    QCOMPARE(delegate->buttonState(), 1);
    QVERIFY(m_chooserStarts.isEmpty());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    // The prepared answer is empty, so each opening counts as cancelled and the folder stays. That
    // is why the double click at the end starts at the same path.
    QCOMPARE(m_chooserStarts, QStringList{m_volumes.recordB()});

    // A click in the cell beside the button opens nothing.
    const QPoint besideButton(buttonCell.left() + 2, buttonCell.center().y());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, besideButton);
    QCOMPARE(m_chooserStarts.size(), 1);

    const QPoint path = table->visualRect(table->model()->index(1, 2)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, path);
    // A single click on the path opens nothing; only the double click does.
    QCOMPARE(m_chooserStarts.size(), 1);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, path);
    QCOMPARE(m_chooserStarts.size(), 2);
    QCOMPARE(m_chooserStarts.last(), m_volumes.recordB());
}

void tst_KtLocalRecManger::channelTableShowsStatusTexts_data()
{
    QTest::addColumn<int>("code");
    // The id of the text expected for the code.
    QTest::addColumn<int>("textId");
    QTest::newRow("recording") << 0 << 1110;
    QTest::newRow("stopped") << 2 << 1091;
    QTest::newRow("offline") << 3 << 1111;
    QTest::newRow("stream not opened") << 4 << 1093;
    QTest::newRow("no disk left") << 5 << 1094;
    QTest::newRow("no file name") << 6 << 1095;
    QTest::newRow("outside the plan") << 8 << 1112;
    QTest::newRow("relay") << 9 << 1113;
    QTest::newRow("waiting") << 10 << 1109;
    QTest::newRow("cannot record") << 11 << 1114;
    QTest::newRow("switched on") << 12 << 1167;
    // A code that has no text of its own falls back to a general one, so the cell is not left
    // empty.
    QTest::newRow("a code without text") << 7 << 1096;
}

void tst_KtLocalRecManger::channelTableShowsStatusTexts()
{
    QFETCH(int, code);
    QFETCH(int, textId);
    // Static, because the function runs again for each data row. A plain local would add another
    // channel named Gate each time. The first report adds the channel to the table, and the later
    // ones change its status.
    static ktChannelData *channel = newChannel(501, QStringLiteral("Gate"));
    auto page = newPage();
    QVERIFY(page);
    LocalRecOperatModel::instance()->localRecordStatusChanegeRes(channel, code);
    QTableView *table = page->form().m_pTableRecord;
    int row = -1;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        // The row is found by name, since channels from other cases share the table and no fixed
        // position can be relied on.
        if (cell(table, r, 3) == QLatin1String("Gate"))
            row = r;
    }
    QVERIFY(row >= 0);
    QCOMPARE(cell(table, row, 1), QString::number(row + 1));
    QCOMPARE(cell(table, row, 5), LanguageTable::text(textId));
    QVERIFY(!cell(table, row, 5).isEmpty());
    for (int column = 1; column < table->model()->columnCount(); ++column)
        QVERIFY(!table->model()->headerData(column, Qt::Horizontal).toString().isEmpty());
}

void tst_KtLocalRecManger::channelHeaderBoxFollowsTheRows()
{
    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    // A report about a channel the model does not know yet adds it as a row. The slot is called
    // directly, so no waiting is needed.
    for (int i = 0; i < 3; ++i)
        operations->localRecordStatusChanegeRes(newChannel(600 + i, QStringLiteral("Yard %1").arg(i)), 10);
    auto page = newPage();
    QVERIFY(page);
    QTableView *table = page->form().m_pTableRecord;
    operations->onCheckStateChange(0);
    operations->updateHeaderCheck();
    QCOMPARE(headerState(table), 0);
    // Row 0 may belong to an earlier case. That does not matter: at least three channels are
    // listed, so one check mark leaves the header at partly.
    clickCheckBox(table, 0);
    QCOMPARE(checkState(table, 0), 2);
    QCOMPARE(headerState(table), 1);
    clickHeaderBox(table);
    // Goes over the whole table, because the header box also acts on channels left by other cases.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        QCOMPARE(checkState(table, row), 2);
    QCOMPARE(headerState(table), 2);
    clickHeaderBox(table);
    for (int row = 0; row < table->model()->rowCount(); ++row)
        QCOMPARE(checkState(table, row), 0);
    QCOMPARE(headerState(table), 0);
}

void tst_KtLocalRecManger::startWithoutRecordDiskStartsNothing()
{
    auto page = newPage();
    QVERIFY(page);
    // Without a disk in use there is no folder to record to, and that is the condition under test.
    clearDisks(page.get());
    ktChannelData *channel = newChannel(701, QStringLiteral("Porch"));
    LocalRecOperatModel::instance()->localRecordStatusChanegeRes(channel, 10);
    // The same effect as clicking the row's check box. The channel has to be checked, or Start
    // would have nothing to do and the case would prove nothing.
    channel->m_localRecordState = 2;
    // clearDisks has just saved and left its own notice, so the marker is set again.
    markNotice();
    QTest::mouseClick(page->form().m_pStartRecord, Qt::LeftButton);
    QCOMPARE(noticeText(), LanguageTable::text(1127));
    // The flag tells whether recording is switched on for the channel. Together with the unchanged
    // status 10 it shows that Start gave up before touching it.
    QVERIFY(!channel->m_localRecordFlag);
    QCOMPARE(LocalRecOperatModel::instance()->status(channel), 10);
}

void tst_KtLocalRecManger::startSwitchesOnTheCheckedChannels()
{
    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    ktChannelData *checked = newChannel(801, QStringLiteral("Hall"));
    ktChannelData *unchecked = newChannel(802, QStringLiteral("Attic"));
    operations->localRecordStatusChanegeRes(checked, 10);
    operations->localRecordStatusChanegeRes(unchecked, 10);
    auto page = newPage();
    QVERIFY(page);
    // The lower disk is chosen on purpose: the record root checked below then shows that Start
    // follows the choice and does not simply take the first disk.
    useDisks(page.get(), {1});
    // Clears marks left by earlier cases, so that exactly one channel is checked.
    operations->onCheckStateChange(0);
    checked->m_localRecordState = 2;

    QTest::mouseClick(page->form().m_pStartRecord, Qt::LeftButton);
    QVERIFY(checked->m_localRecordFlag);
    // Status 12 means switched on but not yet recording. It stays that way here, because no tick
    // is asked for.
    QCOMPARE(operations->status(checked), 12);
    QVERIFY(!unchecked->m_localRecordFlag);
    QCOMPARE(operations->status(unchecked), 10);
    QCOMPARE(operations->recordRoot(), m_volumes.recordB());

    // Stop reaches the recorder: the checked channel is switched off and stopped.
    QTest::mouseClick(page->form().m_pStopRecord, Qt::LeftButton);
    // The buttons come back when the recorder has finished, so the flag can be read directly
    // afterwards. The status arrives as a queued report and needs its own wait.
    QTRY_VERIFY(page->form().m_pStartRecord->isEnabled());
    QVERIFY(!checked->m_localRecordFlag);
    QTRY_COMPARE(operations->status(checked), 2);
    QCOMPARE(operations->status(unchecked), 10);
    clearDisks(page.get());
}

void tst_KtLocalRecManger::stopKeepsButtonsOffUntilTheRecorderIsDone()
{
    auto page = newPage();
    QVERIFY(page);
    // Created before the click, so the completion signal cannot be missed.
    QSignalSpy done(LocalRecOperatModel::instance(), &LocalRecOperatModel::StopRecordComplete);
    QTest::mouseClick(page->form().m_pStopRecord, Qt::LeftButton);
    // The stop runs on the recorder's worker; its report comes back queued.
    QVERIFY(!page->form().m_pStartRecord->isEnabled());
    // Checked right after the click, before the event loop runs again. Once it runs, the queued
    // completion could switch the buttons back on.
    QVERIFY(!page->form().m_pStopRecord->isEnabled());
    QTRY_COMPARE(done.count(), 1);
    QTRY_VERIFY(page->form().m_pStartRecord->isEnabled());
    QVERIFY(page->form().m_pStopRecord->isEnabled());
}

void tst_KtLocalRecManger::hotKeyChecksAllAndStarts()
{
    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    operations->localRecordStatusChanegeRes(newChannel(901, QStringLiteral("Roof")), 10);
    auto page = newPage();
    QVERIFY(page);
    // At least one channel must be listed, or the loops below would pass without checking
    // anything.
    QVERIFY(page->hasChannels());
    useDisks(page.get(), {0});
    // All marks are removed first, so the full header state below must come from setAllRecording.
    operations->onCheckStateChange(0);
    page->setAllRecording(true);
    QCOMPARE(headerState(page->form().m_pTableRecord), 2);
    for (ktChannelData *channel : operations->channels()) {
        QCOMPARE(channel->m_localRecordState, 2);
        QVERIFY(channel->m_localRecordFlag);
    }
    page->setAllRecording(false);
    // Switching off goes through the recorder too, so the flags are read only after the buttons
    // are back.
    QTRY_VERIFY(page->form().m_pStartRecord->isEnabled());
    for (ktChannelData *channel : operations->channels())
        QVERIFY(!channel->m_localRecordFlag);
    clearDisks(page.get());
}

void tst_KtLocalRecManger::textsFitUnderTheSkin()
{
    QFile sheet(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // The style sheet applies to the whole application, so it is taken off again at the end to
    // leave the last cases unstyled.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    // Gives the table a row with a long name and the recording status, so the widths are tested
    // against real text.
    operations->localRecordStatusChanegeRes(newChannel(950, QStringLiteral("Loading bay")), 0);
    auto page = newPage();
    QVERIFY(page);
    // The form's own size, the narrowest it is shown at.
    page->resize(666, 453);
    const ktLocalRecManger::Form &form = page->form();
    // The window system may apply the new size later, so the widths are measured only once it has
    // arrived.
    QTRY_COMPARE(page->size(), QSize(666, 453));
    for (QPushButton *button : {form.m_btnSaveDiskInfo, form.m_pStartRecord, form.m_pStopRecord})
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    QVERIFY(form.m_pLabOverWrite->width() >= form.m_pLabOverWrite->sizeHint().width());
    // No title and no value is cut: a narrow page scrolls instead.
    for (QTableView *table : {form.m_pTableDisk, form.m_pTableRecord}) {
        auto *header = static_cast<KTEquipmentHeadView *>(table->horizontalHeader());
        for (int column = 1; column < table->model()->columnCount(); ++column) {
            QVERIFY2(table->columnWidth(column) >= header->labelWidth(column), qPrintable(QString::number(column)));
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QString text = cell(table, row, column);
                // Strictly wider than the text, so at least one pixel is left over.
                QVERIFY2(table->columnWidth(column) > table->fontMetrics().horizontalAdvance(text), qPrintable(text));
            }
        }
    }
    qApp->setStyleSheet(QString());
}

void tst_KtLocalRecManger::recordingRoadThroughThePage()
{
    using tstrecmanger::RecordingCamera;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    QVERIFY(strategies);
    KTLocalRecordStrategy *always = strategies->addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(always);
    // Sets the whole plan to 1, so the outcome does not depend on the time of day at which the
    // test runs. Outside its plan a channel would show text 1112 instead of recording.
    memset(always->plans, 1, KTLocalRecordStrategy::PlanSize);
    always->RecordType = 0;
    always->switchFileTime = 30;
    QVERIFY(strategies->updateStrategy(always));

    auto *device = new DeviceIteminfo(false);
    device->ID = 4242;
    device->Name = QStringLiteral("Warehouse");
    device->m_DevKind = 4;  // a camera: its channel is online with it
    // The online state and the camera are set before the device joins the model, so it is complete
    // from the start.
    device->m_bOnline = true;
    device->m_ConnState = 0;
    auto *camera = new RecordingCamera;
    device->m_conn = camera;
    Model_ServiceLocator::getEquipmentModel()->addDevice(device, false);
    ktChannelData *channel = newChannel(4243, QStringLiteral("Dock"));
    channel->m_deviceId = device->ID;
    // Replaces the default plan id from newChannel. The device id set above is what lets the table
    // show Warehouse for this channel.
    channel->m_recordStrategyId = int(always->ID);
    // Added through the recorder and not directly to the model. The recorder reports the new
    // channel by a queued signal, hence the wait.
    KTLocalRecordOperator::instance()->addRecordChannel(channel, 10);
    QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(channel));

    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, 0);
    auto page = newPage();
    QVERIFY(page);
    useDisks(page.get(), {0});
    // Only the new channel is to record; marks left on other channels would start them too.
    LocalRecOperatModel::instance()->onCheckStateChange(0);
    QTableView *channels = page->form().m_pTableRecord;
    int row = -1;
    for (int r = 0; r < channels->model()->rowCount(); ++r) {
        if (cell(channels, r, 3) == QLatin1String("Dock"))
            row = r;
    }
    QVERIFY(row >= 0);
    QCOMPARE(cell(channels, row, 2), QStringLiteral("Warehouse"));
    clickCheckBox(channels, row);
    QCOMPARE(channel->m_localRecordState, 2);

    QTest::mouseClick(page->form().m_pStartRecord, Qt::LeftButton);
    QTRY_COMPARE(cell(channels, row, 5), LanguageTable::text(1167));
    // Start has only switched the channel on. It is the tick that opens the stream and starts the
    // record, which moves the status from text 1167 to 1110.
    tick();
    QTRY_COMPARE(cell(channels, row, 5), LanguageTable::text(1110));
    QCOMPARE(camera->files().size(), 1);
    // The path must lie on volume A, the only disk checked. The next line is needed because the
    // camera lists a path even if it could not write the file.
    QVERIFY(camera->files().first().startsWith(m_volumes.recordA()));
    QVERIFY(QFile::exists(camera->files().first()));

    // Moving the record disk while a channel records is refused; the
    // overwrite choice is stored all the same.
    KTXPComboBox *combo = page->form().m_pComOverWrite;
    combo->setCurrentIndex(combo->findData(30));
    // The two clicks swap the choice: row 0 was checked and becomes unchecked, row 1 becomes
    // checked. Save is thus asked to move from volume A to B.
    clickCheckBox(page->form().m_pTableDisk, 0);
    clickCheckBox(page->form().m_pTableDisk, 1);
    QTest::mouseClick(page->form().m_btnSaveDiskInfo, Qt::LeftButton);
    QCOMPARE(noticeText(), LanguageTable::text(1121));
    QCOMPARE(currentRecordPath(), m_volumes.recordA());
    // The stored value was 0 before, so 30 can only come from this refused Save.
    QCOMPARE(getSettingInt(LocalConfig::instance()->overwriteIndex), 30);

    QTest::mouseClick(page->form().m_pStopRecord, Qt::LeftButton);
    QVERIFY(!page->form().m_pStartRecord->isEnabled());
    QTRY_VERIFY(page->form().m_pStartRecord->isEnabled());
    QTRY_COMPARE(cell(channels, row, 5), LanguageTable::text(1091));
    // One stop for one start: the recorder must not stop the same record twice.
    QCOMPARE(camera->stops(), 1);
    QVERIFY(!channel->m_localRecordFlag);

    // The order matters. The recorder lets go first, then the channel leaves the fixture's list so
    // that cleanup does not delete it again. It is freed only once the model has dropped it as
    // well.
    KTLocalRecordOperator::instance()->removeChannel(channel);
    m_channels.removeOne(channel);
    QTRY_VERIFY(!LocalRecOperatModel::instance()->hasChannel(channel));
    delete channel;
    clearDisks(page.get());
    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, 0);
}

void tst_KtLocalRecManger::brandWithTheTwoDayChoice()
{
    // The brand is not put back afterwards. The choices would then no longer match what
    // formHasItsNamesAndTexts expects, so this case has to stay last.
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_003"), QString(), false, true);
    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, 2);
    auto page = newPage();
    QVERIFY(page);
    KTXPComboBox *combo = page->form().m_pComOverWrite;
    // The ten usual choices plus one. The new value goes in by size, after -1, 0 and 1, so it
    // takes index 3 and the later choices move down by one.
    QCOMPARE(combo->count(), 11);
    QCOMPARE(combo->itemData(3).toInt(), 2);
    QCOMPARE(combo->itemText(3), LanguageTable::text(1376));
    // Under the usual choices a stored 2 would match nothing and give -1; here it selects the
    // added entry.
    QCOMPARE(combo->currentIndex(), 3);
}

// Creates the application object that widgets need and runs the cases. The generated file included
// below is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_KtLocalRecManger)
#include "tst_ktlocalrecmanger.moc"
