// The download-by-file dialog and its table without a network: the table's
// texts, checks and header states, the marks it leaves on the timeline's
// spans (also after a logout freed them), the dialog's refusals, sizes and
// free space, and a device object that accepts or refuses downloads and
// whose results the test posts: files download one after another under a
// partial name that becomes the record's name with the whole record, a failed
// file shows the percent it reached with a notice that says why and the next
// one starts, a start the device leaves unanswered ends at its time-out, a
// device gone ends the run, Stop and closing give the download back, and
// results of an ended download change nothing.
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "playback/ktpbdownloadfiledelegate.h"
#include "playback/ktpbdownloadfilemodel.h"
#include "playback/widget_playback_downloadrecord_file.h"
#include "playback/widget_playback_timectrl.h"
#include "services/filenaming.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/checkboxrect.h"

#include <zelvoos/diskvolumes.h>

#include <QCheckBox>
#include <QSettings>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "playbacktestdevice.h"

#include <memory>

namespace tstdownloadfile {

// One id is used in three places: the session is bound under it, the channel names it as its
// device, and the logout test sends it in DevLogout. They have to agree for the dialog's channel
// to belong to this recorder.
constexpr qulonglong recorderId = 52;

// All times lie on one day, 2 January 2026, which is why the paths further down hold a folder
// 20260102. The casts to quint8 check nothing, so callers keep to valid hours, minutes and
// seconds.
DevTime at(int h, int m, int s)
{
    DevTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 2;
    t.hour = quint8(h);
    t.minute = quint8(m);
    t.second = quint8(s);
    return t;
}

// A recorder that records the downloads asked of it; it refuses the starts
// of the file indexes in refused.
class DownloadTestDevice : public PlaybackTestDevice
{
public:
    // What a later report needs to reach the right place: receiver and user address the posted
    // event, and handle is what stopDownload() should get back. The receiver is a plain pointer,
    // so no report may be posted for a download whose dialog is already destroyed.
    struct Download
    {
        QJsonObject request;
        QObject *receiver;
        void *user;
        void *handle;
    };
    // Accepted starts in the order they came. A refused start is not entered, so the size counts
    // only starts that got a handle.
    QList<Download> downloads;
    // Handles in the order they were given back. Nothing removes doubles, so a comparison with a
    // one-entry list also proves that the handle was not given back twice.
    QList<void *> stoppedDownloads;
    // Compared with the request's index read by toInt(). That works for the files 11 and 12; the
    // third file's index, 2147483661, does not fit an int and would read as 0.
    QSet<int> refused;

    // The refusal comes before anything is recorded or written: a null result leaves no entry in
    // downloads and no file on disk.
    void *downloadByFile(DevTaskRequest *request) override
    {
        const QJsonObject json = QJsonDocument::fromJson(QByteArray(request->requestJson)).object();
        if (refused.contains(json.value(QStringLiteral("index")).toInt()))
            return nullptr;
        // A made-up value that is compared but never dereferenced. It grows with the list: the
        // first download gets 0x7001, the second 0x7002. Handles are therefore distinct within one
        // device and one test case, and start again at 0x7001 once init() has cleared the list.
        void *handle = reinterpret_cast<void *>(quintptr(0x7000 + downloads.size() + 1));
        downloads << Download{json, request->receiver, request->user, handle};
        // As the network library does: the target is made at the start.
        QFile file(json.value(QStringLiteral("file name")).toString());
        // WriteOnly truncates, so a repeated download to the same name starts with fresh content.
        // The bytes written here are what onlyAWholeRecordTakesTheRecordsName() later reads back
        // from the finished record.
        if (file.open(QIODevice::WriteOnly))
            file.write("ALKTFile");
        return handle;
    }
    // Only notes the handle. Events already posted for that download stay in the queue, which is
    // how the tests produce results that arrive after a stop.
    void stopDownload(void *download) override { stoppedDownloads << download; }

    // A result of the last download as the device layer posts it.
    void report(const QString &status, int percent = 0, int which = -1)
    {
        // which counts from 0, and a negative value means the newest download. With nothing
        // started yet there is no entry to read, so tests wait for the start before they report.
        const Download &d = downloads.at(which < 0 ? downloads.size() - 1 : which);
        const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("status"), status},
                                                          {QStringLiteral("percent"), percent}})
                                    .toJson(QJsonDocument::Compact);
        // The event is queued, not delivered: the dialog sees it when the event loop runs, hence
        // the QTRY macros and sendPostedEvents() after a report. Reports to the same receiver
        // arrive in the order they were posted, so a percent followed by a result is handled in
        // that order.
        QCoreApplication::postEvent(d.receiver,
                                    new QDevDataEvent(DevOpCode::DownloadByFile, text.constData(), d.user));
    }
};

// A session whose login state the test sets by hand, with no login behind it. Some tests write its
// fields directly, without the signal, to put the dialog in the moment before it has been told.
class ProbeSession : public DeviceIteminfo
{
public:
    ProbeSession() : DeviceIteminfo(false) {}
    // Logged in, or gone as a failed login leaves it; the page is told.
    void setOnline(bool online)
    {
        // Both fields are set before the signal goes out, because directly connected slots run
        // inside the emit and may read the state. Online gives login 1 and connection 0, gone
        // gives 0 and 2.
        m_LoginStatus = online ? 1 : 0;
        m_ConnState = online ? 0 : 2;
        emit sendConnectStatus(online ? 1 : 0, false, 0);
    }
};

// Built by the same function that words the other device failures, with text 2085 as its detail.
// It is a function and not a constant because the language table is not loaded before
// initTestCase().
QString offlineNotice()
{
    return deviceFailureText(DeviceFailure::Offline, LanguageTable::text(2085));
}

// Spans as the timeline owns them; setSpanList gets their pointers.
struct TimelineSpans
{
    // Owned by this struct. Models and dialogs get copies of the list, but the pointers in them
    // are the same spans, so they dangle after clear().
    QList<RecordSpan *> spans;
    ~TimelineSpans() { clear(); }
    void add(int fileIndex, const DevTime &begin, const DevTime &end, quint32 size)
    {
        auto *span = new RecordSpan;
        span->fileIndex = fileIndex;
        span->record.begin = begin;
        span->record.end = end;
        // The size goes through a signed int, so a value above 2^31 turns negative here and the
        // table has to read it as unsigned again. The row with 4294967295 bytes is stored as -1
        // and must still show 4096.00M.
        span->record.size = int(size);
        spans << span;
    }
    // As a logout does: the spans are freed.
    void clear()
    {
        // The spans are deleted before the list is emptied. From then on source() returns an empty
        // list, which is how a table can tell that its span pointers are no longer valid without
        // touching them.
        qDeleteAll(spans);
        spans.clear();
    }
    // The returned function captures this and reads the list at the moment of the call, so it
    // reflects later additions and a clear(). The struct therefore has to outlive every model that
    // holds the function.
    KTPBDownloadFileModel::SpanSource source()
    {
        return [this] { return spans; };
    }
};

} // namespace tstdownloadfile

using namespace tstdownloadfile;

// Locator, session, device and channel are made once and shared by all cases, while init() resets
// what a case may have changed in them. A new test that alters shared state beyond that has to put
// it back, or add it to init() or cleanup().
class tst_KTPBDownloadFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The table.
    void cellTexts_data();
    void cellTexts();
    void checksTellTheHeader_data();
    void checksTellTheHeader();
    void headerChecksEveryRow();
    void countRowsToDownload_data();
    void countRowsToDownload();
    void marksGoBackOnlyToSpansThatStillExist();
    void delegateChecksOnlyWhileIdle();
    void linkShowsTheFileInItsFolder();
    void rowNumbersReadOnTheTable();

    // The dialog.
    void sizeTexts_data();
    void sizeTexts();
    void downloadRefused_data();
    void downloadRefused();
    void waitingRowsDownloadInTurn();
    void failedFileShowsItsPercentAndTheNextStarts_data();
    void failedFileShowsItsPercentAndTheNextStarts();
    void onlyAWholeRecordTakesTheRecordsName();
    void unansweredStartEndsAtItsTimeOut();
    void deviceGoneEndsTheRun();
    void stopDuringTheSecondLeavesItWaiting();
    void resultsOfAnEndedDownloadAreDropped();
    void closingWhileDownloadingGivesTheHandleBack();
    void logoutStopsTheDownloadAndLeavesTheDialogUsable();
    void deviceObjectGoneFailsTheFile();

private:
    QString lastNotice() const;
    void clearNotice();
    // A dialog over three files of 10, 20 and 30 MB of the channel; rows
    // given are checked.
    std::unique_ptr<Widget_Playback_DownloadRecord_File> makeDialog(const QList<int> &checked);
    // Waits for the device's download number (from 1) and answers it with "download ok".
    bool finishDownload(int number);
    // Short form for models made in a test. Tests with a dialog ask dialog->model() directly, as
    // the dialog owns its own model.
    QVariant cell(const KTPBDownloadFileModel &model, int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role);
    }

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<ProbeSession> m_recorder;
    // Made in initTestCase() and deleted in cleanupTestCase(). The session's m_conn merely points
    // to it, and some tests point m_conn elsewhere for a while.
    DownloadTestDevice *m_device = nullptr;
    ktChannelData *m_channel = nullptr;
    // Holds the record folder and is also the root of the faked volume, so free space asked for a
    // path below it comes from the numbers a test sets. The directory is removed with the test
    // object.
    QTemporaryDir m_dir;
    // A member and not a local of each case, so it outlives the dialogs and models that keep its
    // pointers and its source function.
    TimelineSpans m_spans;
};

// The language table comes first because the _data functions, which run later, already put its
// texts into their expected values. The record folder has to exist as well: without it each press
// on Download would be refused as in the case "folder missing".
void tst_KTPBDownloadFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The ids are checked up front because a missing text is empty, and two empty texts compare
    // equal: a test could then pass without any notice having been shown.
    for (int id : {72, 248, 824, 831, 832, 833, 834, 835, 836, 837, 838, 988, 994, 995, 1168, 1169, 2084, 2085, 2086})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Long show times keep a popup from going away between the moment it appears and the moment a
    // test reads its text.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("records")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("records"))));

    m_recorder = std::make_unique<ProbeSession>();
    m_device = new DownloadTestDevice;
    // Puts session, id and device together, so that a dialog given only a channel can reach this
    // device through the channel's m_deviceId.
    playbacktest::bindRecorder(m_recorder.get(), recorderId, m_device);
    m_channel = new ktChannelData(this);
    m_channel->m_id = 940;
    m_channel->m_deviceId = recorderId;
    // The number that has to appear as "channel" in the download request; m_id is a different
    // number, so mixing up the two would be noticed.
    m_channel->m_channelNo = 3;
    m_channel->setName(QStringLiteral("Gate"));
}

// Brings the shared objects back to a known state: nothing recorded, nothing refused, the recorder
// logged in, normal time-outs, no files, no spans and a volume with room.
void tst_KTPBDownloadFile::init()
{
    m_device->downloads.clear();
    m_device->stoppedDownloads.clear();
    m_device->refused.clear();
    // The device pointer is restored before setOnline(), because the signal tells listeners that
    // the recorder is usable. The logout test and the test with a second device object change this
    // pointer.
    m_recorder->m_conn = m_device;
    m_recorder->setOnline(true);
    // Undoes the shortening to 5 percent in unansweredStartEndsAtItsTimeOut(), which would
    // otherwise stay in force for the cases after it.
    DeviceReplyWait::setTimeoutPercent(100);
    // Each case starts without the files of the one before.
    QDir(m_dir.filePath(QStringLiteral("records/Download Record"))).removeRecursively();
    // The dialogs and models of the case before are locals and already gone, so nothing still
    // holds these pointers.
    m_spans.clear();
    // Plenty of room on the records' volume.
    zos::DiskVolume volume;
    // The override replaces the machine's real disks, so the free-space check gives the same
    // answer wherever the tests run.
    volume.root = m_dir.path();
    volume.fsType = QStringLiteral("ext4");
    volume.fakeFreeMiB = 500000;
    volume.fakeTotalMiB = 1000000;
    zos::setVolumeOverride({volume});
    clearNotice();
}

// Runs after a failed case too. Both the volume override and the downloading folder outlive a
// single dialog, so a case that broke off in the middle of a run would otherwise pass them on to
// the next one.
void tst_KTPBDownloadFile::cleanup()
{
    zos::clearVolumeOverride();
    setDownloadingDir(QString());
}

// The order matters: the recorder is unbound and its device pointer set to null before the session
// goes, and the device is deleted only when no session points to it any more. The locator, made
// first, goes last.
void tst_KTPBDownloadFile::cleanupTestCase()
{
    playbacktest::unbindRecorder();
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    m_locator.reset();
}

// An empty string if no popup exists yet. The text stays until another notice replaces it, so a
// test that wants to see a new notice calls clearNotice() first.
QString tst_KTPBDownloadFile::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// There is nothing here that takes a notice back, so a known one is shown in its place. A later
// comparison with "-" proves that no other notice has come since.
void tst_KTPBDownloadFile::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// Rows 0, 1 and 2 carry the file indexes 11, 12 and 2147483661. The spans are added to m_spans
// without clearing it, so a second call in the same case would give a dialog over six spans. The
// dialog keeps pointers into m_spans and has to be destroyed before it.
std::unique_ptr<Widget_Playback_DownloadRecord_File> tst_KTPBDownloadFile::makeDialog(const QList<int> &checked)
{
    m_spans.add(11, at(10, 0, 0), at(10, 10, 0), 10 * 1048576);
    m_spans.add(12, at(10, 10, 0), at(10, 20, 0), 20 * 1048576);
    // Device indexes are unsigned 32-bit numbers; this one is past 2^31.
    m_spans.add(int(quint32(0x8000000Du)), at(10, 20, 0), at(10, 30, 0), 30 * 1048576);
    auto dialog = std::make_unique<Widget_Playback_DownloadRecord_File>();
    // The source function goes along with the list so that the table can ask later which spans
    // still exist, instead of trusting the pointers it got at the start.
    dialog->setChannelRecords(m_channel, m_spans.spans, m_spans.source());
    // The tick that starts the next file (500 ms), shortened: only the order matters here.
    dialog->timer()->setInterval(20);
    // The rows are checked in the order given, and that order becomes the download order: {2, 0,
    // 1} starts with row 2. Checking also sets a row to waiting, so a test that wants another
    // state sets it after this call.
    for (int row : checked)
        dialog->model()->setData(dialog->model()->index(row, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    return dialog;
}

// number counts accepted starts from 1, so a refused file takes no number and a stopped one keeps
// its own. Failure is returned and not checked here, so that the caller's QVERIFY reports its own
// line.
bool tst_KTPBDownloadFile::finishDownload(int number)
{
    if (!QTest::qWaitFor([&] { return m_device->downloads.size() >= number; }, 10000))
        return false;
    m_device->report(QStringLiteral("download percent"), 40, number - 1);
    m_device->report(QStringLiteral("download ok"), 100, number - 1);
    void *handle = m_device->downloads.at(number - 1).handle;
    // The handle coming back is the sign that the dialog has handled "download ok". It does not
    // mean that the run is over: the timer still has to find that nothing waits, so callers wait
    // for the timer to stop.
    return QTest::qWaitFor([&] { return m_device->stoppedDownloads.contains(handle); }, 10000);
}

// The states are the numbers kept in the span's downloadState: 0 not selected, 1 waiting, 2
// downloading, 3 done, 4 failed. An invalid progress value means that the cell has no progress to
// draw and shows its text instead.
void tst_KTPBDownloadFile::cellTexts_data()
{
    QTest::addColumn<quint32>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QVariant>("progress");

    // 1572864 / 1048576 = 1.5, shown with two decimals.
    QTest::newRow("one and a half MiB, not selected")
        << 1572864u << 0 << 0 << "1.50M" << LanguageTable::text(835) << QVariant();
    QTest::newRow("waiting") << 1048576u << 1 << 0 << "1.00M" << LanguageTable::text(836) << QVariant();
    // At 0 percent both the text and the progress are empty, so the cell stays blank until the
    // first data has arrived.
    QTest::newRow("downloading at 0 % shows nothing") << 0u << 2 << 0 << "0.00M" << QString() << QVariant();
    QTest::newRow("downloading at 40 %") << 0u << 2 << 40 << "0.00M" << QString() << QVariant(40);
    // The largest 32-bit size: 4294967295 / 1048576 is just below 4096 and rounds up to it. A
    // signed reading would give -0.00M.
    QTest::newRow("done") << 4294967295u << 3 << 0 << "4096.00M" << LanguageTable::text(838) << QVariant();
    QTest::newRow("failed at 4 %") << 0u << 4 << 4 << "0.00M" << QStringLiteral("Failed (4%)") << QVariant();
    QTest::newRow("failed before any data") << 0u << 4 << 0 << "0.00M" << QStringLiteral("Failed (0%)") << QVariant();
}

// One span goes through the whole table. The begin time 9:05:03 has single digits in each part,
// which shows the padding with zeros.
void tst_KTPBDownloadFile::cellTexts()
{
    QFETCH(quint32, bytes);
    QFETCH(int, state);
    QFETCH(int, percent);
    QFETCH(QString, size);
    QFETCH(QString, stateText);
    QFETCH(QVariant, progress);

    m_spans.add(7, at(9, 5, 3), at(23, 59, 59), bytes);
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    // The percent comes before the state in this call, and both are plain numbers, so swapping
    // them compiles without complaint.
    model.setRowState(0, percent, state);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), LanguageTable::text(248));
    QCOMPARE(cell(model, 0, 1).toString(), QStringLiteral("2026-01-02 09:05:03"));
    QCOMPARE(cell(model, 0, 2).toString(), QStringLiteral("2026-01-02 23:59:59"));
    QCOMPARE(cell(model, 0, 3).toString(), size);
    QCOMPARE(cell(model, 0, 4).toString(), stateText);
    QCOMPARE(cell(model, 0, 4, KTPBDownloadFileModel::ProgressRole), progress);
    // A row has no path until setRowFilePath() gives it one, whatever its state; even the row set
    // to done here has none.
    QVERIFY(!cell(model, 0, 5, KTPBDownloadFileModel::FilePathRole).isValid());
    QVERIFY(!model.index(1, 0).isValid());
    QVERIFY(!model.index(0, 6).isValid());
    QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
}

// The header values are those of Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
void tst_KTPBDownloadFile::checksTellTheHeader_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("presses");   // rows pressed in turn
    QTest::addColumn<QList<int>>("header");    // header state after each press

    QTest::newRow("the only row checked, then unchecked") << 1 << QList<int>{0, 0} << QList<int>{2, 0};
    QTest::newRow("one of two") << 2 << QList<int>{1} << QList<int>{1};
    // Traced: row 1 checked leaves one of two, so 1. Row 0 checked makes both, so 2. Row 1 pressed
    // again is taken back, so 1.
    QTest::newRow("two of two, one taken back") << 2 << QList<int>{1, 0, 1} << QList<int>{1, 2, 1};
}

void tst_KTPBDownloadFile::checksTellTheHeader()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, header);

    for (int row = 0; row < rows; ++row)
        m_spans.add(row, at(10, row, 0), at(10, row + 1, 0), quint32(row + 1) * 1048576);
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    QSignalSpy spy(&model, &KTPBDownloadFileModel::checkStateToHeaderView);
    for (int row : presses) {
        // Each press turns the row's present state around, as a click would, so the same row twice
        // in the list means checked and then unchecked.
        const bool checked = cell(model, row, 0, KTPBDownloadFileModel::CheckRole).toBool();
        QVERIFY(model.setData(model.index(row, 0), checked ? Qt::Unchecked : Qt::Checked,
                              KTPBDownloadFileModel::CheckRole));
    }
    // The whole list is compared, so both a missing signal and an extra one for the same press
    // make the test fail.
    QList<int> states;
    for (const QList<QVariant> &call : qAsConst(spy))
        states << call.at(0).toInt();
    QCOMPARE(states, header);
}

// The opposite direction to checksTellTheHeader(): here the header's box sets the rows.
void tst_KTPBDownloadFile::headerChecksEveryRow()
{
    KTPBDownloadFileModel empty;
    QSignalSpy emptySizes(&empty, &KTPBDownloadFileModel::updateSelectFileSizeReq);
    empty.headerViewStateToTable(Qt::Checked);
    QCOMPARE(emptySizes.value(0).value(0).toDouble(), 0.0);

    m_spans.add(1, at(10, 0, 0), at(10, 1, 0), 1048576);
    m_spans.add(2, at(10, 1, 0), at(10, 2, 0), 3 * 1048576);
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    // Set to done before the header is checked, to show that the header does not skip finished
    // rows.
    model.setRowState(1, 0, KTPBDownloadFileModel::Done);
    QSignalSpy sizes(&model, &KTPBDownloadFileModel::updateSelectFileSizeReq);
    QSignalSpy headers(&model, &KTPBDownloadFileModel::checkStateToHeaderView);

    // Every row waits, the done one too: it downloads again.
    model.headerViewStateToTable(Qt::Checked);
    QCOMPARE(model.fileList(), (QList<int>{0, 1}));
    QCOMPARE(cell(model, 1, 4).toString(), LanguageTable::text(836));
    // The first signal after the change already carries the full total, 1 + 3 = 4 MB. takeFirst()
    // removes it, so that the next check reads the signal of the unchecking.
    QCOMPARE(sizes.takeFirst().at(0).toDouble(), 4.0);
    model.headerViewStateToTable(Qt::Unchecked);
    QVERIFY(model.fileList().isEmpty());
    QCOMPARE(cell(model, 0, 4).toString(), LanguageTable::text(835));
    QCOMPARE(sizes.takeFirst().at(0).toDouble(), 0.0);
    // Rows changed by the header do not report back to it. An echo here could set the header's
    // state again while it is still being handled.
    QCOMPARE(headers.count(), 0);
}

// allDone is the return value and waiting the count handed back by reference. They answer
// different questions: with nothing checked the result is true with 0 waiting, so a caller has to
// tell "nothing chosen" from "all there" by other means.
void tst_KTPBDownloadFile::countRowsToDownload_data()
{
    QTest::addColumn<QList<int>>("states");   // of rows 0-2
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<bool>("allDone");
    QTest::addColumn<int>("waiting");

    QTest::newRow("nothing checked") << QList<int>{0, 0, 0} << QList<int>{} << true << 0;
    QTest::newRow("one done, two waiting") << QList<int>{3, 1, 1} << QList<int>{0, 1, 2} << false << 2;
    QTest::newRow("every checked row done") << QList<int>{3, 0, 3} << QList<int>{0, 2} << true << 0;
    // Row 0 is in state 2: not done, so the result is false, but not waiting either, so the count
    // is 1 for row 1 alone.
    QTest::newRow("one downloading is neither") << QList<int>{2, 1, 0} << QList<int>{0, 1} << false << 1;
}

void tst_KTPBDownloadFile::countRowsToDownload()
{
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, checked);
    QFETCH(bool, allDone);
    QFETCH(int, waiting);

    // A table that never got a span list must also answer, with true and 0, and not read a row.
    KTPBDownloadFileModel none;
    int noneWaiting = 0;
    QVERIFY(none.countRowsToDownload(noneWaiting));
    QCOMPARE(none.rowCount(), 0);
    QCOMPARE(noneWaiting, 0);

    for (int row = 0; row < states.size(); ++row)
        m_spans.add(row, at(10, row, 0), at(10, row + 1, 0), 1048576);
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    // The checks come before the states because checking a row sets its state itself. The other
    // way round, a row meant to be done would be waiting again.
    for (int row : checked)
        model.setData(model.index(row, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    for (int row = 0; row < states.size(); ++row)
        model.setRowState(row, 0, states.at(row));
    int counted = 0;
    QCOMPARE(model.countRowsToDownload(counted), allDone);
    QCOMPARE(counted, waiting);
}

// The table keeps its own copy of each row and writes state and percent back to the spans as marks
// for the timeline. Before writing it has to make sure that the span still exists and still stands
// for the same file.
void tst_KTPBDownloadFile::marksGoBackOnlyToSpansThatStillExist()
{
    m_spans.add(1, at(10, 0, 0), at(10, 1, 0), 1048576);
    m_spans.add(2, at(10, 1, 0), at(10, 2, 0), 1048576);
    RecordSpan *first = m_spans.spans.at(0);
    RecordSpan *second = m_spans.spans.at(1);
    {
        // The inner block ends the model's life while the spans are still there, so that the marks
        // can be checked after its destructor has run.
        KTPBDownloadFileModel model;
        model.setSpanList(m_spans.spans, m_spans.source());
        model.setData(model.index(0, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
        model.setRowState(1, 30, KTPBDownloadFileModel::Downloading);
        QCOMPARE(first->downloadState, 1);
        QCOMPARE(second->downloadState, 2);
        QCOMPARE(second->downloadPercent, 30);
        // A new search put another file where the second was.
        second->fileIndex = 9;
        model.setRowState(1, 60, KTPBDownloadFileModel::Downloading);
        QCOMPARE(second->downloadPercent, 30);
    }
    // Closing the dialog leaves no marks.
    QCOMPARE(first->downloadState, 0);
    QCOMPARE(second->downloadPercent, 30);

    // A logout frees the spans while the dialog is open: the table keeps its rows.
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    // The model now holds pointers to freed spans. The following calls are fine only as long as it
    // asks its source, which returns an empty list, before it writes a mark.
    m_spans.clear();
    model.setData(model.index(1, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    model.setRowState(1, 50, KTPBDownloadFileModel::Downloading);
    QCOMPARE(cell(model, 1, 4, KTPBDownloadFileModel::ProgressRole).toInt(), 50);
    QCOMPARE(cell(model, 0, 1).toString(), QStringLiteral("2026-01-02 10:00:00"));
}

// The delegate itself has to refuse clicks during a run: the rows being downloaded come from the
// checks, so a change would alter the run under way.
void tst_KTPBDownloadFile::delegateChecksOnlyWhileIdle()
{
    m_spans.add(1, at(10, 0, 0), at(10, 1, 0), 1048576);
    KTPBDownloadFileModel model;
    model.setSpanList(m_spans.spans, m_spans.source());
    KTPBDownloadFileDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 50);
    // The point comes from the same helper that gives the box its place, so the test does not
    // depend on the box's size or margin.
    const QPoint onBox = checkBoxRect(option).center();
    // Returns what editorEvent() returns: true when the delegate took the press as a click on the
    // box, false when it left it alone.
    const auto press = [&](const QPoint &at) {
        QMouseEvent event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return delegate.editorEvent(&event, &model, option, model.index(0, 0));
    };

    QVERIFY(press(onBox));
    QVERIFY(cell(model, 0, 0, KTPBDownloadFileModel::CheckRole).toBool());
    // A point inside the 80 by 50 cell but beside the box: the press is not taken and the check
    // stays as it was.
    QVERIFY(!press(QPoint(70, 5)));
    QVERIFY(cell(model, 0, 0, KTPBDownloadFileModel::CheckRole).toBool());

    delegate.setDownloading(true);
    QVERIFY(!press(onBox));
    QVERIFY(cell(model, 0, 0, KTPBDownloadFileModel::CheckRole).toBool());
    QCOMPARE(KTPBDownloadFileDelegate::checkPictureName(true, true),
             QStringLiteral("playback/Checkbox_selected_disabled"));
    QCOMPARE(KTPBDownloadFileDelegate::checkPictureName(false, false), QStringLiteral("playback/Checkbox_unselected"));
    // All four combinations of checked and downloading must have a picture in the skin; a wrong
    // name would otherwise show up only as an empty cell.
    for (bool checked : {false, true}) {
        for (bool downloading : {false, true})
            QVERIFY(QFile::exists(skinSvgPath(KTPBDownloadFileDelegate::checkPictureName(checked, downloading))));
    }

    delegate.setDownloading(false);
    // Once the run is over the same press works again. The row was checked, so it is now unchecked
    // and its text goes back to "not selected".
    QVERIFY(press(onBox));
    QVERIFY(!cell(model, 0, 0, KTPBDownloadFileModel::CheckRole).toBool());
    QCOMPARE(cell(model, 0, 4).toString(), LanguageTable::text(835));
}

void tst_KTPBDownloadFile::linkShowsTheFileInItsFolder()
{
    auto dialog = makeDialog({0});
    QTableView *view = dialog->tableView();
    dialog->resize(700, 640);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QList<QUrl> opened;
    // The opener stands in for the desktop's file manager and writes into a local list by
    // reference, so it is replaced by an empty one before that list goes out of scope.
    setFolderOpener([&opened](const QUrl &folder) { opened << folder; });
    const QString file =
        m_dir.filePath(QStringLiteral("records/Download Record/20260102/940_8_Gate_20260102100000.rf"));
    const QRect linkCell = view->visualRect(dialog->model()->index(0, 5));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, linkCell.center());
    // The cell has no path yet, so the first click opens nothing. This also makes sure that the
    // single entry expected at the end comes from the second click.
    QVERIFY(opened.isEmpty());

    // The file is never created. The click has to open the folder named by the path, so the path
    // text is enough for this test.
    dialog->model()->setRowFilePath(0, file);
    dialog->model()->setRowState(0, 0, KTPBDownloadFileModel::Done);
    // The path is drawn as a link: a blue light enough to read on the dark
    // table of the client's skin (pure blue does not).
    const QImage shot = view->viewport()->grab(linkCell).toImage();
    bool blue = false;
    for (int y = 0; y < shot.height() && !blue; ++y) {
        for (int x = 0; x < shot.width() && !blue; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The last condition rules out pure blue: its qGray() is 255 * 5 / 32 = 39, below 100.
            // A lighter blue such as (80, 160, 255) gives 147 and passes all three.
            blue = c.blue() > 200 && c.blue() > c.red() + 100 && qGray(c.rgb()) > 100;
        }
    }
    QVERIFY(blue);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, linkCell.center());
    setFolderOpener(FolderOpener());
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absolutePath())});
}

// Guards against a number drawn in a fixed dark colour: such a text would be there but could not
// be read on the skin's table.
void tst_KTPBDownloadFile::rowNumbersReadOnTheTable()
{
    auto dialog = makeDialog({});
    QTableView *view = dialog->tableView();
    // The client's skin: light texts on a dark table.
    QPalette dark = view->palette();
    // The dark colour has a qGray() of 31 and white has 255, so the limit of 180 further down can
    // be reached by the text but not by the background.
    dark.setColor(QPalette::Base, QColor(0x1b, 0x21, 0x24));
    dark.setColor(QPalette::Text, Qt::white);
    view->setPalette(dark);
    dialog->resize(700, 640);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The number sits right of the tick box, in the first column.
    const QRect numberCell = view->visualRect(dialog->model()->index(0, 0));
    // The left third of the cell is cut off because the tick box is drawn there and its light
    // pixels would pass for a number. In a cell 90 pixels wide the picture starts at pixel 30.
    const QImage shot = view->viewport()->grab(numberCell.adjusted(numberCell.width() / 3, 0, 0, 0)).toImage();
    bool light = false;
    for (int y = 0; y < shot.height() && !light; ++y) {
        for (int x = 0; x < shot.width() && !light; ++x)
            light = qGray(shot.pixel(x, y)) > 180;
    }
    QVERIFY(light);
}

// The free size is shown in whole units padded to two digits, the chosen size with two decimals.
// Room is enough only if more than 10 MB would be left over.
void tst_KTPBDownloadFile::sizeTexts_data()
{
    QTest::addColumn<quint64>("freeMB");
    QTest::addColumn<double>("selectedMB");
    QTest::addColumn<QString>("freeText");
    QTest::addColumn<QString>("selectedText");
    QTest::addColumn<bool>("enough");

    // 1500 / 1024 is 1 in whole units, so "01G". 901 / 1024 = 0.88, so the chosen size is already
    // shown in G, whereas 900 in the next row still is in M.
    QTest::newRow("1500 MiB free, 901 MB chosen") << quint64(1500) << 901.0 << "01G" << "0.88G" << true;
    QTest::newRow("1000 MiB free, 900 MB chosen") << quint64(1000) << 900.0 << "1000M" << "900.00M" << true;
    // 110 - 100 = 10 is not more than 10, so it is refused; the next row leaves 11 and is
    // accepted.
    QTest::newRow("exactly 10 MiB above is refused") << quint64(110) << 100.0 << "110M" << "100.00M" << false;
    QTest::newRow("11 MiB above") << quint64(111) << 100.0 << "111M" << "100.00M" << true;
    // Nothing is chosen, yet 5 is not more than 0 + 10: the reserve counts even for an empty
    // choice.
    QTest::newRow("5 MiB free") << quint64(5) << 0.0 << "05M" << "0.00M" << false;
}

void tst_KTPBDownloadFile::sizeTexts()
{
    QFETCH(quint64, freeMB);
    QFETCH(double, selectedMB);
    QFETCH(QString, freeText);
    QFETCH(QString, selectedText);
    QFETCH(bool, enough);

    QCOMPARE(Widget_Playback_DownloadRecord_File::freeSpaceText(freeMB), freeText);
    QCOMPARE(Widget_Playback_DownloadRecord_File::selectedSizeText(selectedMB), selectedText);
    QCOMPARE(Widget_Playback_DownloadRecord_File::enoughFreeSpace(freeMB, selectedMB), enough);

    // The dialog shows the same from the disk and the table.
    zos::DiskVolume volume;
    volume.root = m_dir.path();
    volume.fsType = QStringLiteral("ext4");
    volume.fakeFreeMiB = qint64(freeMB);
    volume.fakeTotalMiB = 1000000;
    // Set before the dialog is made, as the free-space label is read afterwards without any
    // further call to refresh it.
    zos::setVolumeOverride({volume});
    auto dialog = makeDialog({});
    // The slot is called directly in place of the table's signal, because the three rows of
    // makeDialog() cannot add up to the sizes in the data.
    dialog->updateSelectFileSizeRes(selectedMB);
    QCOMPARE(dialog->freeSizeLabel()->text(), freeText);
    QCOMPARE(dialog->selectSizeLabel()->text(), selectedText);
}

// Each row meets one reason for a refusal and is fine in all other respects, so that the notice
// shows which check stopped the press.
void tst_KTPBDownloadFile::downloadRefused_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<bool>("firstDone");
    QTest::addColumn<QString>("folder");     // below the test folder; empty: the record folder
    QTest::addColumn<qint64>("freeMB");
    QTest::addColumn<int>("notice");

    QTest::newRow("nothing checked") << QList<int>{} << false << QString() << qint64(500000) << 994;
    QTest::newRow("the only checked file is done") << QList<int>{0} << true << QString() << qint64(500000) << 995;
    QTest::newRow("folder missing") << QList<int>{0} << false << "gone" << qint64(500000) << 1168;
    // 10 + 20 MB checked: 40 MiB free is exactly 10 above.
    QTest::newRow("free space exactly 10 above") << QList<int>{0, 1} << false << QString() << qint64(40) << 1169;
}

void tst_KTPBDownloadFile::downloadRefused()
{
    QFETCH(QList<int>, checked);
    QFETCH(bool, firstDone);
    QFETCH(QString, folder);
    QFETCH(qint64, freeMB);
    QFETCH(int, notice);

    zos::DiskVolume volume;
    volume.root = m_dir.path();
    volume.fsType = QStringLiteral("ext4");
    volume.fakeFreeMiB = freeMB;
    volume.fakeTotalMiB = 1000000;
    zos::setVolumeOverride({volume});
    auto dialog = makeDialog(checked);
    // Only now, after the row has been checked: checking it afterwards would make it a waiting row
    // and the press would not be refused.
    if (firstDone)
        dialog->model()->setRowState(0, 0, KTPBDownloadFileModel::Done);
    if (!folder.isEmpty())
        dialog->setDownloadFolder(m_dir.filePath(folder));
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    // A refused press has to leave the dialog idle in every respect: no timer running, Download
    // free, Stop locked and no folder marked as being downloaded to.
    QVERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->stopButton()->isEnabled());
    QVERIFY(downloadingDir().isEmpty());
}

void tst_KTPBDownloadFile::waitingRowsDownloadInTurn()
{
    {
        // A dialog straight from its constructor, because makeDialog() shortens the interval to 20
        // ms and would hide the real one.
        const Widget_Playback_DownloadRecord_File plain;
        QCOMPARE(plain.timer()->interval(), 500);
        QVERIFY(!plain.timer()->isSingleShot());
    }
    // Rows 2, 0 and 1 checked in that order; row 0 is done already.
    auto dialog = makeDialog({2, 0, 1});
    dialog->model()->setRowState(0, 0, KTPBDownloadFileModel::Done);
    dialog->model()->setRowFilePath(0, QStringLiteral("/earlier/file.rf"));
    // 10 + 20 + 30 MB: the shown size counts all checked rows, also the finished one that will not
    // be fetched again.
    QCOMPARE(dialog->selectSizeLabel()->text(), QStringLiteral("60.00M"));
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // Row 0 is done, so two of the three checked rows remain.
    QCOMPARE(dialog->filesToDownload(), 2);
    QVERIFY(dialog->timer()->isActive());
    QVERIFY(!dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->folderButton()->isEnabled());
    QVERIFY(!dialog->headerCheckBox()->isEnabled());
    QVERIFY(dialog->delegate()->isDownloading());
    // The folder is made known outside the dialog for the length of the run; cleanup() and the
    // closing test rely on an empty value meaning that no run is on.
    QCOMPARE(downloadingDir(), dialog->downloadFolder());

    QTRY_COMPARE(m_device->downloads.size(), 1);
    const QJsonObject request = m_device->downloads.at(0).request;
    QCOMPARE(request.value(QStringLiteral("index")).toDouble(), 2147483661.0);
    QCOMPARE(request.value(QStringLiteral("channel")).toInt(), 3);
    const QString path = request.value(QStringLiteral("file name")).toString();
    QVERIFY2(path.startsWith(m_dir.filePath(QStringLiteral("records/Download Record/20260102/"))), qPrintable(path));
    QCOMPARE(m_device->downloads.at(0).receiver, dialog.get());
    m_device->report(QStringLiteral("download percent"), 25);
    QTRY_COMPARE(dialog->model()->data(dialog->model()->index(2, 4), KTPBDownloadFileModel::ProgressRole).toInt(), 25);
    // One file at a time: the ticks start nothing while it runs.
    for (int tick = 0; tick < 3; ++tick)
        dialog->timeOut();
    // The loop calls the timer's slot directly, so this does not depend on how many real ticks
    // happened to pass.
    QCOMPARE(m_device->downloads.size(), 1);
    m_device->report(QStringLiteral("download ok"), 100);
    // The device lets go of the finished download (the next one may start at once).
    QTRY_COMPARE(m_device->stoppedDownloads, QList<void *>{m_device->downloads.at(0).handle});
    // The link names the record, no longer the partial file the device wrote.
    QVERIFY(path.endsWith(QLatin1String(".part")));
    // ".part" has five characters, so chopped(5) leaves the record's own name.
    QCOMPARE(dialog->model()->data(dialog->model()->index(2, 5), KTPBDownloadFileModel::FilePathRole).toString(),
             path.chopped(5));
    QCOMPARE(dialog->model()->data(dialog->model()->index(2, 4)).toString(), LanguageTable::text(838));

    QTRY_COMPARE(m_device->downloads.size(), 2);
    // After row 2 comes row 1 with index 12; row 0 stood between them in the order of checking but
    // is done and is passed over.
    QCOMPARE(m_device->downloads.at(1).request.value(QStringLiteral("index")).toInt(), 12);
    // The dialog receives the results of both downloads, so the user value is what tells them
    // apart. If it were reused, a late result of the first would count for the second.
    QVERIFY(m_device->downloads.at(1).user != m_device->downloads.at(0).user);
    m_device->report(QStringLiteral("download ok"), 100);
    QTRY_VERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QVERIFY(!dialog->stopButton()->isEnabled());
    QVERIFY(dialog->headerCheckBox()->isEnabled());
    QVERIFY(!dialog->delegate()->isDownloading());
    // The counters go back to 0 at the end of a run, so the next one does not start with the
    // numbers of this one.
    QCOMPARE(dialog->startedCount(), 0);
    QCOMPARE(dialog->filesToDownload(), 0);
    QCOMPARE(m_device->downloads.size(), 2);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(m_spans.spans.at(row)->downloadState, 3);
    // Pressing again: everything is there.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QCOMPARE(lastNotice(), LanguageTable::text(995));
}

void tst_KTPBDownloadFile::failedFileShowsItsPercentAndTheNextStarts_data()
{
    QTest::addColumn<QString>("status");   // empty: the device refuses the start
    QTest::addColumn<int>("statusPercent"); // the percent the failure report carries
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("stateText");

    // Text for the reports that say no more than that the transfer ended. The statuses with a
    // known cause have a notice of their own.
    const QString ended = QStringLiteral("Download failed. The device ended the download.");
    QTest::newRow("refused start") << QString() << 0 << LanguageTable::text(837) << "Failed (0%)";
    // The failure itself carries 0, but a report of 10 came before it. The row shows the larger of
    // the two, max(10, 0) = 10, so a failure without a percent does not wipe out what was reached.
    QTest::newRow("no file") << "no file" << 0 << LanguageTable::text(832) << "Failed (10%)";
    QTest::newRow("storage record file err") << "storage record file err" << 0 << LanguageTable::text(837)
                                             << "Failed (10%)";
    QTest::newRow("not enough bandwidth") << "not enough bandwidth" << 0 << LanguageTable::text(461) << "Failed (10%)";
    QTest::newRow("no authority") << "no authority" << 0 << LanguageTable::text(183) << "Failed (10%)";
    QTest::newRow("hdd format") << "hdd format" << 0 << LanguageTable::text(837) << "Failed (10%)";
    QTest::newRow("modify hdd") << "modify hdd" << 0 << LanguageTable::text(837) << "Failed (10%)";
    QTest::newRow("device playback") << "device playback" << 0 << LanguageTable::text(837) << "Failed (10%)";
    QTest::newRow("link closed by the device") << "download close" << 10 << ended << "Failed (10%)";
    // The library's last percent, later than the last report the dialog saw.
    QTest::newRow("link closed, report further on") << "download close" << 12 << ended << "Failed (12%)";
    QTest::newRow("network end before the end") << "file net end" << 0 << ended << "Failed (10%)";
}

// An empty status selects the refused start: there the device has no entry for the first file, no
// partial file exists and there is no handle to give back. The checks on those are therefore
// skipped for that row.
void tst_KTPBDownloadFile::failedFileShowsItsPercentAndTheNextStarts()
{
    QFETCH(QString, status);
    QFETCH(int, statusPercent);
    QFETCH(QString, notice);
    QFETCH(QString, stateText);

    auto dialog = makeDialog({0, 1});
    // 11 is the file index of row 0, so the first file is refused and row 1 is still accepted.
    if (status.isEmpty())
        m_device->refused.insert(11);
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QString partial;
    if (!status.isEmpty()) {
        QTRY_COMPARE(m_device->downloads.size(), 1);
        partial = m_device->downloads.at(0).request.value(QStringLiteral("file name")).toString();
        m_device->report(QStringLiteral("download percent"), 10);
        m_device->report(status, statusPercent);
    }
    // Waiting for the notice is enough to know that the failure was handled; the checks after it
    // need no waiting of their own.
    QTRY_COMPARE(lastNotice(), notice);
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    const KTPBDownloadFileModel *model = dialog->model();
    QCOMPARE(model->data(model->index(0, 4)).toString(), stateText);
    // A failed row shows its percent in the text only: neither progress nor a link may remain from
    // the time it was downloading.
    QVERIFY(!model->data(model->index(0, 4), KTPBDownloadFileModel::ProgressRole).isValid());
    QVERIFY(!model->data(model->index(0, 5), KTPBDownloadFileModel::FilePathRole).isValid());
    if (!status.isEmpty()) {
        QCOMPARE(m_device->stoppedDownloads.size(), 1);
        // What came stays under the partial name; nothing under the record's.
        QVERIFY2(QFileInfo::exists(partial), qPrintable(partial));
        QVERIFY(isPartialDownload(partial));
        QVERIFY(!QFileInfo::exists(partial.chopped(5)));
    }

    // The next file starts and ends; the failed one is not tried again in this run.
    const int second = status.isEmpty() ? 1 : 2;
    QVERIFY(finishDownload(second));
    QCOMPARE(m_device->downloads.last().request.value(QStringLiteral("index")).toInt(), 12);
    QTRY_VERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(838));
    QCOMPARE(model->data(model->index(0, 4)).toString(), stateText);

    // A press the dialog refuses leaves the failed row as it was.
    const QString folder = dialog->downloadFolder();
    dialog->setDownloadFolder(m_dir.filePath(QStringLiteral("gone")));
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QCOMPARE(lastNotice(), LanguageTable::text(1168));
    QCOMPARE(model->data(model->index(0, 4)).toString(), stateText);
    dialog->setDownloadFolder(folder);

    // Download again: only the failed file, from the start.
    m_device->refused.clear();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // Row 1 is done by now, so the count is 1 although both rows are still checked.
    QCOMPARE(dialog->filesToDownload(), 1);
    QCOMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(836));
    QVERIFY(finishDownload(second + 1));
    QCOMPARE(m_device->downloads.last().request.value(QStringLiteral("index")).toInt(), 11);
    QTRY_VERIFY(!dialog->timer()->isActive());
    QCOMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(838));
}

void tst_KTPBDownloadFile::onlyAWholeRecordTakesTheRecordsName()
{
    auto dialog = makeDialog({0, 1});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    const QString partial = m_device->downloads.at(0).request.value(QStringLiteral("file name")).toString();
    QVERIFY2(partial.endsWith(QLatin1String(".rf.part")), qPrintable(partial));
    // The two names differ in the ending alone, so partial and finished file lie in the same
    // folder and the change at the end is a renaming, not a copy.
    const QString record = partial.chopped(5);
    QVERIFY(isRecordFile(record));
    QVERIFY(!isRecordFile(partial));
    // An older download of the same file gives way to the new whole one.
    {
        // A file already under the final name is the hard case, as QFile::rename() does not
        // overwrite an existing target. Its content differs from the device's, so the read further
        // down shows which of the two remained.
        QFile older(record);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    m_device->report(QStringLiteral("download percent"), 60);
    m_device->report(QStringLiteral("download ok"), 100);
    const KTPBDownloadFileModel *model = dialog->model();
    QTRY_COMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(838));
    QCOMPARE(model->data(model->index(0, 5), KTPBDownloadFileModel::FilePathRole).toString(), record);
    QVERIFY(!QFileInfo::exists(partial));
    QFile whole(record);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QCOMPARE(whole.readAll(), QByteArray("ALKTFile"));

    // The operator stops the second: its part keeps the partial name.
    QTRY_COMPARE(m_device->downloads.size(), 2);
    const QString stopped = m_device->downloads.at(1).request.value(QStringLiteral("file name")).toString();
    m_device->report(QStringLiteral("download percent"), 30);
    QTRY_VERIFY(model->data(model->index(1, 4), KTPBDownloadFileModel::ProgressRole).isValid());
    QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    // Stop gives the handle back but does not delete what has come so far, and it does not give
    // the part the look of a finished record.
    QVERIFY(QFileInfo::exists(stopped));
    QVERIFY(!QFileInfo::exists(stopped.chopped(5)));
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(836));

    // "download ok" without the file the device should have written: not done.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 3);
    // Removed before the result is posted, so there is nothing to rename when "download ok"
    // arrives. The device's word alone does not make the row done: it fails at the 100 percent
    // reported and gets no link.
    QVERIFY(QFile::remove(m_device->downloads.at(2).request.value(QStringLiteral("file name")).toString()));
    m_device->report(QStringLiteral("download ok"), 100);
    QTRY_COMPARE(model->data(model->index(1, 4)).toString(), QStringLiteral("Failed (100%)"));
    QCOMPARE(lastNotice(), LanguageTable::text(837));
    QVERIFY(!model->data(model->index(1, 5), KTPBDownloadFileModel::FilePathRole).isValid());
}

void tst_KTPBDownloadFile::unansweredStartEndsAtItsTimeOut()
{
    QCOMPARE(Widget_Playback_DownloadRecord_File::StartTimeoutMs, 30000);
    // The 30 s of the start's time-out, shortened.
    DeviceReplyWait::setTimeoutPercent(5);
    auto dialog = makeDialog({0, 1});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    // The device took the start and says nothing more.
    const KTPBDownloadFileModel *model = dialog->model();
    QTRY_COMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (0%)"));
    QCOMPARE(lastNotice(), QStringLiteral("Download failed. The device did not answer in time."));
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    // The unanswered start had been accepted, so its handle has to be given back like that of any
    // other download.
    QCOMPARE(m_device->stoppedDownloads, QList<void *>{m_device->downloads.at(0).handle});

    // The next one answers at once: a report ends its wait, its time-out passes harmlessly.
    QTRY_COMPARE(m_device->downloads.size(), 2);
    // Even a report of 0 percent counts as an answer. What matters is that the device spoke, not
    // that data came.
    m_device->report(QStringLiteral("download percent"), 0);
    QTRY_VERIFY(dialog->model()->span(1)->downloadState == KTPBDownloadFileModel::Downloading);
    clearNotice();
    // 2 * 1500 ms = 3 s, well past the moment at which the wait of this file would have run out.
    // The notice was cleared just before, so a time-out firing by mistake would show.
    QTest::qWait(DeviceReplyWait::scaledTimeout(Widget_Playback_DownloadRecord_File::StartTimeoutMs) * 2);
    QVERIFY(dialog->isDownloading());
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    m_device->report(QStringLiteral("download ok"), 100);
    QTRY_VERIFY(!dialog->timer()->isActive());
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(838));
}

void tst_KTPBDownloadFile::deviceGoneEndsTheRun()
{
    // The device goes while a file downloads, and its link closes after.
    auto dialog = makeDialog({0, 1, 2});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    m_device->report(QStringLiteral("download percent"), 4);
    const KTPBDownloadFileModel *model = dialog->model();
    QTRY_VERIFY(model->data(model->index(0, 4), KTPBDownloadFileModel::ProgressRole).isValid());
    // The dialog reacts inside this call through the session's signal, which is why the checks
    // that follow do not wait.
    m_recorder->setOnline(false);
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (4%)"));
    QCOMPARE(lastNotice(), offlineNotice());
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    QCOMPARE(m_device->stoppedDownloads, QList<void *>{m_device->downloads.at(0).handle});
    QVERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());
    // Only the running file fails. The rows behind it stay waiting, unlike after a failure of the
    // file alone, where the next one would start.
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(836));
    // The report of the link's end comes after the dialog has given the download up. It must
    // neither change the notice nor start the next file.
    m_device->report(QStringLiteral("download close"), 4, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_device->downloads.size(), 1);

    // Pressed while the device is away: nothing waits, the run ends at once.
    clearNotice();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(lastNotice(), offlineNotice());
    QTRY_VERIFY(!dialog->timer()->isActive());
    // Whether or not the press got as far as a start, there are as many handles back as were
    // handed out.
    QCOMPARE(m_device->stoppedDownloads.size(), m_device->downloads.size());

    // The link closes before the session tells: the close is the device going.
    m_recorder->setOnline(true);
    clearNotice();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // The list already holds earlier starts of this test, so the following counts are taken from
    // here.
    const int started = m_device->downloads.size();
    QTRY_COMPARE(m_device->downloads.size(), started + 1);
    m_device->report(QStringLiteral("download percent"), 7);
    QTRY_VERIFY(dialog->model()->span(0)->downloadPercent == 7);
    // The field is changed without the signal, so the dialog has not been told. When the link
    // closes it has to look at the session itself to tell a recorder that is gone from one that
    // merely ended this download.
    m_recorder->m_LoginStatus = 0;
    m_device->report(QStringLiteral("download close"), 7);
    QTRY_COMPARE(lastNotice(), offlineNotice());
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (7%)"));
    QVERIFY(!dialog->timer()->isActive());
    // A close while the device is away ends the run; with the device present the same status would
    // have let the next file start.
    QCOMPARE(m_device->downloads.size(), started + 1);
}

void tst_KTPBDownloadFile::stopDuringTheSecondLeavesItWaiting()
{
    auto dialog = makeDialog({0, 1, 2});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QVERIFY(finishDownload(1));
    QTRY_COMPARE(m_device->downloads.size(), 2);
    m_device->report(QStringLiteral("download percent"), 30);
    const KTPBDownloadFileModel *model = dialog->model();
    QTRY_COMPARE(model->data(model->index(1, 4), KTPBDownloadFileModel::ProgressRole).toInt(), 30);
    QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);

    QCOMPARE(m_device->stoppedDownloads.last(), m_device->downloads.at(1).handle);
    // Stopped by the operator is not a failure: the row goes back to waiting and loses its
    // progress, so the next press takes it again.
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(836));
    QVERIFY(!model->data(model->index(1, 4), KTPBDownloadFileModel::ProgressRole).isValid());
    QVERIFY(model->data(model->index(0, 5), KTPBDownloadFileModel::FilePathRole).isValid());
    QCOMPARE(dialog->startedCount(), 0);
    QCOMPARE(dialog->filesToDownload(), 0);
    QVERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());

    // Download again: the second and the third.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // Row 0 is done, row 1 was set back and row 2 was never started, which makes two.
    QCOMPARE(dialog->filesToDownload(), 2);
    // The device's numbers go on counting: 1 was finished and 2 stopped, so the new run has 3 and
    // 4.
    QVERIFY(finishDownload(3));
    QVERIFY(finishDownload(4));
    QCOMPARE(m_device->downloads.at(2).request.value(QStringLiteral("index")).toInt(), 12);
    QCOMPARE(m_device->downloads.at(3).request.value(QStringLiteral("index")).toDouble(), 2147483661.0);
    QTRY_VERIFY(!dialog->timer()->isActive());
}

void tst_KTPBDownloadFile::resultsOfAnEndedDownloadAreDropped()
{
    auto dialog = makeDialog({0, 1});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    // Stopped before any result was delivered, so the reports posted next belong to a download
    // that the dialog no longer has.
    QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    // Late results of the stopped download, then a new run's first file.
    m_device->report(QStringLiteral("download percent"), 80, 0);
    m_device->report(QStringLiteral("download ok"), 100, 0);
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 2);
    // Posted before the 5 percent of the new download, and therefore handled before it. If the old
    // "download ok" counted, row 0 would be done and could not show 5 percent afterwards.
    m_device->report(QStringLiteral("download ok"), 100, 0);
    m_device->report(QStringLiteral("download percent"), 5, 1);
    const KTPBDownloadFileModel *model = dialog->model();
    QTRY_COMPARE(model->data(model->index(0, 4), KTPBDownloadFileModel::ProgressRole).toInt(), 5);
    QVERIFY(dialog->isDownloading());
    // "download close" after "download ok" comes after the end: dropped too.
    m_device->report(QStringLiteral("download ok"), 100, 1);
    m_device->report(QStringLiteral("download close"), 100, 1);
    QTRY_COMPARE(m_device->downloads.size(), 3);
    QCOMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(838));
    // The notice is still the one set by init(), so none of the dropped results led to a message,
    // not even the close.
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

void tst_KTPBDownloadFile::closingWhileDownloadingGivesTheHandleBack()
{
    auto dialog = makeDialog({0});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    m_device->report(QStringLiteral("download percent"), 50);
    // The mark on the timeline's span shows that the report was handled. It also makes sure that
    // there is a mark for the closing to remove.
    QTRY_COMPARE(m_spans.spans.at(0)->downloadPercent, 50);
    // The destructor has to do what Stop does, and also clear the downloading folder and the
    // marks. All of this is checked on objects that outlive the dialog.
    dialog.reset();
    QCOMPARE(m_device->stoppedDownloads, QList<void *>{m_device->downloads.at(0).handle});
    QVERIFY(downloadingDir().isEmpty());
    QCOMPARE(m_spans.spans.at(0)->downloadState, 0);
    QCOMPARE(m_spans.spans.at(0)->downloadPercent, 0);
    // Its late results reach nobody.
    QCoreApplication::sendPostedEvents();
}

void tst_KTPBDownloadFile::logoutStopsTheDownloadAndLeavesTheDialogUsable()
{
    auto dialog = makeDialog({0, 1});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(m_device->downloads.size(), 1);
    m_device->report(QStringLiteral("download percent"), 20);
    QTRY_VERIFY(m_spans.spans.at(0)->downloadState == 2);

    // The session logs out: the signal comes while the device object lives,
    // then the device goes and the timeline frees its spans.
    emit m_recorder->DevLogout(recorderId, -1);
    // The handle has to come back during the signal. One step later m_conn is null and there would
    // be no device to give it to.
    QCOMPARE(m_device->stoppedDownloads, QList<void *>{m_device->downloads.at(0).handle});
    // The order of a real logout: first the device object is out of reach, then the state changes,
    // then the spans are freed. The dialog keeps its rows from its own copies.
    m_recorder->m_conn = nullptr;
    m_recorder->setOnline(false);
    m_spans.clear();
    QCOMPARE(lastNotice(), offlineNotice());
    QVERIFY(!dialog->timer()->isActive());
    QVERIFY(dialog->downloadButton()->isEnabled());
    const KTPBDownloadFileModel *model = dialog->model();
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (20%)"));
    // This result still finds the dialog alive and must not turn the failed row into a finished
    // one.
    m_device->report(QStringLiteral("download ok"), 100, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (20%)"));

    // Offline: a new press fails with one notice and returns to idle.
    clearNotice();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(lastNotice(), offlineNotice());
    QTRY_VERIFY(!dialog->timer()->isActive());
    // Without a device object the press cannot start anything, so the device's count stays at 1
    // and the files of the later run get the numbers 2 and 3.
    QCOMPARE(m_device->downloads.size(), 1);
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(836));

    // Logged in again: the same dialog downloads.
    m_recorder->m_conn = m_device;
    m_recorder->setOnline(true);
    // Row 0 had failed and row 1 was left waiting, so one press fetches both.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QVERIFY(finishDownload(2));
    QVERIFY(finishDownload(3));
    QTRY_VERIFY(!dialog->timer()->isActive());
    QCOMPARE(model->data(model->index(0, 4)).toString(), LanguageTable::text(838));
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(838));
    // Closed explicitly while the spans are already freed: the destructor wants to remove its
    // marks and must notice that there is nothing left to write to.
    dialog.reset();
}

void tst_KTPBDownloadFile::deviceObjectGoneFailsTheFile()
{
    auto dialog = makeDialog({0, 1});
    // A device of this test's own, so that it can be destroyed in the middle of a download without
    // touching the shared one.
    auto *first = new DownloadTestDevice;
    m_recorder->m_conn = first;
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(first->downloads.size(), 1);
    // The session gets a new device object without a logout.
    m_recorder->m_conn = m_device;
    delete first;
    QTRY_COMPARE(lastNotice(), offlineNotice());
    // Losing the old object fails just the file that ran on it. The session is still logged in, so
    // the run goes on with the new device, whose first download is the second file.
    QVERIFY(finishDownload(1));
    QCOMPARE(m_device->downloads.at(0).request.value(QStringLiteral("index")).toInt(), 12);
    QTRY_VERIFY(!dialog->timer()->isActive());
    const KTPBDownloadFileModel *model = dialog->model();
    // No report had come from the first device, so the row fails at 0 percent.
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Failed (0%)"));
    QCOMPARE(model->data(model->index(1, 4)).toString(), LanguageTable::text(838));
}

int main(int argc, char **argv)
{
    // No file manager may answer: links open their folder through the test's opener.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvo-test-bus");
    // Made after the variable is set, so that a session bus connection opened by the application
    // already sees the changed address. The tests use widgets, so this has to be a QApplication.
    QApplication app(argc, argv);
    tst_KTPBDownloadFile test;
    // The result is the number of failed tests and becomes the exit code, so 0 means that all
    // passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ktpbdownloadfile.moc"
