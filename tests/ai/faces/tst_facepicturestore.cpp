// Pushed face records on their way to the live face list: each written to its
// own file by the disk thread, read back at most five per tick in the order
// they arrived, files gone after the read, the backlog bounded.
#include "ai/faces/diskthreadwrap.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

class tst_FacePictureStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordComesBackKeyForKey();
    void readKeepsPathOrderAndSkipsMissing();
    void filesThatGiveNoRecord_data();
    void filesThatGiveNoRecord();
    void failedWriteIsNotHandedOver();
    void reportKinds_data();
    void reportKinds();
    void sevenRecordsArriveFiveThenTwo();
    void pausedTimerKeepsFilesUntilRestart();
    void backlogDropsTheOldest();
    void brokenFileGivesNoCard();
    void stoppingTwiceReturnsAtOnce();

private:
    // Returns once every request queued on the disk thread before it has
    // been handled and its results have reached this thread.
    void flushDiskThread();
    QString folder() const { return LocalConfig::instance()->faceCacheDir; }
    QStringList faceFiles() const;
    QByteArray reportOf(const QString &kind, int count) const;
    static QString header(int type) { return QStringLiteral(R"({"report type":%1,"version":1})").arg(type); }

    FaceOperateObj *m_hub = nullptr;
    DeviceIteminfo *m_session = nullptr;
};

void tst_FacePictureStore::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    QVERIFY(QDir().mkpath(folder()));
    m_hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    QVERIFY(DiskThreadWrap::instance()->isRunning());
}

void tst_FacePictureStore::init()
{
    m_hub->PauseFaceTimer();
    m_hub->setBacklogLimit(FaceOperateObj::defaultBacklogLimit);
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 17;
    m_session->Name = QStringLiteral("Lobby NVR");
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
    QCOMPARE(m_hub->pendingPictures(), QStringList());
}

void tst_FacePictureStore::cleanup()
{
    delete m_session;
    m_session = nullptr;
    if (!DiskThreadWrap::instance()->isRunning())
        return;
    // What a test left waiting is read away, so the next starts empty: first
    // every write still on the disk thread reports its file to the hub.
    flushDiskThread();
    while (!m_hub->pendingPictures().isEmpty())
        m_hub->onFacePicShow();
    flushDiskThread();
    for (const QString &name : faceFiles())
        QFile::remove(folder() + QLatin1Char('/') + name);
}

void tst_FacePictureStore::flushDiskThread()
{
    const QString marker = folder() + QStringLiteral("/marker.flush");
    QFile file(marker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    auto done = std::make_shared<std::atomic<bool>>(false);
    QObject receiver;
    // The marker's read runs after everything queued before it; its answer
    // is posted to this thread after theirs.
    DiskThreadWrap::instance()->getData({marker}, [done, &receiver](QList<QJsonObject>) {
        QMetaObject::invokeMethod(&receiver, [done] { *done = true; }, Qt::QueuedConnection);
    });
    QTRY_VERIFY_WITH_TIMEOUT(done->load(), TestTimeScale::ms(10000));
}

QStringList tst_FacePictureStore::faceFiles() const
{
    return QDir(folder()).entryList({QStringLiteral("*.face")}, QDir::Files, QDir::Name);
}

QByteArray tst_FacePictureStore::reportOf(const QString &kind, int count) const
{
    QJsonArray records;
    for (int i = 0; i < count; ++i) {
        records.append(QJsonObject{{"Chn", i % 3},
                                   {"Seq", i},
                                   {"Image1", "AAAA"},
                                   {"Image2", "BBBB"},
                                   {"Image3", "CCCC"},
                                   {"Feature", "DDDD"}});
    }
    return QJsonDocument(QJsonObject{{kind, records}}).toJson(QJsonDocument::Compact);
}

void tst_FacePictureStore::recordComesBackKeyForKey()
{
    const QJsonObject record{{"Chn", 2},
                             {"Name", "x"},
                             {"Similarity", 87.25},
                             {"Image1", QString(4000, QLatin1Char('A'))},
                             {"Nested", QJsonObject{{"a", QJsonArray{1, "b", QJsonValue::Null}}}}};
    const QString path = folder() + QStringLiteral("/17-2-{one}.face");
    QSignalSpy written(DiskThreadWrap::instance(), &DiskThreadWrap::WriteFinishSig);

    DiskThreadWrap::instance()->saveData(record, path);
    QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, TestTimeScale::ms(10000));
    QCOMPARE(written.at(0).at(0).toString(), path);
    QVERIFY(written.at(0).at(1).toBool());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\n    \"")); // indented
    file.close();

    QList<QJsonObject> read;
    std::atomic<bool> called{false};
    DiskThreadWrap::instance()->getData({path}, [&read, &called](QList<QJsonObject> records) {
        read = records;
        called = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(called.load(), TestTimeScale::ms(10000));
    QCOMPARE(read, QList<QJsonObject>{record});
    QVERIFY(!QFile::exists(path));
    // The written path waits for the timer of the hub it was reported to.
    QCOMPARE(m_hub->pendingPictures(), QStringList{path});
}

void tst_FacePictureStore::readKeepsPathOrderAndSkipsMissing()
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << folder() + QStringLiteral("/17-0-{%1}.face").arg(i);
    for (int i : {4, 0, 2})
        DiskThreadWrap::instance()->saveData(QJsonObject{{"Seq", i}}, paths.at(i));

    QList<int> order;
    std::atomic<bool> called{false};
    DiskThreadWrap::instance()->getData(paths, [&order, &called](QList<QJsonObject> records) {
        for (const QJsonObject &record : records)
            order << record.value("Seq").toInt();
        called = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(called.load(), TestTimeScale::ms(10000));
    QCOMPARE(order, (QList<int>{0, 2, 4}));
    QCOMPARE(faceFiles(), QStringList());
}

void tst_FacePictureStore::filesThatGiveNoRecord_data()
{
    QTest::addColumn<QByteArray>("content"); // "-": no file at all
    QTest::addColumn<bool>("called");
    QTest::addColumn<int>("emptyRecords");

    QTest::newRow("missing file") << QByteArray("-") << false << 0;
    QTest::newRow("empty file") << QByteArray() << false << 0;
    QTest::newRow("file that is not JSON") << QByteArray("\x01\x02 not json") << true << 1;
}

void tst_FacePictureStore::filesThatGiveNoRecord()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, called);
    QFETCH(int, emptyRecords);
    const QString path = folder() + QStringLiteral("/17-1-{odd}.face");
    if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto heard = std::make_shared<std::atomic<int>>(-1);
    DiskThreadWrap::instance()->getData({path}, [heard](QList<QJsonObject> records) {
        int empty = 0;
        for (const QJsonObject &record : records)
            empty += record.isEmpty() ? 1 : 0;
        *heard = empty;
    });
    flushDiskThread();
    QCOMPARE(heard->load(), called ? emptyRecords : -1);
    QVERIFY(!QFile::exists(path));
}

void tst_FacePictureStore::failedWriteIsNotHandedOver()
{
    const QString path = folder() + QStringLiteral("/no such folder/17-0-{x}.face");
    QSignalSpy written(DiskThreadWrap::instance(), &DiskThreadWrap::WriteFinishSig);
    QTest::ignoreMessage(QtWarningMsg, "write json file failed");

    DiskThreadWrap::instance()->saveData(QJsonObject{{"Chn", 0}}, path);

    QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, TestTimeScale::ms(10000));
    QCOMPARE(written.at(0).at(1).toBool(), false);
    QCOMPARE(m_hub->pendingPictures(), QStringList());
}

void tst_FacePictureStore::reportKinds_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("attendancePictures");
    QTest::addColumn<int>("scenes");

    QTest::newRow("faces") << header(0) << reportOf("FaceInfo", 2) << 2 << "FaceInfo" << 2 << 0;
    QTest::newRow("objects") << header(1) << reportOf("SnapedObjInfo", 3) << 3 << "SnapedObjInfo" << 0 << 0;
    QTest::newRow("scene report stores nothing")
        << header(6) << QByteArray(R"({"FaceInfo":[{"Chn":0}],"Scene":1})") << 0 << "" << 0 << 1;
    QTest::newRow("faces and objects: only the faces")
        << header(2)
        << QByteArray(R"({"FaceInfo":[{"Chn":1,"Seq":0}],"SnapedObjInfo":[{"Chn":1,"Seq":1},{"Chn":1,"Seq":2}]})")
        << 1 << "FaceInfo" << 1 << 0;
    QTest::newRow("null faces: the objects")
        << header(2) << QByteArray(R"({"FaceInfo":null,"SnapedObjInfo":[{"Chn":1,"Seq":1}]})") << 1
        << "SnapedObjInfo" << 0 << 0;
    QTest::newRow("neither faces nor objects") << header(0) << QByteArray(R"({"Other":[]})") << 0 << "" << 0 << 0;
    QTest::newRow("header without report type")
        << QStringLiteral(R"({"version":1})") << reportOf("FaceInfo", 2) << 0 << "" << 0 << 0;
    QTest::newRow("report type null") << QStringLiteral(R"({"report type":null})") << reportOf("FaceInfo", 2) << 0
                                      << "" << 0 << 0;
    QTest::newRow("header not JSON") << QStringLiteral("FaceReport") << reportOf("FaceInfo", 2) << 0 << "" << 0 << 0;
    QTest::newRow("body not JSON") << header(0) << QByteArray("{\"FaceInfo\":[") << 0 << "" << 0 << 0;
}

void tst_FacePictureStore::reportKinds()
{
    QFETCH(QString, header);
    QFETCH(QByteArray, body);
    QFETCH(int, files);
    QFETCH(QString, kind);
    QFETCH(int, attendancePictures);
    QFETCH(int, scenes);
    QSignalSpy attendance(m_session->m_FaceOperate, &FaceOperateObj::UpdataAttendancePic);
    QSignalSpy scene(m_session->m_FaceOperate, &FaceOperateObj::QueryFaceScene);
    QSignalSpy sharedAttendance(m_hub, &FaceOperateObj::UpdataAttendancePic);

    m_hub->parseFaceReport(body.constData(), header, m_session);
    flushDiskThread();

    QCOMPARE(attendance.count(), attendancePictures);
    QCOMPARE(scene.count(), scenes);
    QCOMPARE(sharedAttendance.count(), 0);
    const QStringList pending = m_hub->pendingPictures();
    QCOMPARE(pending.size(), files);
    QCOMPARE(faceFiles().size(), files);
    const QRegularExpression name(QStringLiteral("^17-([0-9]+)-\\{[0-9a-f-]{36}\\}$"));
    for (const QString &path : pending) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        const QString id = record.value("UniquelyId").toString();
        QCOMPARE(path, folder() + QLatin1Char('/') + id + QStringLiteral(".face"));
        const QRegularExpressionMatch match = name.match(id);
        QVERIFY2(match.hasMatch(), qPrintable(id));
        QCOMPARE(match.captured(1).toInt(), record.value("Chn").toInt());
        QCOMPARE(record.value("alarmType").toString(), kind);
        QCOMPARE(record.value("DeviceName").toString(), m_session->Name);
        if (attendancePictures > 0)
            QVERIFY(attendance.at(0).at(0).toJsonObject().contains("UniquelyId"));
    }
}

void tst_FacePictureStore::sevenRecordsArriveFiveThenTwo()
{
    QSignalSpy shown(m_hub, &FaceOperateObj::previewFaceAlarm);
    m_hub->parseFaceReport(reportOf("FaceInfo", 7).constData(), header(0), m_session);
    flushDiskThread();
    QCOMPARE(m_hub->pendingPictures().size(), 7);

    m_hub->onFacePicShow();
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 5, TestTimeScale::ms(10000));
    QCOMPARE(faceFiles().size(), 2);
    m_hub->onFacePicShow();
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 7, TestTimeScale::ms(10000));

    QList<int> order;
    for (const QList<QVariant> &arguments : qAsConst(shown)) {
        const QJsonObject record = arguments.at(0).toJsonObject();
        order << record.value("Seq").toInt();
        QVERIFY(!record.contains("Image3"));
        QVERIFY(!record.contains("Feature"));
        QCOMPARE(record.value("Image1").toString(), QStringLiteral("AAAA"));
        QCOMPARE(record.value("alarmType").toString(), QStringLiteral("FaceInfo"));
    }
    // In the order the device sent them, whatever their file names.
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(faceFiles(), QStringList());
}

void tst_FacePictureStore::pausedTimerKeepsFilesUntilRestart()
{
    QSignalSpy shown(m_hub, &FaceOperateObj::previewFaceAlarm);
    QVERIFY(!m_hub->isFaceTimerActive());
    m_hub->parseFaceReport(reportOf("SnapedObjInfo", 7).constData(), header(1), m_session);
    flushDiskThread();
    QCOMPARE(faceFiles().size(), 7);
    QCOMPARE(shown.count(), 0);

    m_hub->RestartFaceTimer();
    QVERIFY(m_hub->isFaceTimerActive());
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 7, TestTimeScale::ms(10000));
    QTRY_COMPARE_WITH_TIMEOUT(faceFiles(), QStringList(), TestTimeScale::ms(10000));
    QList<int> order;
    for (const QList<QVariant> &arguments : qAsConst(shown))
        order << arguments.at(0).toJsonObject().value("Seq").toInt();
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    m_hub->PauseFaceTimer();
    QVERIFY(!m_hub->isFaceTimerActive());
}

void tst_FacePictureStore::backlogDropsTheOldest()
{
    m_hub->setBacklogLimit(10);
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("backlog full: dropped the oldest 1 ")));

    m_hub->parseFaceReport(reportOf("FaceInfo", 13).constData(), header(0), m_session);
    flushDiskThread();
    flushDiskThread(); // the drops were queued behind the writes

    QCOMPARE(m_hub->pendingPictures().size(), 10);
    QCOMPARE(faceFiles().size(), 10);
    QList<int> kept;
    for (const QString &path : m_hub->pendingPictures()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept << QJsonDocument::fromJson(file.readAll()).object().value("Seq").toInt();
    }
    QCOMPARE(kept, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

void tst_FacePictureStore::brokenFileGivesNoCard()
{
    QSignalSpy shown(m_hub, &FaceOperateObj::previewFaceAlarm);
    const QString broken = folder() + QStringLiteral("/17-0-{broken}.face");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a record");
    file.close();
    m_hub->DiskWriteFinish(broken, true);
    m_hub->parseFaceReport(reportOf("FaceInfo", 1).constData(), header(0), m_session);
    flushDiskThread();
    QCOMPARE(m_hub->pendingPictures().size(), 2);

    m_hub->onFacePicShow();
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, TestTimeScale::ms(10000));
    flushDiskThread();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toJsonObject().value("Seq").toInt(), 0);
    QVERIFY(!QFile::exists(broken));
}

void tst_FacePictureStore::stoppingTwiceReturnsAtOnce()
{
    DiskThreadWrap *store = DiskThreadWrap::instance();
    QVERIFY(store->stopDiskWork());
    QVERIFY(!store->isRunning());
    QVERIFY(store->stopDiskWork());
    QVERIFY(!store->isRunning());
}

QTEST_MAIN(tst_FacePictureStore)
#include "tst_facepicturestore.moc"
