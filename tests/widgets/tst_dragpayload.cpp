/*
 * Tests the bytes that a drag of a device, channel or table row puts into the mime data, and how a
 * drop turns them back into a node. The payload carries a node's raw address, so a drop has to be
 * refused unless the source widget, the format, the length and the node itself all fit. The byte
 * tests pin the three layouts. The drop tests build source and payload from the words in a data
 * row, spoil one thing per refused row, and expect either the original pointer or null.
 */
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/tables/tableview.h"

#include <QMimeData>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// slot it is named after, which then runs once per row with fresh widgets and nodes, so no row
// depends on an earlier one.
class tst_DragPayload : public QObject
{
    Q_OBJECT

private slots:
    void treePayloadBytes_data();
    void treePayloadBytes();
    void treePayloadLength_data();
    void treePayloadLength();
    void tablePayloadBytes();
    void treeDrop_data();
    void treeDrop();
    void tableDrop_data();
    void tableDrop();
    void emapPayloadBytes();
    void emapDrop_data();
    void emapDrop();
};

namespace {

// Goes through quintptr so that the pointer first becomes an integer of its own width and is then
// widened to the 64 bits the payloads carry.
quint64 addressOf(const void *object)
{
    return quint64(reinterpret_cast<quintptr>(object));
}

// fromHex() skips characters that are not hex digits, so the spaces in the literals only group the
// fields: "00000002 0000556677889900" gives 4 + 8 = 12 bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

void tst_DragPayload::treePayloadBytes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint64>("address");
    QTest::addColumn<QByteArray>("bytes");

    // The kind takes 4 bytes and the address 8, both with the highest byte first. The addresses
    // are made up; this test compares numbers only, so no node has to exist behind them.
    QTest::newRow("device row") << 2 << quint64(0x0000556677889900ULL) << hex("00000002 0000556677889900");
    QTest::newRow("channel row") << 3 << quint64(0x00007f0102030405ULL) << hex("00000003 00007f0102030405");
}

void tst_DragPayload::treePayloadBytes()
{
    QFETCH(int, kind);
    QFETCH(quint64, address);
    QFETCH(QByteArray, bytes);

    QCOMPARE(DragPayload::encodeTreeNode(kind, address), bytes);
    int readKind = 0;
    quint64 readAddress = 0;
    QVERIFY(DragPayload::readTreeNode(bytes, &readKind, &readAddress));
    QCOMPARE(readKind, kind);
    QCOMPARE(readAddress, address);
}

void tst_DragPayload::treePayloadLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // A valid tree payload has 12 bytes; these have 11, 13 and 8. The last one is as long as a
    // table row's payload, so the length alone tells the two apart.
    QTest::newRow("one byte short") << hex("00000003 00007f01020304");
    QTest::newRow("one byte over") << hex("00000003 00007f010203040506");
    QTest::newRow("table payload") << hex("0807060504030201");
}

void tst_DragPayload::treePayloadLength()
{
    QFETCH(QByteArray, bytes);
    // -1 and 1 are marks: a refused payload must leave both outputs exactly as the caller set
    // them.
    int kind = -1;
    quint64 address = 1;
    QVERIFY(!DragPayload::readTreeNode(bytes, &kind, &address));
    QCOMPARE(kind, -1);
    QCOMPARE(address, quint64(1));
}

void tst_DragPayload::tablePayloadBytes()
{
    ktChannelData channel;
    const QByteArray bytes = DragPayload::encodeTableRow(addressOf(&channel));
    QCOMPARE(bytes.size(), 8);
    // The address's own bytes, in the machine's order.
    const ktChannelData *pointer = &channel;
    // Reads the 8 bytes of the pointer variable itself, hence &pointer and not pointer. This
    // assumes 64-bit pointers, and the expected bytes differ between machines, unlike the fixed
    // order of the tree payload.
    QCOMPARE(bytes, QByteArray(reinterpret_cast<const char *>(&pointer), 8));
    quint64 address = 0;
    QVERIFY(DragPayload::readTableRow(bytes, &address));
    QCOMPARE(address, addressOf(&channel));
    // One byte less and one byte more are both refused; the length has to be exactly 8.
    QVERIFY(!DragPayload::readTableRow(bytes.left(7), &address));
    QVERIFY(!DragPayload::readTableRow(bytes + '\0', &address));
}

void tst_DragPayload::treeDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("live tree view, live channel") << "tree" << "channel" << true;
    QTest::newRow("live tree view, live device node") << "tree" << "device" << true;
    QTest::newRow("plain tree view of the process") << "other" << "channel" << false;
    QTest::newRow("channel table instead of a tree") << "table" << "channel" << false;
    QTest::newRow("tree view that no longer exists") << "deleted" << "channel" << false;
    QTest::newRow("drop from another process") << "none" << "channel" << false;
    QTest::newRow("payload one byte short") << "tree" << "short" << false;
    QTest::newRow("unknown kind") << "tree" << "kind4" << false;
    QTest::newRow("channel deleted between drag and drop") << "tree" << "deletedNode" << false;
    QTest::newRow("address of no node") << "tree" << "stranger" << false;
}

void tst_DragPayload::treeDrop()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(bool, accepted);

    KtTreeView tree;
    TableView table;
    QTreeView other;
    // Stays null for "none", just as QDropEvent::source() is null when the drag began in another
    // application.
    const QObject *sourceObject = nullptr;
    if (source == QLatin1String("tree"))
        sourceObject = &tree;
    else if (source == QLatin1String("table"))
        sourceObject = &table;
    else if (source == QLatin1String("other"))
        sourceObject = &other;
    else if (source == QLatin1String("deleted")) {
        // Leaves sourceObject pointing at a destroyed view. The address can be compared with those
        // of live views but must not be dereferenced. The views on the stack are still alive, so
        // it cannot equal one of theirs.
        auto *gone = new KtTreeView;
        sourceObject = gone;
        delete gone;
    }

    auto device = std::make_unique<ktGroupData>();
    auto channel = std::make_unique<ktChannelData>();
    int expectedKind = 3;
    const ktItemData *expected = channel.get();
    // Encoded before the cases below change anything, so "deletedNode" keeps the address of a
    // channel that is freed afterwards.
    QByteArray bytes = DragPayload::encodeTreeNode(3, addressOf(channel.get()));
    if (payload == QLatin1String("device")) {
        expectedKind = 2;
        expected = device.get();
        bytes = DragPayload::encodeTreeNode(2, addressOf(device.get()));
    } else if (payload == QLatin1String("short")) {
        bytes.chop(1);
    } else if (payload == QLatin1String("kind4")) {
        // The address is that of the live channel, so only the kind can cause the refusal.
        bytes = DragPayload::encodeTreeNode(4, addressOf(channel.get()));
    } else if (payload == QLatin1String("deletedNode")) {
        channel.reset();
    } else if (payload == QLatin1String("stranger")) {
        // A plain QObject lends its address: the payload has a valid length and kind, but no node
        // was ever created there.
        QObject notANode;
        bytes = DragPayload::encodeTreeNode(3, addressOf(&notANode));
    }

    QMimeData mime;
    mime.setData(QLatin1String(DragPayload::treeFormat), bytes);
    // Has to be still 0 after a refusal; an accepted drop sets it to 2 for the device or 3 for the
    // channel.
    int kind = 0;
    ktItemData *node = DragPayload::treeNode(sourceObject, &mime, &kind);
    QCOMPARE(node, accepted ? expected : nullptr);
    QCOMPARE(kind, accepted ? expectedKind : 0);

    // The same through a drop event.
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Null is expected in every row, even where the call above found the node, because this
    // overload has to take the source from the event.
    QCOMPARE(DragPayload::treeNode(&drop), nullptr); // a synthetic event names no source
}

void tst_DragPayload::tableDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("live table, live channel") << "table" << "channel" << true;
    QTest::newRow("device tree instead of the table") << "tree" << "channel" << false;
    QTest::newRow("table that no longer exists") << "deleted" << "channel" << false;
    QTest::newRow("drop from another process") << "none" << "channel" << false;
    QTest::newRow("payload in the tree's format") << "table" << "treeFormat" << false;
    QTest::newRow("payload one byte over") << "table" << "long" << false;
    QTest::newRow("live node that is not a channel") << "table" << "group" << false;
    QTest::newRow("channel deleted between drag and drop") << "table" << "deletedNode" << false;
}

void tst_DragPayload::tableDrop()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(bool, accepted);

    KtTreeView tree;
    TableView table;
    const QObject *sourceObject = nullptr;
    if (source == QLatin1String("tree"))
        sourceObject = &tree;
    else if (source == QLatin1String("table"))
        sourceObject = &table;
    else if (source == QLatin1String("deleted")) {
        auto *gone = new TableView;
        sourceObject = gone;
        delete gone;
    }

    auto group = std::make_unique<ktGroupData>();
    auto channel = std::make_unique<ktChannelData>();
    const ktChannelData *expected = channel.get();
    QByteArray bytes = DragPayload::encodeTableRow(addressOf(channel.get()));
    QMimeData mime;
    if (payload == QLatin1String("treeFormat")) {
        mime.setData(QLatin1String(DragPayload::treeFormat), DragPayload::encodeTreeNode(3, addressOf(channel.get())));
        // Emptied so that the setData() below is skipped. With a valid table payload next to the
        // tree's, the drop would be accepted and the row would no longer test the format.
        bytes.clear();
    } else if (payload == QLatin1String("long")) {
        bytes.append('\0');
    } else if (payload == QLatin1String("group")) {
        // Right format, right length and a live node, so only the node's type is left to refuse
        // it.
        bytes = DragPayload::encodeTableRow(addressOf(group.get()));
    } else if (payload == QLatin1String("deletedNode")) {
        channel.reset();
    }
    if (!bytes.isEmpty())
        mime.setData(QLatin1String(DragPayload::tableFormat), bytes);

    QCOMPARE(DragPayload::tableRow(sourceObject, &mime), accepted ? expected : nullptr);
}

void tst_DragPayload::emapPayloadBytes()
{
    // Big-endian, whatever the machine's order.
    QCOMPARE(DragPayload::encodeEmapChannel(0x00007f0102030405ULL), hex("00007f0102030405"));
    quint64 address = 0;
    QVERIFY(DragPayload::readEmapChannel(hex("00007f0102030405"), &address));
    QCOMPARE(address, quint64(0x00007f0102030405ULL));
    // Another mark: payloads of 0, 7 and 9 bytes are refused without writing to the output.
    address = 1;
    for (const QByteArray &bytes : {QByteArray(), hex("00007f01020304"), hex("00007f010203040506")})
        QVERIFY(!DragPayload::readEmapChannel(bytes, &address));
    QCOMPARE(address, quint64(1));

    ktChannelData channel;
    // No drag takes the mime data over here, so the test has to delete it.
    std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(&channel));
    // Exactly one format is offered, so an e-map drag carries nothing for drop targets that look
    // for other formats.
    QCOMPARE(mime->formats(), QStringList{QStringLiteral("DragChannel_emap")});
    QVERIFY(DragPayload::readEmapChannel(mime->data(QStringLiteral("DragChannel_emap")), &address));
    QCOMPARE(address, addressOf(&channel));
}

void tst_DragPayload::emapDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("live e-map tree, live channel") << "emap" << "channel" << true;
    QTest::newRow("device tree of the process") << "tree" << "channel" << false;
    QTest::newRow("channel table of the process") << "table" << "channel" << false;
    QTest::newRow("plain tree view of the process") << "other" << "channel" << false;
    QTest::newRow("e-map tree destroyed before the drop") << "deleted" << "channel" << false;
    QTest::newRow("e-map tree that unregistered") << "unregistered" << "channel" << false;
    QTest::newRow("drop from another process") << "none" << "channel" << false;
    QTest::newRow("channel deleted between drag and drop") << "emap" << "deletedNode" << false;
    QTest::newRow("live node that is not a channel") << "emap" << "group" << false;
    QTest::newRow("address of no node") << "emap" << "stranger" << false;
    QTest::newRow("null address") << "emap" << "null" << false;
    QTest::newRow("address in the machine's order") << "emap" << "machineOrder" << false;
    QTest::newRow("payload one byte short") << "emap" << "short" << false;
    QTest::newRow("payload in the tree's format") << "emap" << "treeFormat" << false;
}

void tst_DragPayload::emapDrop()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(bool, accepted);

    // Stand-in for the e-map tree view, which registers the same way.
    QTreeView emapTree;
    DragPayload::registerEmapSource(&emapTree);
    KtTreeView tree;
    TableView table;
    // Has the same class as emapTree but is never registered, so the class of the source cannot be
    // what decides; the registration is.
    QTreeView other;
    const QObject *sourceObject = nullptr;
    if (source == QLatin1String("emap")) {
        sourceObject = &emapTree;
    } else if (source == QLatin1String("tree")) {
        sourceObject = &tree;
    } else if (source == QLatin1String("table")) {
        sourceObject = &table;
    } else if (source == QLatin1String("other")) {
        sourceObject = &other;
    } else if (source == QLatin1String("deleted")) {
        // Gone without unregistering: its address is forgotten all the same.
        auto *gone = new QTreeView;
        DragPayload::registerEmapSource(gone);
        sourceObject = gone;
        delete gone;
    } else if (source == QLatin1String("unregistered")) {
        // The view stays alive, which shows that the refusal comes from the missing registration
        // and not from a destroyed source.
        DragPayload::unregisterEmapSource(&emapTree);
        sourceObject = &emapTree;
    }

    auto group = std::make_unique<ktGroupData>();
    auto channel = std::make_unique<ktChannelData>();
    // Outlives the drop, unlike the QObject in treeDrop(), so its address is that of a live object
    // that is not a node.
    QObject notANode;
    QByteArray bytes = DragPayload::encodeEmapChannel(addressOf(channel.get()));
    const char *format = DragPayload::emapChannelFormat;
    // "machineOrder" also has 8 bytes and differs only in their order: on a little-endian machine
    // 0x00007f0102030405 would be read back as 0x05040302017f0000. "treeFormat" keeps the right
    // bytes and changes only the name they are stored under.
    if (payload == QLatin1String("deletedNode"))
        channel.reset();
    else if (payload == QLatin1String("group"))
        bytes = DragPayload::encodeEmapChannel(addressOf(group.get()));
    else if (payload == QLatin1String("stranger"))
        bytes = DragPayload::encodeEmapChannel(addressOf(&notANode));
    else if (payload == QLatin1String("null"))
        bytes = DragPayload::encodeEmapChannel(0);
    else if (payload == QLatin1String("machineOrder"))
        bytes = DragPayload::encodeTableRow(addressOf(channel.get()));
    else if (payload == QLatin1String("short"))
        bytes.chop(1);
    else if (payload == QLatin1String("treeFormat"))
        format = DragPayload::treeFormat;

    QMimeData mime;
    mime.setData(QLatin1String(format), bytes);
    QCOMPARE(DragPayload::emapChannel(sourceObject, &mime), accepted ? channel.get() : nullptr);
    // Missing mime data gives null even when the source is registered and alive.
    QCOMPARE(DragPayload::emapChannel(sourceObject, nullptr), nullptr);
    // A synthetic drop event names no source.
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(DragPayload::emapChannel(&drop), nullptr);
    // In the "unregistered" row this is the second call for the same view, so unregistering twice
    // has to be harmless. In the other rows it ends the registration before the view leaves scope.
    DragPayload::unregisterEmapSource(&emapTree);
}

// Supplies main() with the QApplication that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_DragPayload)
#include "tst_dragpayload.moc"
