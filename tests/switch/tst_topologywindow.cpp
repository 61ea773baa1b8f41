// The topology window and its view: who is asked for a neighbour report, when
// the waiting dialog goes, zoom limits, the path column, the search order,
// the node menu and the path mode of the toolbar.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "switch/ktgraphicsscene.h"
#include "switch/ktgraphicsview.h"
#include "switch/ktmodifyname.h"
#include "switch/ktnettopology.h"
#include "switch/ktrectitem.h"
#include "switch/ktshowpath.h"
#include "switch/ktswitchconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include "support/testtimescale.h"

#include <cmath>
#include <memory>

namespace TopologyWindowTest {

// Builds the reply of a switch that sees one device on the given port. The MAC doubles as the
// device name, so a test can find the node by either. The type goes through double because JSON
// numbers are doubles; 4 << 40 and 7 << 40 lie below 2^53 and survive exactly.
QJsonObject report(int port, const QString &mac, quint64 type)
{
    const QJsonObject device{{"index", port}, {"dev_mac", mac}, {"dev_name", mac}, {"dev_ip", "192.0.2.9"},
                             {"dev_type", double(type)}};
    return QJsonObject{{"htt_status", 200},
                       {"currentIndex", 145},
                       {"data", QJsonObject{{"port_dev", QJsonArray{device}}, {"other_dev", QJsonArray()}}}};
}

// The name is also passed as the node's MAC, and there is no parent item, so the caller owns the
// result. The tests hold it in a unique_ptr.
ktRectItem *node(int kind, const QString &name, const QString &address)
{
    return new ktRectItem(kind, name, address, name, nullptr);
}

} // namespace TopologyWindowTest

// Drives the window and its view without a real switch. Tests hand replies straight to
// OnAnalyseSwitchRes, or let reGetTopology ask sessions whose requests stay open at m_silent.
// reGetTopology does not return while the waiting dialog runs, so whatever has to happen meanwhile
// is queued before the call. Pages are caught by a dialog runner instead of being shown. The
// language table, the core objects and the listening server are set up once in initTestCase and
// shared by all slots.
class tst_TopologyWindow : public QObject
{
    Q_OBJECT

private:
    // A session whose HTTPS interface accepts requests and never answers.
    DeviceIteminfo *session(const QString &mac, bool online, int https)
    {
        auto *device = new DeviceIteminfo(false, this);
        device->Name = mac;
        device->Address = QStringLiteral("127.0.0.1");
        device->m_MacAddr = mac;
        device->ChannelNum = 8;
        device->m_LoginStatus = online ? 1 : 0;
        device->m_IsHttps = https;
        device->m_HttpIp = QStringLiteral("127.0.0.1");
        // The port is known only after initTestCase has made m_silent listen; before that
        // serverPort() gives 0.
        device->m_HttpPort = m_silent.serverPort();
        return device;
    }
    std::unique_ptr<KTNetTopology> window()
    {
        auto topology = std::make_unique<KTNetTopology>();
        // Cancels the refresh that opening a window schedules. Otherwise it could fire during a
        // test that runs the event loop and start a second round of requests.
        topology->refreshTimer()->stop();
        return topology;
    }
    // Text of the latest toast, or an empty string when there is no popup. Since init() shows "-"
    // first, "-" means that the test itself caused no notice.
    QString lastNotice() const
    {
        Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        return popup != nullptr ? popup->textLabel()->text() : QString();
    }

    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Connections are completed by the system's listen queue, but no test reads from them or
    // writes an answer.
    QTcpServer m_silent;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstRefreshHalfASecondAfterOpening();
    void requests_data();
    void requests();
    void unansweredRequestCountsAfterItsTimeOut();
    void waitingDialogHasItsOwnLimit();
    void zoom_data();
    void zoom();
    void pathColumn_data();
    void pathColumn();
    void search_data();
    void search();
    void nodeMenu_data();
    void nodeMenu();
    void pointerOnTheCanvas();
    void menuEntriesOpenTheirPages_data();
    void menuEntriesOpenTheirPages();
    void settingsButtonShowsAndHidesTheLevelPopup();
    void pathModeHidesTheTools();
    void renameShowsAtOnce();
};

void tst_TopologyWindow::initTestCase()
{
    // No port is given, so the system picks a free one and parallel test runs do not collide.
    QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    // The tests compare visible words such as "Maximum reached" and find menu entries by their
    // text, so the English table has to be loaded before any window is built.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // QSignalSpy can record a signal's argument only if its type is registered. The checks on
    // setRootNodeSig and sendShowPath read node pointers back from the spy.
    qRegisterMetaType<ktRectItem *>();
    m_locator = std::make_unique<Model_ServiceLocator>();
    // The toasts, and the road of a session's reply to the application's
    // face operations hub and on to the window.
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Long display times keep a toast from running out before lastNotice() reads it on a slow
    // machine.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_TopologyWindow::init()
{
    // Runs before every data row, so a notice left by the previous row cannot pass for one of the
    // current row.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_TopologyWindow::cleanup()
{
    // Both setters are static and outlive the window a test used them with. cleanup() runs after a
    // failed row as well, so a shortened limit does not reach the next test.
    ktGraphicsView::setRequestTimeout(20);
    ktGraphicsView::setWaitLimit(60000);
}

void tst_TopologyWindow::firstRefreshHalfASecondAfterOpening()
{
    // Built directly, because window() would stop the very timer under test.
    KTNetTopology topology;
    QVERIFY(topology.refreshTimer()->isSingleShot());
    QCOMPARE(topology.refreshTimer()->interval(), 500);
    QVERIFY(topology.refreshTimer()->isActive());
    QSignalSpy cleared(topology.view(), &ktGraphicsView::clearScene);
    // With no devices the refresh clears the scene and has nobody to ask. No waiting dialog opens,
    // so the event loop of the test is not held up.
    topology.view()->setDeviceSource([] { return QList<DeviceIteminfo *>(); });
    QTRY_COMPARE_WITH_TIMEOUT(cleared.count(), 1, TestTimeScale::ms(5000));
}

void tst_TopologyWindow::requests_data()
{
    QTest::addColumn<QList<int>>("https");    // per device in id order; -1 offline
    QTest::addColumn<QStringList>("asked");
    // Devices are named S1, S2, S3 by position. Values 1, 0, 1 make S2 the plain HTTP one, which
    // leaves S1 and S3 to be asked.
    QTest::newRow("two HTTPS switches and a plain HTTP device") << QList<int>{1, 0, 1} << QStringList{"S1", "S3"};
    QTest::newRow("an offline HTTPS device is not asked") << QList<int>{-1, 1} << QStringList{"S2"};
    QTest::newRow("a device without HTTP interface is not asked") << QList<int>{2, 1} << QStringList{"S2"};
    QTest::newRow("no HTTPS device: nothing asked, no dialog") << QList<int>{0, 2, -1} << QStringList();
}

void tst_TopologyWindow::requests()
{
    QFETCH(QList<int>, https);
    QFETCH(QStringList, asked);
    auto topology = window();
    ktGraphicsView *view = topology->view();
    QList<DeviceIteminfo *> devices;
    for (int i = 0; i < https.size(); ++i)
        devices << session(QStringLiteral("S%1").arg(i + 1), https.at(i) >= 0, qMax(0, https.at(i)));
    // The lambda holds its own copy of the list, so the source stays valid whenever the view calls
    // it.
    view->setDeviceSource([devices] { return devices; });

    QStringList pending;
    bool dialogSeen = false;
    QStringList closedAfter;
    // Inside the waiting dialog's run: each asked switch answers in turn.
    QTimer::singleShot(0, this, [&] {
        // This runs from the dialog's event loop, while reGetTopology below is still on the stack.
        dialogSeen = view->waitDialog() != nullptr && view->waitDialog()->isVisible();
        // Pending requests are collected from all devices before the first reply is handed over,
        // so the replies cannot influence what is recorded.
        for (DeviceIteminfo *device : qAsConst(devices)) {
            if (device->m_httpObj->pendingCount() > 0)
                pending << device->Name;
        }
        for (DeviceIteminfo *device : qAsConst(devices)) {
            if (device->m_httpObj->pendingCount() == 0)
                continue;
            topology->OnAnalyseSwitchRes(TopologyWindowTest::report(1, "C-" + device->Name, quint64(4) << 40), device,
                                         0);
            // The bool is formatted as 0 or 1. With S1 and S3 asked the list becomes "S1:0",
            // "S3:1": the dialog stays after the first reply and is gone after the last.
            closedAfter << QStringLiteral("%1:%2").arg(device->Name).arg(view->waitDialog() == nullptr);
        }
    });
    // Returns once the dialog has closed, so the values filled in by the queued lambda can be
    // checked right below.
    view->reGetTopology();
    if (asked.isEmpty()) {
        QCOMPARE(view->requestCount(), 0);
        QVERIFY(view->waitDialog() == nullptr);
        QVERIFY(!topology->topItem()->isVisible());
        // Without a dialog nothing has run the queued lambda yet. It has to run here, both to fill
        // pending and because it refers to local variables that end with this function.
        QCoreApplication::processEvents();
        QVERIFY(pending.isEmpty());
        return;
    }
    QVERIFY(dialogSeen);
    QCOMPARE(pending, asked);
    QCOMPARE(view->requestCount(), asked.size());
    QStringList expectedClosing;
    for (int i = 0; i < asked.size(); ++i)
        expectedClosing << QStringLiteral("%1:%2").arg(asked.at(i)).arg(i == asked.size() - 1);
    QCOMPARE(closedAfter, expectedClosing);
    // The first to answer is the root, and the tree is built at the last reply.
    QCOMPARE(topology->rootItem()->m_Mac, asked.first());
    QVERIFY(topology->placedItem("C-" + asked.first()) != nullptr);
}

void tst_TopologyWindow::unansweredRequestCountsAfterItsTimeOut()
{
    auto topology = window();
    ktGraphicsView *view = topology->view();
    DeviceIteminfo *answering = session("S1", true, 1);
    DeviceIteminfo *silent = session("S2", true, 1);
    view->setDeviceSource([=] { return QList<DeviceIteminfo *>{answering, silent}; });
    // Far longer than the test needs, so the dialog closes because of the second reply and not by
    // its own limit. Should that reply never count, the limit still ends the wait and replyCount()
    // shows the gap.
    ktGraphicsView::setWaitLimit(TestTimeScale::ms(20000));
    QTimer::singleShot(0, this, [&] {
        topology->OnAnalyseSwitchRes(TopologyWindowTest::report(1, "C1", quint64(4) << 40), answering, 0);
        // The silent switch's client finds its request past the time-out
        // and answers it empty, on the session's road to the window.
        silent->m_httpObj->setClock([] { return QDateTime::currentDateTime().addSecs(21); });
        silent->m_httpObj->httpTimeout();
    });
    view->reGetTopology();
    QVERIFY(view->waitDialog() == nullptr);
    // The empty answer counts as a reply and lets the dialog go, but adds no switch: switches()
    // holds S1 alone, and the tree is built from its report.
    QCOMPARE(view->replyCount(), 2);
    QCOMPARE(topology->switches().keys(), QStringList{"S1"});
    QCOMPARE(topology->rootItem()->m_Mac, QStringLiteral("S1"));
    QVERIFY(topology->placedItem("C1") != nullptr);
}

void tst_TopologyWindow::waitingDialogHasItsOwnLimit()
{
    auto topology = window();
    ktGraphicsView *view = topology->view();
    DeviceIteminfo *silent = session("S1", true, 1);
    view->setDeviceSource([=] { return QList<DeviceIteminfo *>{silent}; });
    // The only device never answers, so nothing but this limit can close the dialog in the normal
    // course.
    ktGraphicsView::setWaitLimit(50);
    bool rescued = false;
    QTimer::singleShot(TestTimeScale::ms(20000), this, [&] {
        rescued = view->waitDialog() != nullptr;
        view->stopWaitForDialg();
    });
    view->reGetTopology();
    QVERIFY(!rescued);
    QVERIFY(view->waitDialog() == nullptr);
    // Closing by the limit is not a reply. With no report at hand no root is chosen.
    QCOMPARE(view->replyCount(), 0);
    QVERIFY(topology->rootItem() == nullptr);
}

void tst_TopologyWindow::zoom_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("scaledSteps");
    QTest::addColumn<QString>("notice");
    // Counting starts at 50 and each click moves it by one, so 25 clicks in reach 75 and 7 clicks
    // out reach 43. A click beyond either end changes neither step nor scale and shows a notice.
    // scaledSteps is the exponent of 1.1 that the view's scale must have.
    QTest::newRow("twenty-five steps in reach 75") << 1 << 25 << 75 << 25 << "-";
    QTest::newRow("the twenty-sixth step in") << 1 << 26 << 75 << 25 << "Maximum reached";
    QTest::newRow("six steps out reach 44") << -1 << 6 << 44 << -6 << "-";
    QTest::newRow("seven steps out reach 43") << -1 << 7 << 43 << -7 << "-";
    QTest::newRow("the eighth step out") << -1 << 8 << 43 << -7 << "Minimum reached";
}

void tst_TopologyWindow::zoom()
{
    QFETCH(int, direction);
    QFETCH(int, steps);
    QFETCH(int, zoom);
    QFETCH(int, scaledSteps);
    QFETCH(QString, notice);
    auto topology = window();
    QCOMPARE(topology->zoomStep(), 50);
    QPushButton *button = topology->findChild<QPushButton *>(direction > 0 ? "m_pBtnZoomIn" : "m_pBtnZoomOut");
    QVERIFY(button != nullptr);
    for (int i = 0; i < steps; ++i)
        button->click();
    QCOMPARE(topology->zoomStep(), zoom);
    // The scale is reached by repeated multiplication, so rounding errors add up and an exact
    // comparison with pow() could fail.
    QVERIFY(qFuzzyCompare(topology->view()->transform().m11(), std::pow(1.1, scaledSteps)));
    QCOMPARE(lastNotice(), notice);

    // The wheel takes one step per event whatever its size, and none for 0.
    QWheelEvent none(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(topology.get(), &none);
    QCOMPARE(topology->zoomStep(), zoom);
    // A turn of 720 is six notches of 120, yet counts as one step. It goes against the clicks, so
    // it also works at a limit: from 75 it leads to 74, from 43 to 44.
    QWheelEvent back(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -direction * 720), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(topology.get(), &back);
    QCOMPARE(topology->zoomStep(), zoom - direction);
}

void tst_TopologyWindow::pathColumn_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("column"); // top to bottom: name and scene y
    // Centres lie 230 apart and a node is 120 high, which leaves 110 between two nodes for the
    // connecting line.
    QTest::newRow("camera to the root") << "R" << QStringList{"R 0", "A 230", "C1 460"};
    // B is not above C1 in the tree, so the column climbs past R to the top node. That node has no
    // name, hence the entry " 0" with nothing before the blank.
    QTest::newRow("a switch that is no ancestor: up to the top node")
        << "B" << QStringList{" 0", "R 230", "A 460", "C1 690"};
}

void tst_TopologyWindow::pathColumn()
{
    QFETCH(QString, end);
    QFETCH(QStringList, column);
    auto topology = window();
    const quint64 ipc = quint64(4) << 40;
    const quint64 sw = quint64(7) << 40;
    // Hands over the report of one switch, given as pairs of port and neighbour. Each call creates
    // a session for that switch.
    auto reply = [&](const QString &mac, const QList<QPair<int, QPair<QString, quint64>>> &seen) {
        QJsonArray ports;
        for (const auto &entry : seen)
            ports.append(QJsonObject{{"index", entry.first},
                                     {"dev_mac", entry.second.first},
                                     {"dev_name", entry.second.first},
                                     {"dev_type", double(entry.second.second)}});
        topology->OnAnalyseSwitchRes(QJsonObject{{"htt_status", 200},
                                                 {"data", QJsonObject{{"port_dev", ports}}}},
                                     session(mac, true, 1), 0);
    };
    // R answers first and becomes the root. A sees R on port 1 and C1 on port 2, so C1 hangs below
    // A. B sees everything on port 1, towards R, so nothing hangs below it. The tree is R with A
    // and B, and C1 under A.
    reply("R", {{1, {"A", sw}}, {1, {"C1", ipc}}, {2, {"B", sw}}});
    reply("A", {{1, {"R", sw}}, {1, {"B", sw}}, {2, {"C1", ipc}}});
    reply("B", {{1, {"R", sw}}, {1, {"A", sw}}, {1, {"C1", ipc}}});
    // Builds the tree from the replies collected so far; placedItem() finds nodes only after this.
    topology->ResetGetTop();
    ktRectItem *camera = topology->placedItem("C1");
    ktRectItem *chosen = topology->placedItem(end);
    QVERIFY(camera != nullptr && chosen != nullptr);

    topology->setShowPath(chosen, camera);
    ktGraphicsScene *path = topology->pathScene();
    QCOMPARE(topology->view()->scene(), path);
    QStringList found;
    QList<ktRectItem *> nodes;
    // The scene also holds items that are not nodes. The type check makes the static_cast valid.
    for (QGraphicsItem *item : path->items()) {
        if (item->type() == ktRectItem::Type)
            nodes << static_cast<ktRectItem *>(item);
    }
    // items() returns stacking order, not position, so the nodes are sorted from top to bottom
    // before the comparison.
    std::sort(nodes.begin(), nodes.end(),
              [](ktRectItem *a, ktRectItem *b) { return a->scenePos().y() < b->scenePos().y(); });
    for (ktRectItem *node : qAsConst(nodes)) {
        // The nodes of the path scene carry no MAC, unlike those of the tree, so they are
        // recognised by name.
        QVERIFY(node->m_Mac.isEmpty());
        QCOMPARE(node->scenePos().x(), 0.0);
        // The rectangle is centred on the item's origin, so scenePos() is the middle of the node,
        // and x = 0 puts all nodes in one column.
        QCOMPARE(node->rect(), QRectF(-120, -60, 240, 120));
        found << QStringLiteral("%1 %2").arg(node->m_DeviceName).arg(node->scenePos().y());
    }
    QCOMPARE(found, column);
    // m_TopItem follows the scene on display: the first node of the path here, the top node of the
    // tree again after setRestoreView().
    QVERIFY(topology->view()->m_TopItem == nodes.first());

    topology->setRestoreView();
    QCOMPARE(topology->view()->scene(), topology->scene());
    QVERIFY(topology->view()->m_TopItem == topology->topItem());
}

void tst_TopologyWindow::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("an address as stored") << "192.168.001.010" << "padded";
    QTest::newRow("every \".00\" written \".\"") << "192.168.1.010" << "padded";
    QTest::newRow("every \".0\" written \".\" as well") << "192.168.1.10" << "padded";
    // The node by-name comes earlier in the list and has this text as its name. Addresses of all
    // switches are therefore compared before any name.
    QTest::newRow("an address before an earlier node's name") << "192.0.2.7" << "by-address";
    QTest::newRow("a switch before an end device of the same name") << "twin" << "twin-switch";
    QTest::newRow("an end device's address") << "192.0.2.33" << "camera";
    QTest::newRow("a name whatever its case") << "TWIN" << "twin-switch";
    QTest::newRow("a part of a name") << "WIN" << "twin-switch";
    // The switch cam-uplink contains "cam" and comes first, but the camera is called exactly that.
    // Whole names are tried across both lists before parts of names.
    QTest::newRow("a whole name before a part of an earlier one") << "cam" << "camera";
    QTest::newRow("a part: switches before end devices") << "ca" << "cam-switch";
    QTest::newRow("blanks around the text") << "  sw-4 " << "by-address";
    QTest::newRow("nothing matches") << "192.0.2.77" << "";
}

void tst_TopologyWindow::search()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    // Unlike the helper of the same name above, this one takes a MAC apart from the name, so that
    // the result identifies a node even where two share the name "twin".
    auto node = [](int kind, const QString &mac, const QString &name, const QString &address) {
        return new ktRectItem(kind, name, address, mac, nullptr);
    };
    const QList<ktRectItem *> switches{node(0, "", "", ""), node(1, "padded", "sw-1", "192.168.001.010"),
                                       node(1, "by-name", "192.0.2.7", "192.0.2.2"),
                                       node(1, "twin-switch", "twin", "192.0.2.1"),
                                       node(1, "by-address", "sw-4", "192.0.2.7"),
                                       node(1, "cam-switch", "cam-uplink", "192.0.2.5")};
    const QList<ktRectItem *> cameras{node(4, "twin-camera", "twin", "192.0.2.3"),
                                      node(4, "camera", "cam", "192.0.2.33")};
    ktRectItem *match = findTopologyNode(text, switches, cameras);
    QCOMPARE(match != nullptr ? match->m_Mac : QString(), found);
    // The nodes were never put into a scene, so the test deletes them itself.
    qDeleteAll(switches);
    qDeleteAll(cameras);
}

void tst_TopologyWindow::nodeMenu_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("entries");
    const QStringList switchEntries{"Device status", "Event handling", "Remote configuration", "Modify Name",
                                    "Set as root node"};
    // Status 0 is online, 1 alarmed and 2 offline. Only the last takes the menu away from a
    // switch; an alarm leaves all five entries.
    QTest::newRow("online switch") << 1 << 0 << switchEntries;
    QTest::newRow("alarmed switch") << 1 << 1 << switchEntries;
    QTest::newRow("offline switch: no menu") << 1 << 2 << QStringList();
    QTest::newRow("unknown node: its device list") << 6 << 0 << QStringList{"Display device list"};
    QTest::newRow("camera: no menu") << 4 << 0 << QStringList();
    QTest::newRow("top node: no menu") << 0 << 0 << QStringList();
}

void tst_TopologyWindow::nodeMenu()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QStringList, entries);
    ktGraphicsView view;
    std::unique_ptr<ktRectItem> item(TopologyWindowTest::node(kind, "n", "192.0.2.5"));
    item->m_Status = status;
    // The return value tells whether a menu was opened. The call comes back while the menu is
    // still showing, so its entries can be read afterwards.
    QCOMPARE(view.openNodeMenu(item.get(), QPoint(100, 100)), !entries.isEmpty());
    if (entries.isEmpty()) {
        QVERIFY(!view.contextMenu()->isVisible());
        return;
    }
    QStringList shown;
    // Hidden actions are left out, since the menu may hold entries meant for another kind of node.
    for (QAction *action : view.contextMenu()->actions()) {
        if (action->isVisible())
            shown << action->text();
    }
    QCOMPARE(shown, entries);
    QVERIFY(view.menuItem() == item.get());
    // An open popup menu grabs mouse and keyboard, so it is closed before the test ends.
    view.contextMenu()->hide();
}

// A right click on a node opens its menu, on an offline switch none; a drag
// moves the graph by the pointer's pixels whatever the zoom; the view does not
// take the wheel.
void tst_TopologyWindow::pointerOnTheCanvas()
{
    auto topology = window();
    topology->resize(800, 600);
    topology->show();
    QVERIFY(QTest::qWaitForWindowExposed(topology.get()));
    ktGraphicsView *view = topology->view();
    auto *device = session("S1", true, 1);
    topology->OnAnalyseSwitchRes(TopologyWindowTest::report(1, "C1", quint64(4) << 40), device, 0);
    topology->ResetGetTop();
    ktRectItem *root = topology->rootItem();
    // Brings the root into the visible part of the canvas; a click at its mapped position would
    // otherwise miss the viewport.
    view->centerOn(root);
    QWidget *canvas = view->viewport();
    const QPoint onRoot = view->mapFromScene(root->scenePos());
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, onRoot);
    QVERIFY(view->contextMenu()->isVisible());
    QVERIFY(view->menuItem() == root);
    view->contextMenu()->hide();
    // Status 2 marks the node offline. The same click at the same place now must not open a menu.
    root->m_Status = 2;
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, onRoot);
    QVERIFY(!view->contextMenu()->isVisible());

    // At double scale a pointer move of 30 pixels covers 15 scene units. The position below must
    // nevertheless change by 30, so this scale tells the two rules apart.
    view->scale(2, 2);
    const QPointF before = topology->topItem()->pos();
    const QPoint start(20, 20);
    // QTest moves the cursor rather than send a move event to a widget.
    auto move = [canvas](const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    // Two moves to offsets (10, 5) and (30, 15) must add up to (30, 15). Adding each offset from
    // the start instead of the difference to the last point would give (40, 20).
    move(start + QPoint(10, 5), Qt::LeftButton);
    move(start + QPoint(30, 15), Qt::LeftButton);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 15));
    QCOMPARE(topology->topItem()->pos() - before, QPointF(30, 15));
    // After the release a move without a button must not drag any further.
    move(start + QPoint(60, 60), Qt::NoButton);
    QCOMPARE(topology->topItem()->pos() - before, QPointF(30, 15));

    // The view leaves the wheel to the window.
    QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    // An accepted event would stop here and not go on to the window, which does the zooming. The
    // unchanged scale below shows that the view did not zoom by itself either.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(view->transform().m11(), 2.0);
}

void tst_TopologyWindow::menuEntriesOpenTheirPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("page");
    // Titled in words, never by a page's class or object name.
    QTest::newRow("device status") << 1 << "Device status" << "Device status" << "KTDeviceStatusPage";
    QTest::newRow("events") << 1 << "Event handling" << "Event handling" << "ktEventHandling";
    QTest::newRow("remote configuration") << 1 << "Remote configuration" << "Remote configuration" << "ktRemoteSwitchSetting";
    QTest::newRow("rename") << 1 << "Modify Name" << "Modify Name" << "ktModifyName";
    // The empty title marks the entry that opens no page; the test then expects one setRootNodeSig
    // instead.
    QTest::newRow("new root: no page") << 1 << "Set as root node" << "" << "";
    QTest::newRow("device list of an unknown node") << 6 << "Display device list" << "Display device list"
                                                    << "ktUnknownDevList";
}

void tst_TopologyWindow::menuEntriesOpenTheirPages()
{
    QFETCH(int, kind);
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, page);
    ktGraphicsView view;
    DeviceIteminfo *device = session("S1", true, 1);
    std::unique_ptr<ktRectItem> item(TopologyWindowTest::node(kind, "S1", "192.0.2.1"));
    // Only the switch gets a session; the unknown node has none and must still open its device
    // list.
    if (kind == 1)
        item->setDevice(device);
    QStringList opened;
    // Takes the place of running the dialog, so no modal loop blocks the test. It records title
    // and class as "Device status|KTDeviceStatusPage" and returns -1, which is the answer for a
    // cancelled dialog.
    view.setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        opened << dialogTitle + "|" + content->metaObject()->className();
        return -1;
    });
    QSignalSpy roots(&view, &ktGraphicsView::setRootNodeSig);
    QVERIFY(view.openNodeMenu(item.get(), QPoint(10, 10)));
    QAction *action = nullptr;
    for (QAction *candidate : view.contextMenu()->actions()) {
        if (candidate->text() == entry)
            action = candidate;
    }
    QVERIFY(action != nullptr && action->isVisible());
    action->trigger();
    view.contextMenu()->hide();
    QCOMPARE(opened, title.isEmpty() ? QStringList() : QStringList{title + "|" + page});
    // Setting a root must emit the signal exactly once, and an entry that opens a page must not
    // emit it at all.
    QCOMPARE(roots.count(), title.isEmpty() ? 1 : 0);
    if (!roots.isEmpty())
        QVERIFY(roots.at(0).at(0).value<ktRectItem *>() == item.get());
}

void tst_TopologyWindow::settingsButtonShowsAndHidesTheLevelPopup()
{
    auto topology = window();
    topology->show();
    QVERIFY(QTest::qWaitForWindowExposed(topology.get()));
    ktGraphicsView *view = topology->view();
    QWidget *popup = view->levelPopup();
    QPushButton *settings = topology->findChild<QPushButton *>("m_pBtnConfig");
    QVERIFY(popup != nullptr && settings != nullptr);
    QVERIFY(!popup->isVisible());
    // Each call flips the popup: the first shows it, the second hides it.
    view->setConfig();
    QVERIFY(popup->isVisible());
    view->setConfig();
    QVERIFY(!popup->isVisible());
    // A confirmed level reaches the window through the view.
    QSignalSpy levels(view, &ktGraphicsView::updataLevelNum);
    // The slot is called by name through the meta-object, which needs no access to the popup's
    // class. invokeMethod returns false when no such slot exists, so a renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(popup, "OnOKClicked"));
    QCOMPARE(levels.count(), 1);
}

void tst_TopologyWindow::pathModeHidesTheTools()
{
    ktGraphicsView view;
    // isVisible() is true only if all parents are visible too, so without this shown() would
    // always return an empty list.
    view.show();
    std::unique_ptr<ktRectItem> root(TopologyWindowTest::node(1, "R", "192.0.2.1"));
    std::unique_ptr<ktRectItem> camera(TopologyWindowTest::node(4, "C", "192.0.2.2"));
    view.m_SwitchItems << root.get();
    view.m_EndDeviceItems << camera.get();
    QStringList titles;
    int answer = -1;
    // Plays the user. With answer 1 it picks both ends of the path on the page before confirming;
    // with -1 it leaves the page as it is. The answer is captured by reference, so assigning it
    // below changes what the next dialog returns.
    view.setDialogRunner([&](QWidget *content, const QString &title) {
        titles << title;
        auto *page = qobject_cast<ktShowPath *>(content);
        if (page != nullptr && answer == 1) {
            page->m_SwitchItem = root.get();
            page->m_IpcItem = camera.get();
        }
        return answer;
    });
    QSignalSpy paths(&view, &ktGraphicsView::sendShowPath);
    QSignalSpy restores(&view, &ktGraphicsView::sendRestoreView);
    // Names of the visible controls in the fixed order of this list, so whole lists can be
    // compared. A control that is not found is treated like a hidden one.
    auto shown = [&view] {
        QStringList names;
        for (const char *name : {"m_pBtnConfig", "m_pBtnExport", "m_pBtnShowPath", "m_pBtnRefresh", "m_pBtnZoomIn",
                                 "m_pBtnZoomOut", "m_pLinePosi", "m_pLabShowPath", "m_pBtnClosePath"}) {
            QWidget *control = view.findChild<QWidget *>(name);
            if (control != nullptr && control->isVisible())
                names << name;
        }
        return names;
    };
    const QStringList normal{"m_pBtnConfig", "m_pBtnExport", "m_pBtnShowPath", "m_pBtnRefresh",
                             "m_pBtnZoomIn", "m_pBtnZoomOut", "m_pLinePosi"};
    QCOMPARE(shown(), normal);

    // The dialog is cancelled: no path is sent and the toolbar keeps its tools.
    view.findChild<QPushButton *>("m_pBtnShowPath")->click();
    QCOMPARE(paths.count(), 0);
    QCOMPARE(shown(), normal);

    answer = 1;
    view.findChild<QPushButton *>("m_pBtnShowPath")->click();
    QCOMPARE(titles, (QStringList{"Show path", "Show path"}));
    QCOMPARE(paths.count(), 1);
    QVERIFY(paths.at(0).at(0).value<ktRectItem *>() == root.get());
    QVERIFY(paths.at(0).at(1).value<ktRectItem *>() == camera.get());
    // Only the label and the close button remain. No other tool can be used until the path is
    // closed, which emits sendRestoreView and brings the tools back.
    QCOMPARE(shown(), (QStringList{"m_pLabShowPath", "m_pBtnClosePath"}));

    view.findChild<QAbstractButton *>("m_pBtnClosePath")->click();
    QCOMPARE(restores.count(), 1);
    QCOMPARE(shown(), normal);

    answer = -1;
    view.findChild<QAbstractButton *>("m_pBtnExport")->click();
    QCOMPARE(titles.last(), QStringLiteral("Export image"));
}

void tst_TopologyWindow::renameShowsAtOnce()
{
    ktGraphicsView view;
    DeviceIteminfo *device = session("S1", true, 1);
    std::unique_ptr<ktRectItem> item(TopologyWindowTest::node(1, "S1", "192.0.2.1"));
    item->setDevice(device);
    // Opening the menu makes the item the current node, on which ShowModifyNamePage works. Hiding
    // the menu afterwards does not forget it.
    QVERIFY(view.openNodeMenu(item.get(), QPoint(50, 50)));
    view.contextMenu()->hide();
    QString offered;
    int answer = -1;
    view.setDialogRunner([&](QWidget *content, const QString &title) {
        auto *page = qobject_cast<ktModifyName *>(content);
        if (page == nullptr || title != "Modify Name")
            return 0;
        offered = page->name();
        // The new name is typed in on both runs. On the first the answer is -1, so it must stay on
        // the page and not reach the node.
        page->setName(QStringLiteral("Core switch"));
        return answer;
    });
    view.ShowModifyNamePage();
    QCOMPARE(offered, QStringLiteral("S1"));
    QCOMPARE(item->m_DeviceName, QStringLiteral("S1"));
    answer = 1;
    view.ShowModifyNamePage();
    // Confirming changes the node and its session together, without waiting for another report
    // from the switch.
    QCOMPARE(item->m_DeviceName, QStringLiteral("Core switch"));
    QCOMPARE(device->Name, QStringLiteral("Core switch"));
}

// Creates a QApplication, which widgets need; the guiless variant would not do here.
QTEST_MAIN(tst_TopologyWindow)
#include "tst_topologywindow.moc"
