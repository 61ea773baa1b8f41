// The local recorder against a simulated recorder on 127.0.0.1, through the
// real device object, wrapper, network and play libraries: two channels
// record into day folders of a temporary record root, and each finished
// file's own time range is the one its index row holds.
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace tstrecorderdevsim {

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
};

QList<Row> allRows()
{
    QList<Row> result;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery tables(db->db);
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                                        "'TLocalRecordFileInfo_%' ORDER BY name")))
            return;
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &name : qAsConst(names)) {
            QSqlQuery query(db->db);
            if (!query.exec(QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM %1 ORDER BY ID")
                                .arg(name)))
                continue;
            while (query.next())
                result.append(Row{query.value(0).toULongLong(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toString()});
        }
    });
    return result;
}

} // namespace tstrecorderdevsim

class tst_KTLocalRecordOperatorDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void finishedFilesKeepTheirRowsTimes();

private:
    void tick();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    KTLocalRecordOperator *m_recorder = nullptr;
};

void tst_KTLocalRecordOperatorDevsim::tick()
{
    m_recorder->runTickNow();
    std::atomic<bool> done{false};
    m_recorder->worker()->postWork([&done] { done.store(true); });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), TestTimeScale::ms(60000));
    QCoreApplication::processEvents();
}

void tst_KTLocalRecordOperatorDevsim::initTestCase()
{
    using namespace tstrecorderdevsim;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<ktChannelData *>("ktChannelData*");
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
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
    m_session->ChannelNum = 4;
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);

    m_recorder = KTLocalRecordOperator::instance();
    connect(m_recorder, &KTLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::instance(),
            &LocalRecShowModel::InsertRecChnInfo);
    connect(m_recorder, &KTLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::instance(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    m_recorder->setTickInterval(24 * 3600 * 1000);
    m_recorder->startWorker(m_recorder);
    LocalRecOperatModel::instance()->setRecordRoot(m_dir.filePath(QStringLiteral("rec")));
}

void tst_KTLocalRecordOperatorDevsim::cleanupTestCase()
{
    if (m_recorder != nullptr) {
        m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->worker()->isRunning(), TestTimeScale::ms(60000));
    }
    m_locator.reset();
    tstrecorderdevsim::recorder() = nullptr;
    delete m_session;
}

void tst_KTLocalRecordOperatorDevsim::finishedFilesKeepTheirRowsTimes()
{
    using namespace tstrecorderdevsim;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    KTLocalRecordStrategy *always = strategies->addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(always != nullptr);
    memset(always->plans, 1, KTLocalRecordStrategy::PlanSize);
    always->LocalRecordStreamType = 1;
    QVERIFY(strategies->updateStrategy(always));

    QList<ktChannelData *> channels;
    for (int number : {0, 1}) {
        auto *channel = new ktChannelData(this);
        channel->setId(qulonglong(200 + number));
        channel->setName(QStringLiteral("Channel %1").arg(number + 1));
        channel->m_deviceId = m_session->ID;
        channel->m_channelNo = qulonglong(number);
        channel->m_recordStrategyId = int(always->ID);
        channel->m_localRecordState = 2;
        channel->m_localRecordFlag = true;
        m_recorder->addRecordChannel(channel, KTLocalRecordOperator::Waiting);
        channels << channel;
    }
    QTRY_VERIFY(LocalRecOperatModel::instance()->hasChannel(channels.last()));

    QTRY_VERIFY_WITH_TIMEOUT(m_session->channelConnectStatus(0) == 2 && m_session->channelConnectStatus(1) == 2,
                             TestTimeScale::ms(60000));
    tick();
    for (ktChannelData *channel : qAsConst(channels))
        QTRY_COMPARE(LocalRecOperatModel::instance()->status(channel), 0);
    QList<Row> rows = allRows();
    QCOMPARE(rows.size(), 2);
    // Some seconds of video in each file.
    for (const Row &row : qAsConst(rows))
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(row.path).size() > 200000, TestTimeScale::ms(60000));

    QSignalSpy complete(LocalRecOperatModel::instance(), &LocalRecOperatModel::StopRecordComplete);
    m_recorder->postRecordCommand(LocalRecOperatModel::instance(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, TestTimeScale::ms(60000));

    rows = allRows();
    QCOMPARE(rows.size(), 2);
    for (const Row &row : qAsConst(rows)) {
        QVERIFY2(QFileInfo(row.path).dir().dirName().size() == 8, qPrintable(row.path));
        QVERIFY2(!row.start.isEmpty() && !row.end.isEmpty(), qPrintable(row.path));
        char out[512] = {};
        QCOMPARE(localPlayGetFileTimeRange(0, row.path.toUtf8().constData(), out, sizeof out), 0);
        const QJsonObject range = QJsonDocument::fromJson(QByteArray(out)).object();
        const auto asRow = [](const QJsonValue &text) {
            return QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                .toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
        };
        QCOMPARE(asRow(range.value(QStringLiteral("begin time"))), row.start);
        QCOMPARE(asRow(range.value(QStringLiteral("end time"))), row.end);
        QVERIFY(row.start < row.end);
    }
}

QTEST_MAIN(tst_KTLocalRecordOperatorDevsim)
#include "tst_ktlocalrecordoperator_devsim.moc"
