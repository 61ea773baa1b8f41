/*
 * Tests the drag payload that the preview tree and the device list share: 24 raw bytes of a
 * QModelIndex under one mime format, with the row number as text beside it for the list. One set
 * of services with a filled tree serves every test, since tree drops are checked against the
 * address and the nodes of that tree. The drop tests forge payloads and sources and expect null or
 * -1 for whatever does not fit. The drag tests take mime data from a shown view or list and feed
 * it back into the drop readers.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "preview/livetreefixture.h"
#include "preview/panels/previewtree.h"
#include "storage/localconfig.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/grouptreedrag.h"

#include <QApplication>
#include <QDrag>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

// The "grouptree-drag" payload: its bytes, and what a drop must be before the
// payload is followed.
class tst_GroupTreeDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void payloadIsTheIndexAsItLies();
    void payloadLength_data();
    void payloadLength();
    void treeDrop_data();
    void treeDrop();
    void treeDropOfADetachedNode();
    void listDrop_data();
    void listDrop();
    void listDropNamesTheLoginDevicesChannel();
    void treeDragIsAccepted_data();
    void treeDragIsAccepted();
    void treeDragOfTheCustomRootStartsNothing();
    void mouseDragOfTheTreeRunsOnePayloadDrag();
    void listDragCarriesTheRowNumber();
    void listStartsNoDragInAccountLogin();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QList<ktChannelData *> m_loginChannels;
};

// The locator has to exist before its objects, and both create calls come before the tree can be
// filled. The parent checks prove that the fixture's nodes hang in the tree; a loose node is
// refused as a drop and would fail the accepting cases for the wrong reason.
void tst_GroupTreeDrag::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(tree() != nullptr);
    LiveTreeFixture::load(*tree());
    QVERIFY(tree()->findChannel(LiveTreeFixture::GateChannel)->parentItem() != nullptr);
    QVERIFY(tree()->findGroup(LiveTreeFixture::EastGroup)->parentItem() != nullptr);

    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    QVERIFY(login != nullptr);
    for (int number = 0; number < 4; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_channelNo = qulonglong(number);
        channel->setName(QStringLiteral("CH%1").arg(number + 1));
        m_loginChannels << channel;
    }
    login->m_ChnList = m_loginChannels;
    login->ChannelNum = m_loginChannels.size();
}

// Empties the device's list first, so the teardown of the services meets no pointers to the test's
// channels; clear() drops the pointers and leaves the channels alone.
void tst_GroupTreeDrag::cleanupTestCase()
{
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice())
        login->m_ChnList.clear();
    deviceLoginMode = 0;
    m_locator.reset();
}

// Runs before each test and each data row. Tests that set the mode to 1 do not put it back, and a
// failed check returns early, so the reset belongs here.
void tst_GroupTreeDrag::init()
{
    deviceLoginMode = 0;
}

void tst_GroupTreeDrag::payloadIsTheIndexAsItLies()
{
    ktChannelData *gate = tree()->findChannel(LiveTreeFixture::GateChannel);
    const QModelIndex index = tree()->indexForItem(gate);
    QVERIFY(index.isValid());
    const QByteArray bytes = GroupTreeDrag::encodeIndex(index);
    QCOMPARE(bytes.size(), 24);
    QModelIndex copy;
    // The payload is the memory of a QModelIndex: on a 64-bit build two ints of 4 bytes and two
    // pointer-sized values of 8, so 24 in all. The cast to void * keeps compilers quiet about raw
    // writes into a class object.
    std::memcpy(static_cast<void *>(&copy), bytes.constData(), sizeof(copy));
    QCOMPARE(copy, index);

    GroupTreeDrag::RawIndex raw;
    QVERIFY(GroupTreeDrag::readIndex(bytes, &raw));
    QCOMPARE(raw.row, index.row());
    QCOMPARE(raw.column, 0);
    QCOMPARE(raw.internalId, quint64(quintptr(gate)));
    // An index stores its model as a QAbstractItemModel pointer, and casting to a base class may
    // change the address, so the cast comes before the comparison.
    QCOMPARE(raw.model, quint64(quintptr(static_cast<QAbstractItemModel *>(tree()))));
}

// 24 is the only length that fits; 48, two whole indexes, must be refused as well and not read as
// the first of a list.
void tst_GroupTreeDrag::payloadLength_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << 23;
    QTest::newRow("one long") << 25;
    QTest::newRow("two indexes") << 48;
}

void tst_GroupTreeDrag::payloadLength()
{
    QFETCH(int, length);
    GroupTreeDrag::RawIndex raw;
    QVERIFY(!GroupTreeDrag::readIndex(QByteArray(length, '\1'), &raw));
}

// Each refused row spoils one condition and keeps the others valid, so a failing row points at the
// one check that let it through.
void tst_GroupTreeDrag::treeDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("channel from the live tree") << "live tree" << "channel" << true;
    QTest::newRow("group from the live tree") << "live tree" << "group" << true;
    QTest::newRow("source not registered") << "foreign view" << "channel" << false;
    QTest::newRow("no source") << "none" << "channel" << false;
    QTest::newRow("registered source that is no view") << "object" << "channel" << false;
    QTest::newRow("short payload") << "live tree" << "short" << false;
    QTest::newRow("long payload") << "live tree" << "long" << false;
    QTest::newRow("no payload") << "live tree" << "none" << false;
    QTest::newRow("index of another model") << "live tree" << "other model" << false;
    QTest::newRow("freed node") << "live tree" << "freed node" << false;
    QTest::newRow("address of no node") << "live tree" << "not a node" << false;
    QTest::newRow("list row over the tree's model check") << "live tree" << "list index" << false;
}

void tst_GroupTreeDrag::treeDrop()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(bool, accepted);

    PreviewTree liveTree;
    QTreeView foreignView;
    QObject notAView;
    // Registered by hand to show that registration alone does not make a source: a plain QObject
    // must still be refused.
    DragPayload::registerSource(&notAView);
    QStandardItemModel otherModel(2, 1);
    PreviewDevList list;
    list.addItem(QStringLiteral("row"));

    ktChannelData *gate = tree()->findChannel(LiveTreeFixture::GateChannel);
    ktGroupData *recorder = tree()->findGroup(LiveTreeFixture::RecorderGroup);
    ktItemData *expected = gate;
    QByteArray bytes = GroupTreeDrag::encodeIndex(tree()->indexForItem(gate));
    if (payload == QLatin1String("group")) {
        expected = recorder;
        bytes = GroupTreeDrag::encodeIndex(tree()->indexForItem(recorder));
    } else if (payload == QLatin1String("short")) {
        bytes.chop(1);
    } else if (payload == QLatin1String("long")) {
        bytes.append('\0');
    } else if (payload == QLatin1String("other model")) {
        bytes = GroupTreeDrag::encodeIndex(otherModel.index(0, 0));
    } else if (payload == QLatin1String("list index")) {
        bytes = GroupTreeDrag::encodeIndex(list.model()->index(0, 0));
    } else if (payload == QLatin1String("freed node") || payload == QLatin1String("not a node")) {
        // The tree's own model, with the node's place taken by a dead or
        // foreign address.
        auto *freed = new ktChannelData(nullptr);
        // Only the number is taken, before the delete, and the test never reads through it.
        // treeNode has to refuse by comparing addresses, as there may be no node at this one to
        // look at.
        const quint64 address = payload == QLatin1String("freed node") ? quint64(quintptr(freed))
                                                                        : quint64(quintptr(&notAView));
        delete freed;
        // Bytes 0 to 7 are row and column, 8 to 15 the node's address, 16 to 23 the model. With
        // just the middle replaced, the length, row and model still pass and the node check has to
        // refuse.
        std::memcpy(bytes.data() + 8, &address, sizeof(address));
    }

    QMimeData mime;
    if (payload != QLatin1String("none"))
        mime.setData(QLatin1String(GroupTreeDrag::mimeFormat), bytes);
    const QObject *from = nullptr;
    if (source == QLatin1String("live tree"))
        from = &liveTree;
    else if (source == QLatin1String("foreign view"))
        from = &foreignView;
    else if (source == QLatin1String("object"))
        from = &notAView;

    QModelIndex index;
    ktItemData *node = GroupTreeDrag::treeNode(from, &mime, &index);
    // Comes before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // address of a dead local object registered.
    DragPayload::unregisterSource(&notAView);
    QCOMPARE(node, accepted ? expected : nullptr);
    if (accepted)
        QCOMPARE(index, tree()->indexForItem(expected));
}

void tst_GroupTreeDrag::treeDropOfADetachedNode()
{
    // A live channel that hangs in no tree is not taken.
    PreviewTree liveTree;
    // Alive and readable, unlike the freed node above, so the refusal must come from not finding
    // it in the tree.
    ktChannelData loose;
    QMimeData mime;
    QByteArray bytes = GroupTreeDrag::encodeIndex(tree()->indexForItem(tree()->findChannel(LiveTreeFixture::HallChannel)));
    const quint64 address = quint64(quintptr(&loose));
    std::memcpy(bytes.data() + 8, &address, sizeof(address));
    mime.setData(QLatin1String(GroupTreeDrag::mimeFormat), bytes);
    QCOMPARE(GroupTreeDrag::treeNode(&liveTree, &mime), nullptr);
}

// With a count of 4 the valid rows are 0 to 3, and -1 stands for refused. Text must be plain
// decimal, so 0x2 fails; 2147483647 is the largest int and checks that the bound holds without
// overflow.
void tst_GroupTreeDrag::listDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ownModel");
    QTest::addColumn<int>("row");
    QTest::newRow("third row") << "list" << "2" << true << 2;
    QTest::newRow("first row") << "list" << "0" << true << 0;
    QTest::newRow("last row") << "list" << "3" << true << 3;
    QTest::newRow("row past the end") << "list" << "4" << true << -1;
    QTest::newRow("far past the end") << "list" << "2147483647" << true << -1;
    QTest::newRow("negative row") << "list" << "-1" << true << -1;
    QTest::newRow("not a number") << "list" << "two" << true << -1;
    QTest::newRow("hex number") << "list" << "0x2" << true << -1;
    QTest::newRow("no text") << "list" << "" << true << -1;
    QTest::newRow("index of another model") << "list" << "2" << false << -1;
    QTest::newRow("source not registered") << "plain list" << "2" << true << -1;
    QTest::newRow("live tree as source") << "tree" << "2" << true << -1;
}

void tst_GroupTreeDrag::listDrop()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(bool, ownModel);
    QFETCH(int, row);

    PreviewDevList list;
    for (int i = 0; i < 4; ++i)
        list.addItem(QStringLiteral("CH%1").arg(i + 1));
    QListWidget plainList;
    plainList.addItem(QStringLiteral("CH1"));
    PreviewTree liveTree;
    QStandardItemModel otherModel(4, 1);

    QMimeData mime;
    // The index is row 2 in every case, so the cases expecting 0 and 3 show that the text picks
    // the row, while the index shows which model the drag came from.
    const QModelIndex index = ownModel ? list.model()->index(2, 0) : otherModel.index(2, 0);
    mime.setData(QLatin1String(GroupTreeDrag::mimeFormat), GroupTreeDrag::encodeIndex(index));
    mime.setText(text);
    const QObject *from = &list;
    if (source == QLatin1String("plain list"))
        from = &plainList;
    else if (source == QLatin1String("tree"))
        from = &liveTree;
    QCOMPARE(GroupTreeDrag::listRow(from, &mime, 4), row);
}

void tst_GroupTreeDrag::listDropNamesTheLoginDevicesChannel()
{
    deviceLoginMode = 1;
    PreviewDevList list;
    // In device login mode the new list already holds the login device's four channels; nothing
    // has been added by hand at this point.
    QCOMPARE(list.count(), 4);
    std::unique_ptr<QMimeData> mime(GroupTreeDrag::listMimeData(list.model()->index(1, 0)));
    QCOMPARE(GroupTreeDrag::listChannel(&list, mime.get()), m_loginChannels.at(1));

    // A list longer than the device's channel list is bounded by the device.
    list.addItem(QStringLiteral("extra"));
    mime.reset(GroupTreeDrag::listMimeData(list.model()->index(4, 0)));
    QCOMPARE(mime->text(), QStringLiteral("4"));
    QCOMPARE(GroupTreeDrag::listChannel(&list, mime.get()), nullptr);
}

// One id is set and the other is 0, which tells the test whether to look up a channel or a group.
void tst_GroupTreeDrag::treeDragIsAccepted_data()
{
    QTest::addColumn<qulonglong>("channelId");
    QTest::addColumn<qulonglong>("groupId");
    QTest::addColumn<int>("itemType");
    QTest::newRow("channel") << qulonglong(LiveTreeFixture::HallChannel) << qulonglong(0) << 4;
    QTest::newRow("device node") << qulonglong(0) << qulonglong(LiveTreeFixture::RecorderGroup) << 3;
    QTest::newRow("devices root") << qulonglong(0) << qulonglong(1) << 1;
}

void tst_GroupTreeDrag::treeDragIsAccepted()
{
    QFETCH(qulonglong, channelId);
    QFETCH(qulonglong, groupId);
    QFETCH(int, itemType);

    ktTreeModelProxy proxy(1);
    proxy.setSourceModel(tree());
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_PREVIEW);
    proxy.refilter();
    PreviewTree view;
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
    view.resize(300, 400);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    ktItemData *node = channelId != 0 ? static_cast<ktItemData *>(tree()->findChannel(channelId))
                                      : static_cast<ktItemData *>(tree()->findGroup(groupId));
    // The view shows a proxy, but the payload must carry the source model's index: treeNode
    // refuses other models, so getting the node back at the end proves the mapping in dragDataAt.
    const QModelIndex shown = proxy.mapFromSource(tree()->indexForItem(node));
    QVERIFY(shown.isValid());
    // Rows beyond the 400 pixel high view have rectangles outside the viewport, so the row is
    // scrolled in before its centre is taken.
    view.scrollTo(shown);
    const QPoint at = view.visualRect(shown).center();
    int type = 0;
    std::unique_ptr<QMimeData> mime(view.dragDataAt(at, &type));
    QVERIFY(mime != nullptr);
    QCOMPARE(type, itemType);
    QCOMPARE(mime->formats(), QStringList{QString::fromLatin1(GroupTreeDrag::mimeFormat)});
    QCOMPARE(GroupTreeDrag::treeNode(&view, mime.get()), node);
}

void tst_GroupTreeDrag::treeDragOfTheCustomRootStartsNothing()
{
    // The live page hides custom groups in most builds: the tree shows the
    // model itself here.
    PreviewTree view;
    view.setModel(tree());
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex shown = tree()->indexForItem(tree()->customGroupRoot());
    QVERIFY(shown.isValid());
    QCOMPARE(view.dragDataAt(view.visualRect(shown).center()), nullptr);
    QCOMPARE(view.dragDataAt(QPoint(5, 395)), nullptr);
}

void tst_GroupTreeDrag::mouseDragOfTheTreeRunsOnePayloadDrag()
{
    ktTreeModelProxy proxy(1);
    proxy.setSourceModel(tree());
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_PREVIEW);
    proxy.refilter();
    PreviewTree view;
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
    // As the live page sets it up: the view's own drag support is on.
    view.setDragEnabled(true);
    view.setAcceptDrops(true);
    view.resize(300, 400);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ktChannelData *hall = tree()->findChannel(LiveTreeFixture::HallChannel);
    const QModelIndex shown = proxy.mapFromSource(tree()->indexForItem(hall));
    QVERIFY(shown.isValid());
    const QPoint start = view.visualRect(shown).center();

    // Every drag that runs is read and cancelled at once.
    QList<QMimeData *> payloads;
    QList<ktItemData *> nodes;
    // QDrag::exec may block in an event loop of its own, so a timer of interval 0 does the reading
    // and cancelling from inside it.
    QTimer canceller;
    canceller.setInterval(0);
    connect(&canceller, &QTimer::timeout, this, [&] {
        // A QDrag is a child of its source, here the view. The timer can fire more than once in a
        // drag, so a payload already seen is skipped; the node is read now because the drag owns
        // the mime data.
        QDrag *drag = view.findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
        if (drag != nullptr && !payloads.contains(drag->mimeData())) {
            payloads << drag->mimeData();
            nodes << GroupTreeDrag::treeNode(&view, drag->mimeData());
        }
        QDrag::cancel();
    });
    canceller.start();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step) {
        // The moves end 2, 4, 6 and 8 start distances right of the press: the first already passes
        // the threshold, the others would start a second drag if one could start. The event names
        // the left button as held, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(step * 2 * QApplication::startDragDistance(), 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    canceller.stop();
    // Where the platform runs no drag loop, the drag is over when exec returns.
    if (QDrag *drag = view.findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!payloads.contains(drag->mimeData())) {
            payloads << drag->mimeData();
            nodes << GroupTreeDrag::treeNode(&view, drag->mimeData());
        }
    }
    // Qt's own drag, enabled above, would leave a second QDrag child beside the payload drag.
    QCOMPARE(view.findChildren<QDrag *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QVERIFY(!payloads.isEmpty());
    for (ktItemData *node : qAsConst(nodes))
        QCOMPARE(node, static_cast<ktItemData *>(hall));
}

void tst_GroupTreeDrag::listDragCarriesTheRowNumber()
{
    deviceLoginMode = 1;
    PreviewDevList list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.count(), 4);
    // Row 2 must come back the same on each step: as text, as checked row and as the login
    // device's third channel.
    std::unique_ptr<QMimeData> mime(list.dragDataAt(list.visualItemRect(list.item(2)).center()));
    QVERIFY(mime != nullptr);
    QCOMPARE(mime->text(), QStringLiteral("2"));
    QCOMPARE(GroupTreeDrag::listRow(&list, mime.get(), list.count()), 2);
    QCOMPARE(GroupTreeDrag::listChannel(&list, mime.get()), m_loginChannels.at(2));
    // The list's payload names no tree node.
    QCOMPARE(GroupTreeDrag::treeNode(&list, mime.get()), nullptr);
}

void tst_GroupTreeDrag::listStartsNoDragInAccountLogin()
{
    PreviewDevList list;
    list.fillDeviceChannels(nullptr, true);
    // Gives the point an item to hit, so the null below is due to the login state and not to an
    // empty list.
    list.addItem(QStringLiteral("row"));
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.dragDataAt(list.visualItemRect(list.item(0)).center()), nullptr);
}

QTEST_MAIN(tst_GroupTreeDrag)
#include "tst_grouptreedrag.moc"
