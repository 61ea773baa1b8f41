/*
 * Drives ktAccountTableModel::switchUser against a real tree of channels and two preview cells,
 * one holding a channel whose status the row sets and one holding an idle channel. A temporary
 * base database and the service locator are set up once and shared by all rows, so each row first
 * goes back to admin and adds two channels of its own. A dialog runner answers the question in
 * place of a user and records its title. The row then compares the question count, the current
 * user and what happened to each cell.
 */
#include "accounts/ktaccounttablemodel.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewvideo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

// Switching to another account while channels play live: the user is asked
// first, and agreeing stops and empties every live cell of those channels.
class tst_SwitchUserLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switchWithLiveCells_data();
    void switchWithLiveCells();

private:
    ktChannelData *addChannel(qulonglong id, int number);
    QTemporaryDir m_dir;
    // Grows across rows, because the channels of earlier rows stay in the shared tree. Seven rows
    // of two channels take the ids 1000 to 1013.
    qulonglong m_nextChannelId = 1000;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

namespace {

constexpr qulonglong liveGroupId = 70;

bool addAccount(const QString &name, const QString &password, int type)
{
    KTUser user;
    user.Name = name;
    user.Type = static_cast<quint8>(type);
    user.setPassword(password);
    KTUserTable table(nullptr);
    return table.insertUser(&user);
}

} // namespace

// Hands the new channel to the tree and returns a pointer for further use, or null after deleting
// the channel when the tree refuses it. The number counts from zero, so 0 gives the name CH1.
ktChannelData *tst_SwitchUserLive::addChannel(qulonglong id, int number)
{
    auto *channel = new ktChannelData(nullptr);
    channel->m_id = id;
    channel->m_deviceId = 9;
    channel->m_channelNo = qulonglong(number);
    channel->m_groupId = liveGroupId;
    channel->setName(QStringLiteral("CH%1").arg(number + 1));
    if (!Model_ServiceLocator::getTreeModel()->addChannel(channel, false)) {
        delete channel;
        return nullptr;
    }
    return channel;
}

void tst_SwitchUserLive::initTestCase()
{
    // The driver has to be registered before the first encrypted database is opened.
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    // Without the environment variable the path would start at /resources and the texts would not
    // be found.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    BaseQueries::repairUserTable();
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0));
    QVERIFY(addAccount(QStringLiteral("op"), QStringLiteral("Pw123456"), 1));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The group comes first, since the channels of every row name it as their m_groupId.
    auto *group = new ktGroupData(nullptr);
    group->m_id = liveGroupId;
    QVERIFY(Model_ServiceLocator::getTreeModel()->addGroup(group, false));
}

void tst_SwitchUserLive::cleanupTestCase()
{
    Model_ServiceLocator::getTreeModel()->deleteGroup(liveGroupId);
    // The locator's objects go before the database they were created on.
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_SwitchUserLive::switchWithLiveCells_data()
{
    QTest::addColumn<QString>("toUser");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("liveStatus");
    // The value the dialog runner returns: 0 agrees, while 1 and -1 both decline.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("agreeing stops the playing channel's cells") << "op" << true << 2 << 0 << 1 << true << true;
    QTest::newRow("offline while playing counts as live") << "op" << true << 3 << 0 << 1 << true << true;
    QTest::newRow("declining keeps the user and the video") << "op" << true << 2 << -1 << 1 << false << false;
    QTest::newRow("closing the question declines") << "op" << true << 2 << 1 << 1 << false << false;
    // Status 1 does not count as live, unlike 2 and 3 above, so the prepared answer -1 is never
    // used and the switch goes through.
    QTest::newRow("no live channel asks nothing") << "op" << true << 1 << -1 << 0 << true << false;
    QTest::newRow("the same account asks nothing") << "admin" << true << 2 << -1 << 0 << true << false;
    QTest::newRow("start-up switch asks nothing") << "op" << false << 2 << -1 << 0 << true << false;
}

void tst_SwitchUserLive::switchWithLiveCells()
{
    QFETCH(QString, toUser);
    QFETCH(bool, confirm);
    QFETCH(int, liveStatus);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(bool, switched);
    QFETCH(bool, stopped);

    ktAccountTableModel model;
    // Undoes the switch of the row before. With confirm false nothing is asked, so no runner is
    // needed yet.
    QVERIFY(model.switchUser(QStringLiteral("admin"), QStringLiteral("Admin123"), false, false, false));
    ktChannelData *live = addChannel(m_nextChannelId++, 0);
    ktChannelData *idle = addChannel(m_nextChannelId++, 1);
    QVERIFY(live != nullptr && idle != nullptr);
    live->m_previewStatus = liveStatus;
    idle->m_previewStatus = 1;

    // One cell shows the live channel, another the idle channel.
    PreviewVideoFrame first(nullptr);
    PreviewVideoFrame other(nullptr);
    first.setChannel(live, false);
    other.setChannel(idle, false);
    // Makes sure the registry links the channel to this one cell; otherwise a stop that reached no
    // cell would look like a fault of the switch.
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(live), QList<PreviewVideo *>{first.video()});
    QSignalSpy firstStopped(&first, &PreviewVideoFrame::previewStoped);
    QSignalSpy otherStopped(&other, &PreviewVideoFrame::previewStoped);

    QStringList questions;
    // The runner takes questions and answer by reference, so both have to live until the last
    // switchUser call.
    model.setDialogRunner([&](QWidget *content, const QString &title) {
        Q_UNUSED(content)
        questions << title;
        return answer;
    });
    // The password fits toUser, so a false result does not come from a wrong login.
    QCOMPARE(model.switchUser(toUser, toUser == QLatin1String("op") ? QStringLiteral("Pw123456")
                                                                    : QStringLiteral("Admin123"),
                              false, false, confirm),
             switched);
    QCOMPARE(questions.size(), asked);
    if (asked > 0)
        QCOMPARE(questions.first(), LanguageTable::text(277));
    QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, switched ? toUser : QStringLiteral("admin"));
    QCOMPARE(firstStopped.count(), stopped ? 1 : 0);
    QCOMPARE(first.channel(), stopped ? nullptr : live);
    // The idle cell keeps its channel in every row, also when the live one is stopped.
    QCOMPARE(otherStopped.count(), 0);
    QCOMPARE(other.channel(), idle);

    // The next row starts with nothing playing.
    live->m_previewStatus = 0;
    idle->m_previewStatus = 0;
}

// QTEST_MAIN supplies the application object that the preview widgets need, and the moc include is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_SwitchUserLive)
#include "tst_switchuserlive.moc"
