#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/treeloader.h"

namespace {

ktChannelData *channelWithKey(qulonglong key)
{
    auto *channel = new ktChannelData(nullptr);
    channel->m_sortKey = key;
    return channel;
}

ktGroupData *groupNamed(const QString &name)
{
    auto *group = new ktGroupData(nullptr);
    group->setName(name);
    return group;
}

} // namespace

class tst_TreeNodes : public QObject
{
    Q_OBJECT

private slots:
    void newNodeDefaults();
    void takeAndDeleteOutOfRange();
    void channelOrderBySortKey_data();
    void channelOrderBySortKey();
    void groupOrderByName();
    void channelWithoutGroupStaysOut();
    void loadsAndAttachesTheTree();
};

void tst_TreeNodes::newNodeDefaults()
{
    ktItemData item;
    QCOMPARE(item.itemType(), 1);
    QCOMPARE(item.name(), QStringLiteral("init_root"));
    QCOMPARE(item.m_recordStrategyId, -1);
    QCOMPARE(item.m_checkRemotePlayback, quint16(0));
    QCOMPARE(ktGroupData().itemType(), 3);
    QCOMPARE(ktGroupData().m_groupType, 1);
    QCOMPARE(ktChannelData().itemType(), 4);
}

void tst_TreeNodes::takeAndDeleteOutOfRange()
{
    ktGroupData parent;
    parent.appendChild(groupNamed(QStringLiteral("a")));
    QVERIFY(!parent.takeChildAt(-1));
    QVERIFY(!parent.takeChildAt(1));
    parent.deleteChildAt(5);
    QCOMPARE(parent.childCount(), 1);
    QCOMPARE(parent.childAt(0)->parentItem(), &parent);
}

void tst_TreeNodes::channelOrderBySortKey_data()
{
    QTest::addColumn<qulonglong>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("before a larger key") << qulonglong(4) << 1;
    QTest::newRow("after an equal key") << qulonglong(3) << 1;
    QTest::newRow("first") << qulonglong(0) << 0;
    QTest::newRow("last") << qulonglong(9) << 2;
}

void tst_TreeNodes::channelOrderBySortKey()
{
    QFETCH(qulonglong, key);
    QFETCH(int, row);
    ktGroupData parent;
    parent.appendChild(channelWithKey(3));
    parent.appendChild(channelWithKey(5));
    ktChannelData *added = channelWithKey(key);
    QCOMPARE(parent.insertRowFor(added), row);
    delete added;
}

void tst_TreeNodes::groupOrderByName()
{
    ktTreeModel model;
    ktGroupData *root = groupNamed(QStringLiteral("root"));
    model.insertSorted(model.root(), root);
    model.insertSorted(root, groupNamed(QStringLiteral("a")));
    model.insertSorted(root, groupNamed(QStringLiteral("B")));
    QCOMPARE(root->childAt(0)->name(), QStringLiteral("B"));
    QCOMPARE(root->childAt(1)->name(), QStringLiteral("a"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
}

void tst_TreeNodes::channelWithoutGroupStaysOut()
{
    ktTreeModel model;
    auto *channel = new ktChannelData(nullptr);
    channel->m_groupId = 77;
    QVERIFY(!model.addChannel(channel, false));
    QVERIFY(!model.attachChannels({}));
    delete channel;
}

void tst_TreeNodes::loadsAndAttachesTheTree()
{
    registerSqlCipherDriver();
    QTemporaryDir dir;
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db"))));
    DataBaseWrap *base = DataBaseWrap::instance(QStringLiteral("base"));
    base->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES(100,'CH1',10,1,0)"));
    });

    ktTreeModel model;
    TreeLoader receiver(&model);
    model.loadFromDatabase(&receiver);
    QTRY_VERIFY(receiver.groupsDone && receiver.channelsDone);
    model.attachFixedGroups();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));

    QVERIFY(!model.fixedGroupsPending());
    QCOMPARE(model.rowCount(), 2);
    ktGroupData *devices = model.findGroup(1);
    QVERIFY(devices != nullptr);
    QCOMPARE(devices->itemType(), 1);
    QCOMPARE(model.findGroup(2)->itemType(), 2);
    ktGroupData *nvr = model.findGroup(10);
    QCOMPARE(nvr->parentItem(), devices);
    ktChannelData *channel = model.findChannel(100);
    QVERIFY(channel != nullptr);
    QCOMPARE(channel->parentItem(), nvr);
    QCOMPARE(channel->group(), nvr);
    QCOMPARE(channel->thread(), QThread::currentThread());
    QCOMPARE(model.channelsOfDevice(1).size(), 1);
    const QModelIndex nvrIndex = model.index(0, 0, model.index(0, 0));
    QCOMPARE(model.data(nvrIndex).toString(), QStringLiteral("NVR"));
    QCOMPARE(model.data(model.index(0, 0, nvrIndex)).toString(), QStringLiteral("CH1"));
}

QTEST_MAIN(tst_TreeNodes)
#include "tst_treenodes.moc"
