// Local playback of a recording that the local recorder is still writing,
// and the recorder when its device goes away, through the real device
// object, wrapper, network and play libraries against a simulated recorder
// on 127.0.0.1: the day search lists the running file, the pane's repair
// reads its time so far from the frames written, the pane plays it to there
// while the recorder goes on; a device that stays away ends the recording
// with a whole file and a failure notice, and recording resumes in a new
// file once the device is back.
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "services/ktdiskworkthreadwrap.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "indexfixture.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktrecfile/recordfilereader.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace tstlocalplayrunning {

const char kPassword[] = "Camera#2024";

DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

struct Row
{
    qulonglong channel = 0;
    QString path;
    QString start;
    QString end;
    bool finished() const { return !start.isEmpty() && !end.isEmpty(); }
};

QList<Row> allRows()
{
    QList<Row> result;
    for (const QString &name : indexfixture::tablesLike(QStringLiteral("TLocalRecordFileInfo_"))) {
        indexfixture::local()->sendSql([&](ktDataBase *db) {
            QSqlQuery query(db->db);
            if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM %1 ORDER BY ID")
                                .arg(name)))
                return;
            while (query.next())
                result.append(Row{query.value(0).toULongLong(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toString()});
        });
    }
    return result;
}

// A file's time stamps as the index and the panes hold them: the fields of
// device time, to the second.
QDateTime fileTime(qint64 us)
{
    return QDateTime::fromSecsSinceEpoch(us / 1000000, Qt::UTC);
}

QDateTime fields(const QDateTime &t)
{
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

} // namespace tstlocalplayrunning

class tst_LocalPlayRunningDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void runningRecordingIsListedAndPlaysToItsLastFrame();
    void lostDeviceEndsTheFileWholeAndRecordingResumes_data();
    void lostDeviceEndsTheFileWholeAndRecordingResumes();

private:
    void tick();
    // The channel's recorder rows, oldest first.
    QList<tstlocalplayrunning::Row> rowsOf(const ktChannelData *channel) const;
    QString lastNotice() const
    {
        Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        return popup != nullptr ? popup->path() : QString();
    }
    bool noticeIsFailure() const
    {
        Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        return popup != nullptr && popup->showsFailure();
    }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    KTLocalRecordOperator *m_recorder = nullptr;
    ktChannelData *m_channel = nullptr;
};

void tst_LocalPlayRunningDevsim::tick()
{
    m_recorder->runTickNow();
    std::atomic<bool> done{false};
    m_recorder->worker()->postWork([&done] { done.store(true); });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), TestTimeScale::ms(60000));
    QCoreApplication::processEvents();
}

QList<tstlocalplayrunning::Row> tst_LocalPlayRunningDevsim::rowsOf(const ktChannelData *channel) const
{
    QList<tstlocalplayrunning::Row> rows;
    for (const tstlocalplayrunning::Row &row : tstlocalplayrunning::allRows()) {
        if (row.channel == channel->id())
            rows.append(row);
    }
    return rows;
}

void tst_LocalPlayRunningDevsim::initTestCase()
{
    using namespace tstlocalplayrunning;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<ktChannelData *>("ktChannelData*");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    ktChannelData::setDeviceLookup(&findRecorder);

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 2},
                          {"model", "REC-X"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true);
    m_session->ID = 1;
    m_session->Name = QStringLiteral("rec");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = quint16(m_devsim.devicePort(QStringLiteral("rec")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->FactoryType = 0;
    m_session->ChannelNum = 2;
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);
    // Listed as the device list lists it (which then owns it): the recorder
    // follows the devices of the list.
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    QVERIFY(devices != nullptr);
    devices->addDevice(m_session, false);

    m_recorder = KTLocalRecordOperator::instance();
    connect(m_recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
            &LocalRecShowModel::InsertRecChnInfo);
    connect(m_recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    // The test ticks by itself.
    m_recorder->setTickInterval(24 * 3600 * 1000);
    m_recorder->startWorker(m_recorder);
    LocalRecOperatModel::instance()->setRecordRoot(m_dir.filePath(QStringLiteral("rec")));

    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    KTLocalRecordStrategy *always = strategies->addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(always != nullptr);
    memset(always->plans, 1, KTLocalRecordStrategy::PlanSize);
    always->LocalRecordStreamType = 1;
    QVERIFY(strategies->updateStrategy(always));
    m_channel = new ktChannelData(this);
    m_channel->setId(301);
    m_channel->setName(QStringLiteral("Gate"));
    m_channel->m_deviceId = m_session->ID;
    m_channel->m_channelNo = 0;
    m_channel->m_recordStrategyId = int(always->ID);
    m_channel->m_localRecordState = 2;
    m_channel->m_localRecordFlag = true;
    m_recorder->addRecordChannel(m_channel, KTLocalRecordOperator::Waiting);
    QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(m_channel));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->channelConnectStatus(0) == 2, TestTimeScale::ms(60000));
}

void tst_LocalPlayRunningDevsim::cleanupTestCase()
{
    if (m_recorder != nullptr) {
        m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->worker()->isRunning(), TestTimeScale::ms(60000));
    }
    tstlocalplayrunning::recorder() = nullptr;
    m_locator.reset();
}

// The operator searches today while the channel records: the file being
// written is listed, its bar runs to the last frame written so far, and the
// pane plays it to there; the recorder writes on undisturbed.
void tst_LocalPlayRunningDevsim::runningRecordingIsListedAndPlaysToItsLastFrame()
{
    using namespace tstlocalplayrunning;
    tick();
    QTRY_COMPARE_WITH_TIMEOUT(LocalRecOperatModel::instance()->status(m_channel), 0, TestTimeScale::ms(60000));
    QCOMPARE(rowsOf(m_channel).size(), 1);
    const Row running = rowsOf(m_channel).first();
    QVERIFY(!running.finished());
    // A few key frames in the file.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(running.path).size() > 150000, TestTimeScale::ms(60000));

    Widget_LocalPlayback_TimeCtrl timeline;
    KtLocalIndexObject slot;
    QWidget window;
    window.resize(420, 340);
    auto *pane = new Widget_LocalPlayback_Video(&window, &slot);
    pane->setGeometry(0, 0, 402, 322);
    pane->setWindowIndex(0);
    pane->setTimeCtrl(&timeline);
    window.show();
    pane->setChannel(m_channel);
    const QDate today = QFileInfo(running.path).dir().dirName().size() == 8
                            ? QDate::fromString(QFileInfo(running.path).dir().dirName(), QStringLiteral("yyyyMMdd"))
                            : QDate::currentDate();
    const QDateTime begin(today, QTime(0, 0, 0));
    const QDateTime end(today, QTime(23, 59, 59));
    pane->setSearchRange(begin, end);
    indexfixture::EventSink sink;
    QVERIFY(KTLocalRecordFileInfoTable().searchDay(m_channel->id(), begin, end, &sink, &pane->fileList()));
    QTRY_COMPARE(sink.events.size(), 1);
    QCOMPARE(pane->fileList().size(), 1);
    QCOMPARE(pane->fileList().first()->filePath, running.path);
    QVERIFY(!pane->fileList().first()->complete);

    ktrec::RecordFileReader before;
    QCOMPARE(before.open(running.path.toStdString()), ktrec::RecordFileReader::Ok);
    QVERIFY(before.indexRebuilt());
    QSignalSpy repaired(pane, &Widget_LocalPlayback_Video::repairFileFinish);
    pane->resetTimeCtrlBarRespone();
    QTRY_COMPARE_WITH_TIMEOUT(repaired.count(), 1, TestTimeScale::ms(60000));
    ktrec::RecordFileReader after;
    QCOMPARE(after.open(running.path.toStdString()), ktrec::RecordFileReader::Ok);
    const KTLocalRecordFileInfo *file = pane->fileList().first();
    QVERIFY(file->complete);
    QCOMPARE(pane->spanCount(), 1);
    // Begin: the file's first frame; end: its last whole frame at the time
    // of the repair, which lies between the two looks at the file.
    QCOMPARE(fields(file->StartTime), fileTime(before.firstTimestampUs() + 500000));
    QVERIFY2(fields(file->EndTime) >= fileTime(before.lastTimestampUs()),
             qPrintable(file->EndTime.toString(Qt::ISODate)));
    QVERIFY2(fields(file->EndTime) <= fileTime(after.lastTimestampUs() + 500000),
             qPrintable(file->EndTime.toString(Qt::ISODate)));
    QVERIFY(file->EndTime > file->StartTime);

    // It plays, and ends at the end of what was written.
    QSignalSpy ended(pane, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    pane->openPlayback(false);
    QVERIFY(pane->isPlaying());
    QString lastPlayed;
    QTRY_VERIFY_WITH_TIMEOUT((lastPlayed = pane->playedTime().isEmpty() ? lastPlayed : pane->playedTime(),
                              ended.count() == 1),
                             TestTimeScale::ms(120000));
    QVERIFY(!pane->isPlaying());
    const QDateTime playedTo = QDateTime::fromString(lastPlayed, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(playedTo.isValid(), qPrintable(lastPlayed));
    // The played time is read once a second (later on a busy machine): the
    // last one read lies in the last seconds before the end.
    QVERIFY(playedTo >= file->StartTime);
    QVERIFY2(fields(playedTo).secsTo(fields(file->EndTime)) <= 4,
             qPrintable(lastPlayed + QLatin1Char(' ') + file->EndTime.toString(Qt::ISODate)));

    // The recorder went on writing the same file all along.
    const qint64 sizeNow = QFileInfo(running.path).size();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(running.path).size() > sizeNow, TestTimeScale::ms(60000));
    QCOMPARE(LocalRecOperatModel::instance()->status(m_channel), 0);
    QCOMPARE(rowsOf(m_channel).size(), 1);
    delete pane;
}

void tst_LocalPlayRunningDevsim::lostDeviceEndsTheFileWholeAndRecordingResumes_data()
{
    // Whether the device refuses new links until the test lets it in again.
    QTest::addColumn<bool>("staysAway");
    QTest::newRow("device away until it is let in again") << true;
    QTest::newRow("links dropped, device back at once") << false;
}

// The device's links close: the recording ends with a whole file and its
// times in the index, the operator reads why in a failure notice and in the
// channel's status; once the device is back the channel records again, into
// a new file.
void tst_LocalPlayRunningDevsim::lostDeviceEndsTheFileWholeAndRecordingResumes()
{
    using namespace tstlocalplayrunning;
    QFETCH(bool, staysAway);
    tick();
    QTRY_COMPARE_WITH_TIMEOUT(LocalRecOperatModel::instance()->status(m_channel), 0, TestTimeScale::ms(60000));
    const QList<Row> rowsBefore = rowsOf(m_channel);
    QVERIFY(!rowsBefore.isEmpty() && !rowsBefore.last().finished());
    const QString path = rowsBefore.last().path;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 50000, TestTimeScale::ms(60000));

    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    if (staysAway)
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "refuse"}, {"device", "rec"}, {"on", true}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", "rec"}}).value(QStringLiteral("ok")).toBool());

    QTRY_VERIFY_WITH_TIMEOUT(rowsOf(m_channel).value(rowsBefore.size() - 1).finished(), TestTimeScale::ms(90000));
    QCOMPARE(rowsOf(m_channel).value(rowsBefore.size() - 1).path, path);
    ktrec::RecordFileReader closed;
    QCOMPARE(closed.open(path.toStdString()), ktrec::RecordFileReader::Ok);
    QVERIFY2(!closed.indexRebuilt(), "the file was left without its index");
    QVERIFY(closed.hasFrames());
    QTRY_VERIFY(lastNotice().contains(m_channel->name()));
    QVERIFY2(lastNotice().contains(LanguageTable::text(2030)), qPrintable(lastNotice()));
    QVERIFY(noticeIsFailure());

    if (staysAway) {
        // Away: the ticks only say so.
        QTRY_COMPARE(LocalRecOperatModel::instance()->status(m_channel), 3);
        tick();
        QCOMPARE(LocalRecOperatModel::instance()->status(m_channel), 3);
        QCOMPARE(rowsOf(m_channel).size(), rowsBefore.size());
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "refuse"}, {"device", "rec"}, {"on", false}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1 && m_session->m_ConnState == 0
                                 && m_session->channelConnectStatus(0) == 2,
                             TestTimeScale::ms(90000));
    tick();
    QTRY_COMPARE_WITH_TIMEOUT(LocalRecOperatModel::instance()->status(m_channel), 0, TestTimeScale::ms(60000));
    const QList<Row> rowsAfter = rowsOf(m_channel);
    QCOMPARE(rowsAfter.size(), rowsBefore.size() + 1);
    QVERIFY(rowsAfter.last().path != path);
    QVERIFY(!rowsAfter.last().finished());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(rowsAfter.last().path).size() > 50000, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_LocalPlayRunningDevsim)
#include "tst_localplayrunning_devsim.moc"
