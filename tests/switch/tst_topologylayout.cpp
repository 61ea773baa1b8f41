// The switch topology's model and level layout: neighbour reports in, a tree
// of levels out, with unknown nodes between a port and several devices, the
// siblings spread so that subtrees do not overlap, and the display level.
#include "comm/deviceiteminfo.h"
#include "switch/ktgraphicsview.h"
#include "switch/ktlineitem.h"
#include "switch/ktnettopology.h"
#include "switch/ktrectitem.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace TopologyLayoutTest {

// The cast comes before the shift because 7 is an int, and shifting a 32-bit int by 40 bits is
// undefined. The largest value, 7 * 2^40, is far below 2^53, so reply() can send it as a JSON
// double without losing a bit.
constexpr quint64 SwitchType = quint64(7) << 40;
constexpr quint64 IpcType = quint64(4) << 40;
constexpr quint64 NvrType = quint64(3) << 40;

// One device a switch sees behind one of its ports.
struct Seen
{
    int port;
    QString mac;
    quint64 type;
};

// One switch's report: its MAC and what it sees per port.
struct Report
{
    QString mac;
    // One entry per device, not per port: a port with several devices behind it repeats its
    // number, and that repetition is what the unknown-node rows are built from.
    QList<Seen> seen;
};

// Builds the JSON answer a switch would give. A port seen with two devices yields two port_dev
// entries with the same index. The MAC is copied before its dashes become colons, since
// QString::replace changes the string in place and the entry is const. Names without a dash, such
// as "C1", pass unchanged.
QJsonObject reply(const QList<Seen> &seen, int status = 200)
{
    QJsonArray ports;
    for (const Seen &entry : seen)
        ports.append(QJsonObject{{"index", entry.port},
                                 {"port_name", QStringLiteral("Port%1").arg(entry.port)},
                                 {"dev_ip", QStringLiteral("192.0.2.%1").arg(entry.port)},
                                 {"dev_mac", QString(entry.mac).replace(QLatin1Char('-'), QLatin1Char(':'))},
                                 {"dev_name", entry.mac},
                                 {"dev_ver", "V1"},
                                 {"dev_type", double(entry.type)}});
    return QJsonObject{{"htt_status", status},
                       {"currentIndex", 145},
                       {"x-download-token", ""},
                       {"data", QJsonObject{{"port_dev", ports}, {"other_dev", QJsonArray()}}}};
}

// Where a placed node ended: "mac level parent dx", dx being its offset from
// the node it hangs below, "off" when it hangs below none.
QString placement(KTNetTopology &window, ktRectItem *item)
{
    // The graphics parent of a node is the link drawn to it, and the link's parent is the upper
    // node, so the node above is two steps up.
    QGraphicsItem *link = item->parentItem();
    QGraphicsItem *parent = link != nullptr ? link->parentItem() : nullptr;
    // Scene positions are subtracted because pos() would be relative to the link and not to the
    // upper node. Whole offsets print without decimals, so 340.0 becomes "340" as in the expected
    // rows.
    const QString dx = parent != nullptr ? QString::number(item->scenePos().x() - parent->scenePos().x())
                                         : QStringLiteral("off");
    // The root has an empty m_ParentMac, which leaves two spaces in its text, as in "R 1  0". Its
    // offset is 0 and not "off" because it hangs below the top node.
    return QStringLiteral("%1 %2 %3 %4").arg(item->m_Mac).arg(window.levelOf(item)).arg(item->m_ParentMac, dx);
}

} // namespace TopologyLayoutTest

// Lets QList<Report> be a test data column. The macro has to stand at global scope, outside the
// namespace that declares Report.
Q_DECLARE_METATYPE(TopologyLayoutTest::Report)

using TopologyLayoutTest::Report;
using TopologyLayoutTest::Seen;

class tst_TopologyLayout : public QObject
{
    Q_OBJECT

private:
    // The test object owns the device, so it outlives the topology windows, which are local to
    // each test function. Each call makes a new device even for a known MAC; a test in which one
    // switch answers twice must keep the pointer.
    DeviceIteminfo *session(const QString &mac)
    {
        auto *device = new DeviceIteminfo(false, this);
        device->Name = mac;
        device->Address = QStringLiteral("192.0.2.200");
        device->m_MacAddr = QString(mac).replace(QLatin1Char('-'), QLatin1Char(':'));
        // Matches the eight ports that layout() searches and the count passed to getPortPeers().
        device->ChannelNum = 8;
        return device;
    }
    std::unique_ptr<KTNetTopology> window()
    {
        auto topology = std::make_unique<KTNetTopology>();
        // With the timer stopped, no periodic refresh can clear or rebuild the tree while a test
        // is looking at it.
        topology->refreshTimer()->stop();
        return topology;
    }
    // Every report in order, then the tree.
    void build(KTNetTopology &topology, const QList<Report> &reports)
    {
        // The order matters: the first report accepted makes the root, so the first entry of each
        // list is the expected level 1 node. ResetGetTop() runs last because placing a device can
        // depend on what later switches report.
        for (const Report &report : reports)
            topology.OnAnalyseSwitchRes(TopologyLayoutTest::reply(report.seen), session(report.mac), 0);
        topology.ResetGetTop();
    }

private slots:
    void layout_data();
    void layout();
    void portPeersOfTheTree();
    void displayLevels_data();
    void displayLevels();
    void onlySwitchReportsMakeNodes_data();
    void onlySwitchReportsMakeNodes();
    void clearFreesEveryNodeOutsideTheTree();
    void newRootRebuildsFromTheSameReports();
};

// The widening row shows why siblings need more than the plain step of 340. With A at 170 and B at
// -170, a2 (170 - 170) and b1 (-170 + 170) would both land on 0. With A at 340 and B at -340, the
// cameras land on 510, 170, -170 and -510, again 340 apart.
void tst_TopologyLayout::layout_data()
{
    using TopologyLayoutTest::IpcType;
    using TopologyLayoutTest::NvrType;
    using TopologyLayoutTest::SwitchType;
    QTest::addColumn<QList<Report>>("reports");
    // Must be written in sorted order, because layout() sorts what it finds: capitals come before
    // small letters, and "R 1" before "R_1_UNKNOWN" since a space sorts before an underscore.
    QTest::addColumn<QStringList>("placed");
    // Every MAC an unknown node lists, in the order of reports, then ports, then the node's own
    // list. This one is not sorted before the comparison.
    QTest::addColumn<QStringList>("listed");

    // Three siblings with a step of 340 are centred on the parent: port 1 at 340, port 2 at 0,
    // port 3 at -340.
    QTest::newRow("three single-device ports: the highest port leftmost")
        << QList<Report>{{"R", {{1, "C1", IpcType}, {2, "C2", IpcType}, {3, "C3", NvrType}}}}
        << QStringList{"C1 2 R 340", "C2 2 R 0", "C3 2 R -340", "R 1  0"} << QStringList();

    // Four siblings centred with a step of 240 give 360, 120, -120 and -360. The unknown node
    // takes level 2, which moves the cameras to level 3.
    QTest::newRow("four devices behind one port: one unknown node, step 240")
        << QList<Report>{{"R", {{1, "C1", IpcType}, {1, "C2", IpcType}, {1, "C3", IpcType}, {1, "C4", IpcType}}}}
        << QStringList{"C1 3 R_1_UNKNOWN 360", "C2 3 R_1_UNKNOWN 120", "C3 3 R_1_UNKNOWN -120",
                       "C4 3 R_1_UNKNOWN -360", "R 1  0", "R_1_UNKNOWN 2 R 0"}
        << QStringList{"C1", "C2", "C3", "C4"};

    // Same positions as with four devices: C5 gets no node and does not widen the row, but it
    // stays in the unknown node's peer list.
    QTest::newRow("a fifth device behind the port is only listed")
        << QList<Report>{{"R",
                          {{1, "C1", IpcType},
                           {1, "C2", IpcType},
                           {1, "C3", IpcType},
                           {1, "C4", IpcType},
                           {1, "C5", IpcType}}}}
        << QStringList{"C1 3 R_1_UNKNOWN 360", "C2 3 R_1_UNKNOWN 120", "C3 3 R_1_UNKNOWN -120",
                       "C4 3 R_1_UNKNOWN -360", "R 1  0", "R_1_UNKNOWN 2 R 0"}
        << QStringList{"C1", "C2", "C3", "C4", "C5"};

    // A sees B and C on its port 2. B sees C on port 5, away from its port 1 that leads to A, so C
    // belongs below B and no unknown node is needed.
    QTest::newRow("direct attachment: a camera seen by both hangs below the nearer switch")
        << QList<Report>{{"A", {{2, "B", SwitchType}, {2, "C", IpcType}}},
                         {"B", {{1, "A", SwitchType}, {5, "C", IpcType}}}}
        << QStringList{"A 1  0", "B 2 A 0", "C 3 B 0"} << QStringList();

    // B sees A on port 1 and C on port 4, so it lies between them; C sees both on its single port
    // 1, which agrees.
    QTest::newRow("two switches on a port, one behind the other")
        << QList<Report>{{"A", {{3, "B", SwitchType}, {3, "C", SwitchType}}},
                         {"B", {{1, "A", SwitchType}, {4, "C", SwitchType}}},
                         {"C", {{1, "B", SwitchType}, {1, "A", SwitchType}}}}
        << QStringList{"A 1  0", "B 2 A 0", "C 3 B 0"} << QStringList();

    // Neither B nor C reports the other, so nothing puts one behind the other and both hang below
    // a node named after A's port 3, at 170 and -170.
    QTest::newRow("two switches on a port, neither behind the other: an unknown node")
        << QList<Report>{{"A", {{3, "B", SwitchType}, {3, "C", SwitchType}}},
                         {"B", {{1, "A", SwitchType}}},
                         {"C", {{1, "A", SwitchType}}}}
        << QStringList{"A 1  0", "A_3_UNKNOWN 2 A 0", "B 3 A_3_UNKNOWN 170", "C 3 A_3_UNKNOWN -170"}
        << QStringList{"B", "C"};

    // Each switch reports every MAC behind each port, near and far.
    QTest::newRow("widening subtrees push their siblings apart")
        << QList<Report>{{"R",
                          {{1, "A", SwitchType},
                           {1, "a1", IpcType},
                           {1, "a2", IpcType},
                           {2, "B", SwitchType},
                           {2, "b1", IpcType},
                           {2, "b2", IpcType}}},
                         {"A",
                          {{1, "R", SwitchType},
                           {1, "B", SwitchType},
                           {1, "b1", IpcType},
                           {1, "b2", IpcType},
                           {2, "a1", IpcType},
                           {3, "a2", IpcType}}},
                         {"B",
                          {{1, "R", SwitchType},
                           {1, "A", SwitchType},
                           {1, "a1", IpcType},
                           {1, "a2", IpcType},
                           {2, "b1", IpcType},
                           {3, "b2", IpcType}}}}
        << QStringList{"A 2 R 340",    "B 2 R -340",  "R 1  0",     "a1 3 A 170",
                       "a2 3 A -170", "b1 3 B 170", "b2 3 B -170"}
        << QStringList();

    // X is a switch by type but has no report of its own, so it gets no node, and C1 on the same
    // port is not drawn in its place.
    QTest::newRow("a port whose switch never reported stays empty")
        << QList<Report>{{"R", {{1, "X", SwitchType}, {1, "C1", IpcType}}, }}
        << QStringList{"R 1  0"} << QStringList();
}

void tst_TopologyLayout::layout()
{
    QFETCH(QList<Report>, reports);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, listed);
    auto topology = window();
    build(*topology, reports);

    QStringList found;
    QStringList unknownListing;
    for (ktRectItem *item : topology->view()->m_SwitchItems + topology->view()->m_EndDeviceItems) {
        // The view's switch list also holds the top node, which the expected rows leave out; the
        // level test filters it and any node that was not placed.
        if (topology->levelOf(item) > 0)
            found << TopologyLayoutTest::placement(*topology, item);
    }
    for (const Report &report : reports) {
        for (int port = 1; port <= 8; ++port) {
            // Unknown nodes are looked up by their made-up MAC, parent MAC plus port. One that
            // also stood in the view's lists would be found twice and fail the comparison.
            ktRectItem *unknown = topology->placedItem(QStringLiteral("%1_%2_UNKNOWN").arg(report.mac).arg(port));
            if (unknown == nullptr)
                continue;
            QCOMPARE(unknown->m_Kind, int(TopologyUnknown));
            found << TopologyLayoutTest::placement(*topology, unknown);
            for (const SwitchPeerDevInfo &peer : qAsConst(unknown->m_PeerDevices))
                unknownListing << peer.mac;
        }
    }
    found.sort();
    QCOMPARE(found, placed);
    QCOMPARE(unknownListing, listed);
    // The root hangs from the top node through the root link.
    QCOMPARE(topology->rootItem()->scenePos(), QPointF(0, 230));
    QVERIFY(topology->topItem()->isVisible());
}

void tst_TopologyLayout::portPeersOfTheTree()
{
    using TopologyLayoutTest::IpcType;
    using TopologyLayoutTest::SwitchType;
    auto topology = window();
    build(*topology, {{"A", {{1, "C1", IpcType}, {2, "B", SwitchType}, {2, "C", IpcType}}},
                      {"B", {{1, "A", SwitchType}, {5, "C", IpcType}}}});

    ktRectItem *camera = topology->placedItem("C1");
    QVERIFY(camera != nullptr);
    QCOMPARE(camera->m_ShieldPort, 1);
    // B on port 2 comes before C1 on port 1, in line with the highest port being leftmost.
    QCOMPARE(camera->m_SiblingIndex, 2);
    QCOMPARE(camera->m_Linked, 1);
    const QMap<int, TopologyPortDevice> peersOfA = topology->getPortPeers("A", 8);
    QCOMPARE(peersOfA.keys(), (QList<int>{1, 2}));
    QCOMPARE(peersOfA.value(1).mac, QStringLiteral("C1"));
    // A's report names both B and C on port 2, but the answer follows the tree, where only B is
    // attached directly.
    QCOMPARE(peersOfA.value(2).mac, QStringLiteral("B"));
    const QMap<int, TopologyPortDevice> peersOfB = topology->getPortPeers("B", 8);
    QCOMPARE(peersOfB.keys(), (QList<int>{1, 5}));
    QCOMPARE(peersOfB.value(1).mac, QStringLiteral("A"));
    QCOMPARE(peersOfB.value(1).kind, int(TopologySwitch));
    // B's port 1 leads up to its parent A; the parent is reported like a child, but with index -1.
    QCOMPARE(peersOfB.value(1).index, -1);
    QCOMPARE(peersOfB.value(5).mac, QStringLiteral("C"));
    // Ports beyond the asked count are not reported.
    QCOMPARE(topology->getPortPeers("B", 4).keys(), QList<int>{1});
}

void tst_TopologyLayout::displayLevels_data()
{
    QTest::addColumn<int>("levels");
    // One digit per node, 1 when its first child item is shown. The digits are independent: with
    // one level, R, A and B still read 1, because only the top node's own branch is folded.
    QTest::addColumn<QString>("shown"); // branches of: top, R, A, B
    QTest::newRow("one level: only the top node") << 1 << "0 1 1 1";
    QTest::newRow("two levels: top and root") << 2 << "1 0 1 1";
    QTest::newRow("three levels: the switches' devices folded") << 3 << "1 1 0 0";
    QTest::newRow("seven levels: everything") << 7 << "1 1 1 1";
}

void tst_TopologyLayout::displayLevels()
{
    using TopologyLayoutTest::IpcType;
    using TopologyLayoutTest::SwitchType;
    QFETCH(int, levels);
    QFETCH(QString, shown);
    auto topology = window();
    build(*topology, {{"R", {{1, "A", SwitchType}, {1, "a1", IpcType}, {2, "B", SwitchType}, {2, "b1", IpcType}}},
                      {"A", {{1, "R", SwitchType}, {1, "B", SwitchType}, {1, "b1", IpcType}, {2, "a1", IpcType}}},
                      {"B", {{1, "R", SwitchType}, {1, "A", SwitchType}, {1, "a1", IpcType}, {2, "b1", IpcType}}}});
    topology->applyLevelNum(levels);
    QStringList found;
    for (ktRectItem *node : {topology->topItem(), topology->placedItem("R"), topology->placedItem("A"),
                             topology->placedItem("B")}) {
        // The child list is checked first because first() must not be called on an empty list.
        QVERIFY(node != nullptr && !node->childItems().isEmpty());
        // isVisibleTo(node) ignores hidden ancestors above the node, so it tells whether this node
        // folded its branch; isVisible() would read 0 for everything below a folded one, and for a
        // window never shown would tell no more.
        found << QString::number(node->childItems().first()->isVisibleTo(node) ? 1 : 0);
    }
    QCOMPARE(found.join(' '), shown);
}

void tst_TopologyLayout::onlySwitchReportsMakeNodes_data()
{
    QTest::addColumn<QJsonObject>("first");
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("node");
    const QJsonObject report = TopologyLayoutTest::reply({{1, "C1", TopologyLayoutTest::IpcType}});
    QJsonObject notFound = report;
    // The data stays in place, C1 included, so only the status can cause the rejection.
    notFound["htt_status"] = 404;
    QJsonObject withoutData = report;
    withoutData.remove("data");
    QTest::newRow("a switch's report") << report << 0 << true;
    QTest::newRow("a recorder answering 404") << notFound << 0 << false;
    QTest::newRow("a time-out's empty object") << QJsonObject() << 2 << false;
    // The object is not empty and carries status 200; the result code 1 and the absent data mark
    // it as unusable.
    QTest::newRow("a body that is not JSON") << QJsonObject{{"htt_status", 200}, {"currentIndex", 145}} << 1 << false;
    QTest::newRow("a status 200 without data") << withoutData << 0 << false;
}

void tst_TopologyLayout::onlySwitchReportsMakeNodes()
{
    QFETCH(QJsonObject, first);
    QFETCH(int, res);
    QFETCH(bool, node);
    auto topology = window();
    DeviceIteminfo *recorder = session("N1");
    topology->OnAnalyseSwitchRes(first, recorder, res);
    QCOMPARE(topology->switches().contains("N1"), node);
    // The top node is in the list from the start, hence 2 with an accepted report and 1 without.
    QCOMPARE(topology->view()->m_SwitchItems.size(), node ? 2 : 1);
    QCOMPARE(topology->topItem()->isVisible(), node);

    // A switch answering after it: it is the root unless the first was one.
    topology->OnAnalyseSwitchRes(TopologyLayoutTest::reply({{2, "C2", TopologyLayoutTest::IpcType}}),
                                 session("S1"), 0);
    QCOMPARE(topology->rootItem()->m_Mac, QString(node ? "N1" : "S1"));
    topology->ResetGetTop();
    // C1 occurs only in the first answer, so finding it after a rejected one would mean that its
    // ports had leaked into the tree.
    QCOMPARE(topology->placedItem("C1") != nullptr, node);
}

void tst_TopologyLayout::clearFreesEveryNodeOutsideTheTree()
{
    using TopologyLayoutTest::IpcType;
    auto topology = window();
    ktGraphicsView *view = topology->view();
    // An empty device list means the refresh below has nobody to ask, so what remains afterwards
    // is the result of clearing alone.
    view->setDeviceSource([] { return QList<DeviceIteminfo *>(); });
    DeviceIteminfo *root = session("R");
    topology->OnAnalyseSwitchRes(TopologyLayoutTest::reply({{1, "C1", IpcType}}), root, 0);
    // A QPointer turns null when its object is destroyed, so the test can check for deletion
    // without touching freed memory.
    QPointer<ktRectItem> firstAnswer = topology->rootItem();
    topology->OnAnalyseSwitchRes(TopologyLayoutTest::reply({{1, "C1", IpcType}, {2, "C2", IpcType}}),
                                 session("S"), 0);
    // R never reports S, so S stays outside the tree. Having no parent item, it would not be
    // deleted along with the root's branch and must be freed on its own.
    QPointer<ktRectItem> unreached = view->m_SwitchItems.last();
    // The root answers twice: its second report replaces the first node.
    topology->OnAnalyseSwitchRes(TopologyLayoutTest::reply({{1, "C1", IpcType}, {3, "C3", IpcType}}), root, 0);
    // No event loop runs between the answer and this check, so the old node has to be deleted at
    // once and not later.
    QVERIFY(firstAnswer.isNull());
    QCOMPARE(view->m_SwitchItems.size(), 3);
    QPointer<ktRectItem> drawnRoot = topology->rootItem();
    QCOMPARE(drawnRoot->m_PortDevices.keys(), (QList<int>{1, 3}));
    topology->ResetGetTop();
    // C1 and C3 from the root's second report; C2 is known only to S, which is not drawn.
    QCOMPARE(view->m_EndDeviceItems.size(), 2);
    QPointer<ktRectItem> camera = view->m_EndDeviceItems.first();
    QVERIFY(unreached->parentItem() == nullptr);

    // A refresh with nothing to ask still clears, and no list keeps a node
    // that is gone.
    view->reGetTopology();
    QCOMPARE(view->m_SwitchItems, QList<ktRectItem *>{topology->topItem()});
    QVERIFY(view->m_EndDeviceItems.isEmpty());
    QVERIFY(unreached.isNull());
    QVERIFY(drawnRoot.isNull());
    QVERIFY(camera.isNull());
    QVERIFY(topology->rootItem() == nullptr);
    QVERIFY(!topology->topItem()->isVisible());
    QVERIFY(topology->topItem()->childItems().isEmpty());
    QVERIFY(topology->switches().isEmpty());
    QVERIFY(topology->getPortPeers("R", 8).isEmpty());
}

void tst_TopologyLayout::newRootRebuildsFromTheSameReports()
{
    using TopologyLayoutTest::IpcType;
    using TopologyLayoutTest::SwitchType;
    auto topology = window();
    build(*topology, {{"R", {{1, "C1", IpcType}, {2, "B", SwitchType}, {2, "C2", IpcType}}},
                      {"B", {{1, "R", SwitchType}, {1, "C1", IpcType}, {3, "C2", IpcType}}}});
    ktRectItem *oldRoot = topology->rootItem();
    topology->ResettoMap(oldRoot);
    // Choosing the present root keeps the very same node, not a new one with the same MAC.
    QCOMPARE(topology->rootItem(), oldRoot);

    // The nodes are rebuilt here, so oldRoot must not be used from now on; the checks below look
    // each node up again by MAC.
    topology->ResettoMap(topology->placedItem("B"));
    QCOMPARE(topology->rootItem()->m_Mac, QStringLiteral("B"));
    QCOMPARE(topology->levelOf(topology->placedItem("B")), 1);
    QCOMPARE(topology->levelOf(topology->placedItem("R")), 2);
    // The port is counted on the new parent: B sees R on port 1, whereas R sees B on port 2.
    QCOMPARE(topology->placedItem("R")->m_ShieldPort, 1);
    QCOMPARE(topology->levelOf(topology->placedItem("C2")), 2);
    // The cameras swap depth: C2 on B's port 3 rises from level 3 to 2, and C1, which R sees on a
    // port of its own, sinks from 2 to 3.
    QCOMPARE(topology->levelOf(topology->placedItem("C1")), 3);
    // The view lists the new nodes only: the top node, both switches, both cameras.
    QCOMPARE(topology->view()->m_SwitchItems.size(), 3);
    QCOMPARE(topology->view()->m_EndDeviceItems.size(), 2);
    // A single child shows that the link to the former root went away with it.
    QCOMPARE(topology->topItem()->childItems().size(), 1);
}

QTEST_MAIN(tst_TopologyLayout)
#include "tst_topologylayout.moc"
