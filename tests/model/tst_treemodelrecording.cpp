// The tree's side of local recording: the strategy editor's save, the removal
// of a strategy, the account change and the schedule rows at start-up, each
// telling the recorder what the account may record and nothing else.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/ktlocalrecordplan.h"
#include "model/kttreemodel.h"

#include <QtTest>

#include "treefixture.h"

#include <memory>

class tst_TreeModelRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showStrategyChannels();
    void assignStrategyToChecked();
    void clearStrategy();
    void refreshLocalRecordRights();
    void unrecordableChannelNeverReachesTheRecorder_data();
    void unrecordableChannelNeverReachesTheRecorder();
    void schedulesAtStartUp();
    void deletionsLeaveTheRecorder();
    void recordStateChangesOnlyUnderTheRecordLock();

private:
    ktChannelData *channel(qulonglong id) { return m_model->findChannel(id); }
    int check(qulonglong id) { return m_model->data(m_model->indexForItem(channel(id)), ktTreeModel::RecordStrategyCheckRole).toInt(); }
    QStringList recorderCalls() const;

    ktTreeModel *m_model = nullptr;
    TreeFixture::Services m_services;
};

void tst_TreeModelRecording::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
}

void tst_TreeModelRecording::init()
{
    m_services = TreeFixture::Services();
    ktTreeModelServices::setServices(&m_services);
    m_model = new ktTreeModel;
    // Channels 100 to 103 of one recorder, 200 of a camera.
    TreeFixture::load(*m_model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {11, QStringLiteral("IPC"), 1, 1}},
                      {{100, QStringLiteral("NVR 1"), 10, 1, 0},
                       {101, QStringLiteral("NVR 2"), 10, 1, 1},
                       {102, QStringLiteral("NVR 3"), 10, 1, 2},
                       {103, QStringLiteral("NVR 4"), 10, 1, 3},
                       {200, QStringLiteral("Camera"), 11, 2, 0}});
    m_services.calls.clear();
}

void tst_TreeModelRecording::cleanup()
{
    delete m_model;
    m_model = nullptr;
    ktTreeModelServices::setServices(nullptr);
}

QStringList tst_TreeModelRecording::recorderCalls() const
{
    QStringList calls;
    for (const QString &call : m_services.calls) {
        if (call.startsWith(QLatin1String("addRecordChannel")) || call.startsWith(QLatin1String("removeRecordChannel")))
            calls << call;
    }
    return calls;
}

void tst_TreeModelRecording::showStrategyChannels()
{
    channel(100)->m_recordStrategyId = 7;
    channel(102)->m_recordStrategyId = 7;
    channel(103)->m_recordStrategyId = 8;
    m_model->showStrategyChannels(7);
    QCOMPARE(m_model->currentStrategyId(), 7);
    QCOMPARE(check(100), 2);
    QCOMPARE(check(101), 0);
    QCOMPARE(check(102), 2);
    QCOMPARE(check(103), 0);
    m_model->showStrategyChannels(8);
    QCOMPARE(check(100), 0);
    QCOMPARE(check(103), 2);
    // A strategy id widened from -1 shows no channel of the "none" strategy.
    m_model->showStrategyChannels(qulonglong(qlonglong(-1)));
    QCOMPARE(check(101), 2);
    QVERIFY(recorderCalls().isEmpty());
}

void tst_TreeModelRecording::assignStrategyToChecked()
{
    channel(100)->m_recordStrategyId = 3;  // another strategy, checked now
    channel(101)->m_recordStrategyId = 7;  // the current one, unchecked now
    channel(103)->m_recordStrategyId = 8;  // another, untouched
    m_model->showStrategyChannels(7);
    QVERIFY(m_model->setData(m_model->indexForItem(channel(100)), 2, ktTreeModel::RecordStrategyCheckRole));
    QVERIFY(m_model->setData(m_model->indexForItem(channel(101)), 0, ktTreeModel::RecordStrategyCheckRole));
    QVERIFY(m_model->setData(m_model->indexForItem(channel(200)), 2, ktTreeModel::RecordStrategyCheckRole));
    m_services.calls.clear();

    QList<qulonglong> changed;
    QMap<qulonglong, ktChannelData *> channels;
    m_model->assignStrategyToChecked(changed, channels);
    std::sort(changed.begin(), changed.end());
    QCOMPARE(changed, (QList<qulonglong>{100, 101}));
    QCOMPARE(channels.keys(), (QList<qulonglong>{100, 200}));
    QCOMPARE(channel(100)->m_recordStrategyId, 7);
    QCOMPARE(channel(200)->m_recordStrategyId, 7);
    QVERIFY(channel(100)->m_localRecordFlag);
    QCOMPARE(channel(101)->m_recordStrategyId, -1);
    QVERIFY(!channel(101)->m_localRecordFlag);
    QCOMPARE(channel(103)->m_recordStrategyId, 8);
    QStringList calls = recorderCalls();
    calls.sort();
    QCOMPARE(calls, (QStringList{QStringLiteral("addRecordChannel 100 10"), QStringLiteral("addRecordChannel 200 10"),
                                 QStringLiteral("removeRecordChannel 101")}));
}

void tst_TreeModelRecording::clearStrategy()
{
    channel(100)->m_recordStrategyId = 7;
    channel(101)->m_recordStrategyId = 7;
    channel(102)->m_recordStrategyId = 8;
    channel(100)->m_localRecordFlag = true;
    m_model->showStrategyChannels(7);
    m_services.calls.clear();
    m_model->clearStrategy(7);
    QCOMPARE(channel(100)->m_recordStrategyId, -1);
    QCOMPARE(channel(101)->m_recordStrategyId, -1);
    QVERIFY(!channel(100)->m_localRecordFlag);
    QCOMPARE(channel(102)->m_recordStrategyId, 8);
    QCOMPARE(check(100), 0);
    QCOMPARE(m_model->data(m_model->indexForItem(m_model->findGroup(1)), ktTreeModel::RecordStrategyCheckRole).toInt(),
             0);
    QStringList calls = recorderCalls();
    calls.sort();
    QCOMPARE(calls, (QStringList{QStringLiteral("removeRecordChannel 100"), QStringLiteral("removeRecordChannel 101")}));
}

void tst_TreeModelRecording::refreshLocalRecordRights()
{
    channel(100)->m_recordStrategyId = 7;
    channel(101)->m_recordStrategyId = 7;
    channel(200)->m_recordStrategyId = 7;
    m_model->showStrategyChannels(7);
    // The account changes to one that may not record 101 or the camera.
    m_services.unrecordable = {101, 200};
    m_services.calls.clear();
    m_model->refreshLocalRecordRights();
    const QStringList calls = recorderCalls();
    QCOMPARE(calls.count(QStringLiteral("addRecordChannel 100 10")), 1);
    for (qulonglong id : {101, 102, 103, 200})
        QCOMPARE(calls.count(QStringLiteral("removeRecordChannel %1").arg(id)), 1);
    QCOMPARE(calls.size(), 5);
    // A group counts only the channels the account may record: the camera's
    // group has none left, so it shows unchecked.
    QCOMPARE(m_model->data(m_model->indexForItem(m_model->findGroup(11)), ktTreeModel::RecordStrategyCheckRole)
                 .toInt(),
             0);
}

void tst_TreeModelRecording::unrecordableChannelNeverReachesTheRecorder_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("save") << "save";
    QTest::newRow("account change") << "refresh";
    QTest::newRow("start-up rows") << "startup";
}

void tst_TreeModelRecording::unrecordableChannelNeverReachesTheRecorder()
{
    QFETCH(QString, step);
    m_services.unrecordable = {101};
    channel(100)->m_recordStrategyId = 7;
    channel(101)->m_recordStrategyId = 7;
    m_model->showStrategyChannels(7);
    m_services.calls.clear();
    if (step == QLatin1String("save")) {
        QList<qulonglong> changed;
        QMap<qulonglong, ktChannelData *> channels;
        m_model->assignStrategyToChecked(changed, channels);
    } else if (step == QLatin1String("refresh")) {
        m_model->refreshLocalRecordRights();
    } else {
        std::vector<std::unique_ptr<KTLocalRecordPlan>> owned;
        QList<KTLocalRecordPlan *> rows;
        for (qulonglong id : {100, 101}) {
            owned.emplace_back(new KTLocalRecordPlan);
            owned.back()->ChannelID = id;
            owned.back()->StrategyID = 7;
            owned.back()->IsChecked = true;
            owned.back()->IsStart = true;
            rows << owned.back().get();
        }
        m_model->applySchedules(rows);
        QCOMPARE(channel(101)->m_localRecordState, 0);
        QVERIFY(!channel(101)->m_localRecordFlag);
        QCOMPARE(channel(100)->m_localRecordState, 2);
        QVERIFY(channel(100)->m_localRecordFlag);
        // The models that the recorder walks refill from the tree.
        QVERIFY(m_services.calls.contains(QStringLiteral("rebuildRecordModels")));
    }
    for (const QString &call : recorderCalls())
        QVERIFY2(!call.startsWith(QLatin1String("addRecordChannel 101")), qPrintable(call));
}

void tst_TreeModelRecording::schedulesAtStartUp()
{
    std::vector<std::unique_ptr<KTLocalRecordPlan>> owned;
    auto plan = [&owned](qulonglong channelId, qlonglong strategyId, bool checked, bool started) {
        owned.emplace_back(new KTLocalRecordPlan);
        KTLocalRecordPlan *row = owned.back().get();
        row->ChannelID = channelId;
        row->StrategyID = strategyId;
        row->IsChecked = checked;
        row->IsStart = started;
        return row;
    };
    // The strategy id is the low 32 bits of the stored value; a row of an
    // unknown channel is skipped.
    m_model->applySchedules({plan(100, 0x100000005LL, false, true), plan(999, 5, true, true)});
    QCOMPARE(channel(100)->m_recordStrategyId, 5);
    QCOMPARE(channel(100)->m_localRecordState, 0);
    QVERIFY(channel(100)->m_localRecordFlag);
    // Alarm and manual rows: no strategy becomes 1000, a strategy stays.
    m_model->applyAlarmManualSchedules({plan(102, -1, true, false), plan(100, 5, true, false)});
    QCOMPARE(channel(102)->m_recordStrategyId, 1000);
    QCOMPARE(channel(102)->m_localRecordState, 2);
    QCOMPARE(channel(100)->m_recordStrategyId, 5);
    QCOMPARE(channel(100)->m_localRecordState, 2);
}

void tst_TreeModelRecording::deletionsLeaveTheRecorder()
{
    // A group deleted with channels still below it takes them from the recorder.
    auto *office = new ktGroupData(nullptr);
    office->m_id = 30;
    office->setName(QStringLiteral("Office"));
    office->m_parentId = 2;
    office->m_groupType = 1;
    QVERIFY(m_model->addGroup(office, false));
    auto *moved = new ktChannelData(nullptr);
    moved->m_id = 300;
    moved->m_groupId = 30;
    moved->m_deviceId = 1;
    QVERIFY(m_model->addChannel(moved, false));
    m_services.calls.clear();
    m_model->deleteGroup(30);
    QVERIFY(recorderCalls().contains(QStringLiteral("removeRecordChannel 300")));
    QVERIFY(!m_model->findChannel(300));
}

namespace tsttreemodelrecording {

// Notes the channels' strategy ids and switched-on flags as each lock ends and
// compares them as the next one begins: a difference was written outside.
class LockWatch : public TreeFixture::Services
{
public:
    explicit LockWatch(ktTreeModel **model)
        : m_model(model)
    {
    }
    int entries = 0;
    QStringList writtenOutside;

    void underRecordLock(const std::function<void()> &change) override
    {
        ++entries;
        const QMap<qulonglong, QPair<int, bool>> now = state();
        if (!m_seen.isEmpty() && now != m_seen)
            writtenOutside << QStringLiteral("before lock %1").arg(entries);
        change();
        m_seen = state();
    }
    void check()
    {
        if (!m_seen.isEmpty() && state() != m_seen)
            writtenOutside << QStringLiteral("after the last lock");
    }

private:
    QMap<qulonglong, QPair<int, bool>> state() const
    {
        QMap<qulonglong, QPair<int, bool>> map;
        for (ktChannelData *c : (*m_model)->channelMap())
            map.insert(c->m_id, {c->m_recordStrategyId, c->m_localRecordFlag});
        return map;
    }
    ktTreeModel **m_model;
    QMap<qulonglong, QPair<int, bool>> m_seen;
};

} // namespace tsttreemodelrecording

void tst_TreeModelRecording::recordStateChangesOnlyUnderTheRecordLock()
{
    tsttreemodelrecording::LockWatch watch(&m_model);
    ktTreeModelServices::setServices(&watch);
    channel(101)->m_recordStrategyId = 7;
    channel(102)->m_recordStrategyId = 7;
    m_model->showStrategyChannels(7);
    QVERIFY(m_model->setData(m_model->indexForItem(channel(100)), 2, ktTreeModel::RecordStrategyCheckRole));
    QVERIFY(m_model->setData(m_model->indexForItem(channel(102)), 0, ktTreeModel::RecordStrategyCheckRole));
    QList<qulonglong> changed;
    QMap<qulonglong, ktChannelData *> channels;
    m_model->assignStrategyToChecked(changed, channels);
    QCOMPARE(watch.entries, 3);
    m_model->clearStrategy(7);
    QCOMPARE(watch.entries, 5);
    KTLocalRecordPlan row;
    row.ChannelID = 103;
    row.StrategyID = 4;
    row.IsStart = true;
    m_model->applySchedules({&row});
    QCOMPARE(watch.entries, 6);
    QCOMPARE(channel(103)->m_recordStrategyId, 4);
    watch.check();
    QCOMPARE(watch.writtenOutside, QStringList());
    ktTreeModelServices::setServices(&m_services);
}

QTEST_MAIN(tst_TreeModelRecording)
#include "tst_treemodelrecording.moc"
