/*
 * Checks the live device tree view, its model and its row delegate against one small set of groups
 * and channels. initTestCase() builds the model through the service locator and fills it once, and
 * the cases share it. Cases look items up by id, turn them into indexes and hand these to a view
 * of their own, or to the delegate, which paints into an image. The drop mark lives in the model:
 * an accepted move sets it and the delegate draws it. Cases that change the mark, an item's state
 * or the global deviceLoginMode put it back, since later cases read the same objects.
 */
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "preview/livetreefixture.h"
#include "preview/panels/previewtree.h"
#include "storage/localconfig.h"
#include "widgets/tables/ktpreviewmodeldelege.h"

#include <QAction>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

// The live device tree: where its internal moves may go, which rows get a
// menu and how the menu entries stand, and how its rows are drawn.
class tst_PreviewTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void moveRules_data();
    void moveRules();
    void acceptedMoveSetsTheDropLine();
    void noGroupMenuWithoutADevice_data();
    void noGroupMenuWithoutADevice();
    void channelMenuFollowsTheStream_data();
    void channelMenuFollowsTheStream();
    void offlineChannelGetsNoMenu();
    void playbackEntryOnlyInAccountLogin();
    void ipChannelHelpers_data();
    void ipChannelHelpers();
    void delegateDrawsTheDropLine_data();
    void delegateDrawsTheDropLine();

private:
    // Valid only between initTestCase() and cleanupTestCase(), which create and release the
    // locator.
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    QModelIndex indexOf(qulonglong id, bool channel) const;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

// Channels and groups are looked up separately, so the caller has to say which kind the id is. The
// casts give both branches of the conditional one common pointer type.
QModelIndex tst_PreviewTree::indexOf(qulonglong id, bool channel) const
{
    ktItemData *item = channel ? static_cast<ktItemData *>(tree()->findChannel(id))
                               : static_cast<ktItemData *>(tree()->findGroup(id));
    return tree()->indexForItem(item);
}

void tst_PreviewTree::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    // The model is reached through the locator, so both creation steps come before the fixture is
    // loaded into it.
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    LiveTreeFixture::load(*tree());
    // Two checks on the fixture itself: the move table relies on the recorder being a device node
    // and on the door channel lying in a custom group.
    QCOMPARE(tree()->findGroup(LiveTreeFixture::RecorderGroup)->itemType(), 3);
    QCOMPARE(tree()->findChannel(LiveTreeFixture::DoorChannel)->group(),
             tree()->findGroup(LiveTreeFixture::LobbyGroup));
}

void tst_PreviewTree::cleanupTestCase()
{
    // The login mode is a global, so it is set back here even if a case stopped halfway.
    deviceLoginMode = 0;
    m_locator.reset();
}

// Each row names a source, a target and the verdict. The flags are needed because an id alone does
// not tell a group from a channel.
void tst_PreviewTree::moveRules_data()
{
    QTest::addColumn<qulonglong>("sourceId");
    QTest::addColumn<bool>("sourceIsChannel");
    QTest::addColumn<qulonglong>("targetId");
    QTest::addColumn<bool>("targetIsChannel");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("custom channel onto a custom group's channel")
        << qulonglong(LiveTreeFixture::DoorChannel) << true << qulonglong(LiveTreeFixture::DeskChannel) << true << true;
    // A channel as target stands for the group that holds it, so the verdict depends on that
    // group: the desk channel's is custom, the gate channel's is a device node.
    QTest::newRow("custom channel onto a device node's channel")
        << qulonglong(LiveTreeFixture::DoorChannel) << true << qulonglong(LiveTreeFixture::GateChannel) << true << false;
    // What belongs to a device stays there; the recorder node itself is refused as a source
    // further down.
    QTest::newRow("device channel onto a custom group's channel")
        << qulonglong(LiveTreeFixture::GateChannel) << true << qulonglong(LiveTreeFixture::DoorChannel) << true << false;
    QTest::newRow("channel onto an empty custom group")
        << qulonglong(LiveTreeFixture::DoorChannel) << true << qulonglong(LiveTreeFixture::YardGroup) << false << true;
    // A custom group takes channels or groups, not a mix: a group of groups refuses a channel
    // here, and a group of channels refuses a group below. An empty one takes either.
    QTest::newRow("channel onto a custom group of groups")
        << qulonglong(LiveTreeFixture::DoorChannel) << true << qulonglong(LiveTreeFixture::FloorsGroup) << false << false;
    QTest::newRow("channel onto a device node")
        << qulonglong(LiveTreeFixture::DoorChannel) << true << qulonglong(LiveTreeFixture::RecorderGroup) << false << false;
    QTest::newRow("group onto an empty custom group")
        << qulonglong(LiveTreeFixture::LobbyGroup) << false << qulonglong(LiveTreeFixture::YardGroup) << false << true;
    QTest::newRow("group onto a custom group of channels")
        << qulonglong(LiveTreeFixture::YardGroup) << false << qulonglong(LiveTreeFixture::LobbyGroup) << false << false;
    QTest::newRow("group onto a group holding one of its name")
        << qulonglong(LiveTreeFixture::EastGroup) << false << qulonglong(LiveTreeFixture::FloorsGroup) << false << false;
    QTest::newRow("group onto a group holding other names")
        << qulonglong(LiveTreeFixture::YardGroup) << false << qulonglong(LiveTreeFixture::FloorsGroup) << false << true;
    // Accepting this would make a cycle and cut the branch off from the root.
    QTest::newRow("group onto its own descendant")
        << qulonglong(LiveTreeFixture::FloorsGroup) << false << qulonglong(LiveTreeFixture::EastGroup) << false << false;
    QTest::newRow("group onto itself")
        << qulonglong(LiveTreeFixture::YardGroup) << false << qulonglong(LiveTreeFixture::YardGroup) << false << false;
    QTest::newRow("device node onto a custom group")
        << qulonglong(LiveTreeFixture::RecorderGroup) << false << qulonglong(LiveTreeFixture::YardGroup) << false << false;
    QTest::newRow("group onto a channel")
        << qulonglong(LiveTreeFixture::YardGroup) << false << qulonglong(LiveTreeFixture::DoorChannel) << true << false;
}

// sourceIsGroup() takes the target before the source and returns whether the move is allowed,
// whatever its name suggests. As a side effect it marks the target in the model when it accepts.
void tst_PreviewTree::moveRules()
{
    QFETCH(qulonglong, sourceId);
    QFETCH(bool, sourceIsChannel);
    QFETCH(qulonglong, targetId);
    QFETCH(bool, targetIsChannel);
    QFETCH(bool, allowed);
    PreviewTree view;
    // Cleared first, so that a refused row proves the mark was left alone and not merely kept from
    // an earlier row.
    tree()->previewDropIndex = QModelIndex();
    const QModelIndex source = indexOf(sourceId, sourceIsChannel);
    const QModelIndex target = indexOf(targetId, targetIsChannel);
    // An id missing from the fixture would give an invalid index, and a refusal row could then
    // pass for the wrong reason.
    QVERIFY(source.isValid() && target.isValid());
    QCOMPARE(view.sourceIsGroup(nullptr, target, source), allowed);
    QCOMPARE(tree()->previewDropIndex, allowed ? target : QModelIndex());
}

void tst_PreviewTree::acceptedMoveSetsTheDropLine()
{
    PreviewTree view;
    const QModelIndex target = indexOf(LiveTreeFixture::YardGroup, false);
    QVERIFY(view.sourceIsGroup(nullptr, target, indexOf(LiveTreeFixture::DeskChannel, true)));
    QCOMPARE(tree()->previewDropIndex, target);
    QCOMPARE(tree()->previewDropAbove, false);
    // The role has three answers: false for a line below the row, true for one above, and an
    // invalid value for a row without a mark. Testing the bool alone would mix up the first and
    // the last.
    QCOMPARE(tree()->data(target, ktTreeModel::PreviewDropRole), QVariant(false));
    tree()->previewDropIndex = QModelIndex();
    QVERIFY(!tree()->data(target, ktTreeModel::PreviewDropRole).isValid());
}

// The fixture has no configured device behind its nodes, so the recorder is refused in state 0 as
// well as in state 1, offline.
void tst_PreviewTree::noGroupMenuWithoutADevice_data()
{
    QTest::addColumn<qulonglong>("groupId");
    QTest::addColumn<int>("state");
    QTest::newRow("plain group") << qulonglong(LiveTreeFixture::LobbyGroup) << 0;
    QTest::newRow("custom root") << qulonglong(2) << 0;
    QTest::newRow("device node without a configured device") << qulonglong(LiveTreeFixture::RecorderGroup) << 0;
    QTest::newRow("offline device node") << qulonglong(LiveTreeFixture::RecorderGroup) << 1;
}

void tst_PreviewTree::noGroupMenuWithoutADevice()
{
    QFETCH(qulonglong, groupId);
    QFETCH(int, state);
    ktGroupData *group = tree()->findGroup(groupId);
    // The group belongs to the shared model, so its state is kept here and put back after the
    // check.
    const int kept = group->m_state;
    group->m_state = state;
    PreviewTree view;
    QVERIFY(!view.prepareGroupMenu(tree()->indexForItem(group)));
    group->m_state = kept;
}

// The entry of the stream being played is disabled and the other two are enabled: with stream 1,
// main and mobile can be chosen and sub cannot.
void tst_PreviewTree::channelMenuFollowsTheStream_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("mainEnabled");
    QTest::addColumn<bool>("subEnabled");
    QTest::addColumn<bool>("mobileEnabled");
    QTest::newRow("main stream") << 0 << false << true << true;
    QTest::newRow("sub stream") << 1 << true << false << true;
    QTest::newRow("mobile stream") << 2 << true << true << false;
}

void tst_PreviewTree::channelMenuFollowsTheStream()
{
    QFETCH(int, stream);
    QFETCH(bool, mainEnabled);
    QFETCH(bool, subEnabled);
    QFETCH(bool, mobileEnabled);
    ktChannelData *channel = tree()->findChannel(LiveTreeFixture::GateChannel);
    // An offline channel gets no menu at all, so the channel has to be online before the entries
    // can be checked.
    channel->m_online = true;
    channel->m_streamType = qulonglong(stream);
    PreviewTree view;
    QVERIFY(view.prepareChannelMenu(tree()->indexForItem(channel)));
    QCOMPARE(view.mainStreamAction()->isEnabled(), mainEnabled);
    QCOMPARE(view.subStreamAction()->isEnabled(), subEnabled);
    QVERIFY(view.subStreamAction()->isVisible());
    // Without a device the channel has no mobile stream to offer.
    QVERIFY(!view.mobileStreamAction()->isVisible());
    // A hidden entry reads as disabled; shown, it has the state it was given.
    view.mobileStreamAction()->setVisible(true);
    QCOMPARE(view.mobileStreamAction()->isEnabled(), mobileEnabled);
    // Puts the shared channel back to offline and main stream for the cases that follow.
    channel->m_online = false;
    channel->m_streamType = 0;
}

void tst_PreviewTree::offlineChannelGetsNoMenu()
{
    ktChannelData *channel = tree()->findChannel(LiveTreeFixture::HallChannel);
    // Set here rather than taken from the fixture, so the result does not depend on what other
    // cases did.
    channel->m_online = false;
    PreviewTree view;
    QVERIFY(!view.prepareChannelMenu(tree()->indexForItem(channel)));
}

void tst_PreviewTree::playbackEntryOnlyInAccountLogin()
{
    deviceLoginMode = 0;
    PreviewTree accountTree;
    QVERIFY(accountTree.groupMenu()->actions().contains(accountTree.playbackAction()));
    // The mode is switched before the second tree is built, so each tree is created and asked for
    // its menu under its own mode.
    deviceLoginMode = 1;
    PreviewTree deviceTree;
    QVERIFY(!deviceTree.groupMenu()->actions().contains(deviceTree.playbackAction()));
    deviceLoginMode = 0;
    // The mobile entry is hidden from the start, before a menu has been prepared for a channel.
    QVERIFY(!accountTree.mobileStreamAction()->isVisible());
}

// Kinds 3 and 4 have IP channels whatever the counts. For kind 1 the total must exceed the analog
// count: 12 against 8 leaves four IP channels, 8 against 8 none.
void tst_PreviewTree::ipChannelHelpers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<quint64>("channel");
    QTest::addColumn<bool>("hasIp");
    QTest::addColumn<bool>("isIp");
    QTest::newRow("NVR channel") << 3 << 16 << 0 << quint64(0) << true << true;
    QTest::newRow("IPC channel") << 4 << 1 << 0 << quint64(0) << true << true;
    QTest::newRow("analog channel of a hybrid DVR") << 1 << 12 << 8 << quint64(7) << true << false;
    // Channels count from 0 and the analog ones come first, so with 8 analog channels 7 is the
    // last of them and 8 the first IP channel.
    QTest::newRow("IP channel of a hybrid DVR") << 1 << 12 << 8 << quint64(8) << true << true;
    QTest::newRow("channel of a plain DVR") << 1 << 8 << 8 << quint64(3) << false << false;
    // Number 9 lies past the analog channels, yet a device without IP channels has to answer no.
    QTest::newRow("past the analog ones of a plain DVR") << 1 << 8 << 8 << quint64(9) << false << false;
}

void tst_PreviewTree::ipChannelHelpers()
{
    QFETCH(int, kind);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(quint64, channel);
    QFETCH(bool, hasIp);
    QFETCH(bool, isIp);
    QCOMPARE(hasIpChannels(kind, channels, analog), hasIp);
    QCOMPARE(isIpChannel(kind, channels, analog, channel), isIp);
}

void tst_PreviewTree::delegateDrawsTheDropLine_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("above");
    QTest::newRow("line below") << true << false;
    QTest::newRow("line above") << true << true;
    QTest::newRow("no line") << false << false;
}

void tst_PreviewTree::delegateDrawsTheDropLine()
{
    QFETCH(bool, marked);
    QFETCH(bool, above);
    const QModelIndex row = indexOf(LiveTreeFixture::LobbyGroup, false);
    // The delegate gets the mark from the model through the index, so it is set there and not in
    // the style option.
    tree()->previewDropIndex = marked ? row : QModelIndex();
    tree()->previewDropAbove = above;

    QImage image(120, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    KTPreviewModelDelege delegate;
    QStyleOptionViewItem option;
    // Leaves a margin above and below: the row covers y = 4 to 4 + 20 - 1 = 23, the two lines
    // sampled below.
    option.rect = QRect(0, 4, 120, 20);
    option.state = QStyle::State_Enabled;
    // White text on a white image, so that the row's text cannot darken the sampled pixels.
    option.palette.setColor(QPalette::Text, Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&image);
        delegate.paint(&painter, option, row);
    }
    // Cleared before the comparisons, because a failing one leaves the function at once and would
    // keep the mark in the shared model.
    tree()->previewDropIndex = QModelIndex();
    const QRgb top = image.pixel(100, 4);
    const QRgb bottom = image.pixel(100, 23);
    // Both edges are checked in each row, so a line drawn at the wrong edge fails as well as a
    // missing one. A grey value under 40 counts as dark.
    QCOMPARE(qGray(top) < 40, marked && above);
    QCOMPARE(qGray(bottom) < 40, marked && !above);
}

QTEST_MAIN(tst_PreviewTree)
#include "tst_previewtree.moc"
