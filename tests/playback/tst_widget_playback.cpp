#include "accounts/ktchannelright.h"
#include "accounts/ktcuruserright.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

// The remote playback page takes the channels of a device or group handed to
// it that the user may play back.
class tst_Widget_Playback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void placesThePlayableChannels_data();
    void placesThePlayableChannels();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    qulonglong m_nextId = 800;
};

void tst_Widget_Playback::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    auto *user = new KTUser;
    user->Name = QStringLiteral("op");
    user->Type = 1;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

void tst_Widget_Playback::cleanupTestCase()
{
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_Widget_Playback::placesThePlayableChannels_data()
{
    QTest::addColumn<QList<bool>>("playable");
    QTest::addColumn<QList<int>>("placed");
    QTest::newRow("every channel playable") << QList<bool>{true, true, true} << QList<int>{0, 1, 2};
    QTest::newRow("refused channel left out") << QList<bool>{true, false, true} << QList<int>{0, 2};
    QTest::newRow("nothing playable") << QList<bool>{false, false} << QList<int>{};
    QList<bool> many;
    QList<int> first16;
    for (int i = 0; i < 20; ++i) {
        many << true;
        if (i < 16)
            first16 << i;
    }
    QTest::newRow("sixteen windows at most") << many << first16;
}

void tst_Widget_Playback::placesThePlayableChannels()
{
    QFETCH(QList<bool>, playable);
    QFETCH(QList<int>, placed);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    QVERIFY(rights != nullptr);

    auto *group = new ktGroupData(nullptr);
    group->m_id = m_nextId++;
    QVERIFY(tree->addGroup(group, false));
    // addGroup files the group without a parent: the channels hang below it.
    QList<ktChannelData *> channels;
    for (int i = 0; i < playable.size(); ++i) {
        auto *channel = new ktChannelData(nullptr);
        channel->m_id = m_nextId++;
        channel->m_groupId = group->m_id;
        channel->m_channelNo = qulonglong(i);
        channel->m_sortKey = qulonglong(i);
        channel->setName(QStringLiteral("CH%1").arg(i + 1));
        QVERIFY(tree->addChannel(channel, false));
        auto *right = new KTChannelRight;
        right->Playback = playable.at(i);
        rights->cacheChannelRight(qint64(channel->m_id), right);
        channels << channel;
    }
    QList<ktChannelData *> inOrder;
    tree->channelsOfGroup(inOrder, group->m_id);
    QCOMPARE(inOrder.size(), channels.size());

    Widget_Playback page;
    page.openDragDevResp(group);
    QList<ktChannelData *> expected;
    for (int index : placed)
        expected << inOrder.at(index);
    QList<ktChannelData *> held = page.windowChannels();
    held.removeAll(nullptr);
    QCOMPARE(held, expected);

    // Handing the same node over again moves nothing.
    page.openDragDevResp(group);
    held = page.windowChannels();
    held.removeAll(nullptr);
    QCOMPARE(held, expected);
    tree->deleteGroup(group->m_id);
}

QTEST_MAIN(tst_Widget_Playback)
#include "tst_widget_playback.moc"
