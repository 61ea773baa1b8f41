// The topology's nodes and links: status colours, the geometry of a node's
// parts, the pictures and captions by kind, the expand button, elided texts
// with their tooltip, the details page on a double click, and link curves.
#include "comm/deviceiteminfo.h"
#include "core/skinresource.h"
#include "switch/ktdevicedetails.h"
#include "switch/ktlineitem.h"
#include "switch/ktrectitem.h"
#include "widgets/dialogs/dialog_base.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QToolTip>
#include <QtTest>

#include <memory>

// What a double click opened: the modal dialog's title and details page,
// seen from inside its run, which is then ended.
struct DevicedetailsRun
{
    // The defaults of the fields below are the opposite of what an opened page must show, so a
    // field the watcher never filled in fails its check instead of passing by chance.
    int opened = 0;
    QString title;
    bool applicationModal = false;
    bool hadParent = true;
    bool baseInfoShown = false; // only the standalone page shows it
};

namespace RectItemTest {

// The scene area around a standard node at the origin, drawn on transparent.
QImage render(QGraphicsScene &scene, const QRectF &area = QRectF(-150, -100, 300, 200))
{
    // One pixel per scene unit: the default area of 300 by 200 gives an image of 300 by 200
    // pixels, which lets pixelAt find a scene point by subtraction alone.
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it to transparent lets a test tell "nothing
    // drawn here" by an alpha of 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Target and source have the same size, so the scene is drawn unscaled and only shifted: the
    // area's top left corner lands on pixel (0, 0).
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    return image;
}

QColor pixelAt(const QImage &image, const QPointF &scenePoint, const QRectF &area = QRectF(-150, -100, 300, 200))
{
    // With the default area, scene point (-120, 0) becomes pixel (30, 100). The caller must pass
    // the same area that render was given, or the pixel read belongs to another place.
    const QPointF at = scenePoint - area.topLeft();
    return image.pixelColor(int(at.x()), int(at.y()));
}

// A node with one link and one child node below per x offset.
struct Branches
{
    // None of these pointers own their items. The root is handed to the scene, and the links and
    // children hang below it, so the struct must not be used once the scene is gone.
    ktRectItem *parent;
    QList<ktLineItem *> links;
    QList<ktRectItem *> children;
};

Branches addBranches(QGraphicsScene &scene, const QList<int> &offsets)
{
    // Only the root is added to the scene explicitly. Each child is parented to its link, not to
    // the root, so hiding a link takes the child below it along.
    Branches tree{new ktRectItem(TopologySwitch, QStringLiteral("root"), QStringLiteral("10.0.0.1"),
                                 QStringLiteral("aa-00")),
                  {},
                  {}};
    scene.addItem(tree.parent);
    for (int x : offsets) {
        auto *link = new ktLineItem(QPoint(0, 60), QPoint(x, 240), tree.parent);
        auto *child = new ktRectItem(TopologyIpc, QStringLiteral("cam"), QStringLiteral("10.0.0.9"),
                                     QStringLiteral("bb-00"));
        child->setParentItem(link);
        child->setPos(x, 300);
        // The node is told of each child by hand, separately from the parenting. The leaf in
        // expandButton, for which this call is never made, keeps its button picture through a
        // toggle.
        tree.parent->addChild();
        tree.links << link;
        tree.children << child;
    }
    return tree;
}

} // namespace RectItemTest

// Qt Test runs the private slots as tests in the order declared, and a slot ending in _data fills
// the table for the test of the same name. A renamed test needs its _data slot renamed with it, or
// it runs without rows.
class tst_ktRectItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void statusColours_data();
    void statusColours();
    void followsItsSession();
    void geometry_data();
    void geometry();
    void pictures_data();
    void pictures();
    void connectorDotOnlyBelowAParent();
    void links_data();
    void links();
    void expandButton_data();
    void expandButton();
    void deeperBranchKeepsItsState();
    void pressOnTheExpandButton();
    void elidedTextsAndTooltip_data();
    void elidedTextsAndTooltip();
    void doubleClick_data();
    void doubleClick();
    void deletedDeviceIsForgotten();
};

void tst_ktRectItem::init()
{
    // init runs before every test row. The tooltip is shared by the whole application, so one left
    // over from an earlier row could otherwise be taken for the result of the next.
    QToolTip::hideText();
}

void tst_ktRectItem::statusColours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QColor>("colour");
    // The -1 is never passed to the node: the test skips setCurStatus for it, so this row checks
    // the colour given at construction, which differs from the online blue.
    QTest::newRow("new node, no status yet") << -1 << QColor(110, 149, 250);
    QTest::newRow("online") << 0 << QColor(25, 123, 244);
    QTest::newRow("alarm") << 1 << QColor(255, 0, 0);
    QTest::newRow("offline") << 2 << QColor(102, 102, 102);
    QTest::newRow("any other status: grey") << 5 << QColor(102, 102, 102);
}

void tst_ktRectItem::statusColours()
{
    QFETCH(int, status);
    QFETCH(QColor, colour);
    QGraphicsScene scene;
    auto *node = new ktRectItem(TopologySwitch, QStringLiteral("sw"), QStringLiteral("10.0.0.2"),
                                QStringLiteral("aa-01"));
    scene.addItem(node);
    if (status >= 0)
        node->setCurStatus(status);
    QCOMPARE(node->color(), colour);
    // The outline's left edge, halfway down, is drawn in the status colour.
    const QImage image = RectItemTest::render(scene);
    // The standard box is 240 wide and centred on the origin, so its left edge is at x = -120,
    // which is pixel (30, 100) of the image.
    QCOMPARE(RectItemTest::pixelAt(image, QPointF(-120, 0)), colour);

    // Seen from far away (a whole large network in one picture) the node is
    // a block of its status colour: its texts would be under a pixel high.
    QImage farOut(QSize(60, 40), QImage::Format_ARGB32_Premultiplied);
    farOut.fill(Qt::transparent);
    QPainter painter(&farOut);
    scene.render(&painter, QRectF(0, 0, 60, 40), QRectF(-600, -400, 1200, 800));
    painter.end();
    QCOMPARE(farOut.pixelColor(30, 20), colour);
}

void tst_ktRectItem::followsItsSession()
{
    // Declared before the session, this node is destroyed after it, so the end of the test also
    // runs the case of a session going away under a living node.
    ktRectItem node(TopologySwitch, QStringLiteral("sw"), QStringLiteral("10.0.0.2"), QStringLiteral("aa-01"));
    node.setDevice(nullptr);
    QCOMPARE(node.device(), nullptr);

    auto device = std::make_unique<DeviceIteminfo>(false, nullptr);
    node.setDevice(device.get());
    QCOMPARE(node.device(), device.get());
    // The status is compared straight after the emit with no event loop in between, so the node
    // has to take it in synchronously. Alarm comes last because the colour check below expects
    // red.
    for (int status : {2, 0, 1}) {
        emit device->sendSwitchStatus(status);
        QCOMPARE(node.m_Status, status);
    }
    QCOMPARE(node.color(), QColor(255, 0, 0));

    // A session that outlives its node talks to nobody.
    auto *gone = new ktRectItem(TopologySwitch, QString(), QString(), QString());
    // Two nodes now listen to the same session. Deleting one must end its own connection and leave
    // the other's in place.
    gone->setDevice(device.get());
    delete gone;
    emit device->sendSwitchStatus(2);
    // The surviving node stood at 1 before the emit, so reading 2 proves that the signal was
    // really delivered and not merely survived.
    QCOMPARE(node.m_Status, 2);
}

void tst_ktRectItem::geometry_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("dot");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QRectF>("name");
    QTest::addColumn<QRectF>("address");
    QTest::addColumn<QRectF>("expand");
    // The dot is 20 by 20, centred on the middle of the top edge: y = -60 - 10 = -70. The expand
    // button sits the same way on the bottom edge: y = 60 - 10 = 50. The picture starts a tenth of
    // the width in (-120 + 24 = -96) and a quarter of the height down (-60 + 30 = -30), and is a
    // quarter as wide and half as high as the box. The name and address run from the centre to the
    // right edge.
    QTest::newRow("standard node") << QRectF(-120, -60, 240, 120) << QRectF(-10, -70, 20, 20)
                                   << QRectF(-96, -30, 60, 60) << QPointF(0, -25) << QRectF(0, -8, 120, 16)
                                   << QRectF(0, 25, 120, 16) << QRectF(-10, 50, 20, 20);
    // A box that is not centred on the origin shows that the parts follow the rectangle's own
    // corner. The picture's top is 70 / 4 = 17.5, cut to 17.
    QTest::newRow("small node from the origin") << QRectF(0, 0, 100, 70) << QRectF(40, -10, 20, 20)
                                                << QRectF(10, 17, 25, 35) << QPointF(50, 20)
                                                << QRectF(50, 30, 50, 16) << QRectF(50, 50, 50, 16)
                                                << QRectF(40, 60, 20, 20);
    // The picture's left is -121 + 24.1 = -96.9 and must become -96; rounding down would give -97.
    // Its top, -61 + 30.25 = -30.75, becomes -30 in the same way, and the centre at -0.5 becomes
    // 0.
    QTest::newRow("fractions truncate toward zero")
        << QRectF(-121, -61, 241, 121) << QRectF(-10, -71, 20, 20) << QRectF(-96, -30, 60, 60) << QPointF(0, -26)
        << QRectF(0, -9, 120, 16) << QRectF(0, 25, 120, 16) << QRectF(-10, 50, 20, 20);
}

void tst_ktRectItem::geometry()
{
    QFETCH(QRectF, rect);
    QGraphicsScene scene;
    auto *node = new ktRectItem(TopologySwitch, QStringLiteral("sw"), QStringLiteral("10.0.0.2"),
                                QStringLiteral("aa-01"));
    scene.addItem(node);
    // Checked before setRect, this is the size a node gets from its constructor. The other tests
    // rely on it for their pixel and mouse positions.
    QCOMPARE(node->rect(), QRectF(-120, -60, 240, 120));
    node->setRect(rect);
    QCOMPARE(node->rect(), rect);
    // The connector dot and the expand button reach beyond the box, which
    // alone is the node's area.
    QCOMPARE(node->boundingRect(), rect);
    QCOMPARE(scene.itemsBoundingRect(), rect);
    QTEST(node->dotRect(), "dot");
    QTEST(node->pictureRect(), "picture");
    QTEST(node->labelAnchor(), "anchor");
    QTEST(node->nameRect(), "name");
    QTEST(node->addressRect(), "address");
    QTEST(node->expandRect(), "expand");
}

void tst_ktRectItem::pictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("label");
    // The status picks the suffix of the picture (none for 0, Alarm for 1, Offline for 2) and,
    // separately, the dot: b for 0, r for 1, g for the rest.
    QTest::newRow("network node") << 0 << 0 << "Switch/NetworkNode" << "Switch/b" << "Network node";
    QTest::newRow("network node, alarm") << 0 << 1 << "Switch/NetworkNodeAlarm" << "Switch/r" << "Network node";
    QTest::newRow("network node, offline")
        << 0 << 2 << "Switch/NetworkNodeOffline" << "Switch/g" << "Network node";
    QTest::newRow("switch") << 1 << 0 << "Switch/Switchdevice" << "Switch/b" << "Switch device";
    QTest::newRow("switch, alarm") << 1 << 1 << "Switch/SwitchdeviceAlarm" << "Switch/r" << "Switch device";
    QTest::newRow("switch, offline") << 1 << 2 << "Switch/SwitchdeviceOffline" << "Switch/g" << "Switch device";
    QTest::newRow("NVR, offline") << 2 << 2 << "Switch/NormaldeviceOffline" << "Switch/g" << "NVR";
    QTest::newRow("DVR") << 3 << 0 << "Switch/Normaldevice" << "Switch/b" << "DVR";
    QTest::newRow("camera, alarm") << 4 << 1 << "Switch/MetachannelAlarm" << "Switch/r" << "IPC";
    QTest::newRow("camera, offline") << 4 << 2 << "Switch/MetachannelOffline" << "Switch/g" << "IPC";
    // The two rules part for a status outside 0 to 2: the picture falls back to the plain one
    // without a suffix, while the dot turns to g as if offline.
    QTest::newRow("unknown node, status 5: plain picture")
        << 6 << 5 << "Switch/Normaldevice" << "Switch/g" << "Unknown";
    QTest::newRow("other device, alarm") << 7 << 1 << "Switch/NormaldeviceAlarm" << "Switch/r" << "Other";
    // Kind 5 has an empty picture name but still a dot, and its caption is the same as for kind 0.
    QTest::newRow("kind 5: no picture") << 5 << 0 << "" << "Switch/b" << "Network node";
}

void tst_ktRectItem::pictures()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, picture);
    // The node is in no scene here: the names and the caption depend on kind and status alone,
    // without a paint.
    ktRectItem node(kind, QStringLiteral("n"), QStringLiteral("10.0.0.3"), QStringLiteral("aa-02"));
    node.setCurStatus(status);
    QTEST(node.kindPictureName(), "picture");
    QTEST(node.dotPictureName(), "dot");
    QTEST(node.kindLabel(), "label");
    if (!picture.isEmpty())
        QVERIFY2(!QImage(skinImagePath(picture)).isNull(), qPrintable(skinImagePath(picture)));
    // A QImage is null when its file can't be loaded, so this catches a name that has no matching
    // file in the skin. The dot is checked in every row, even where the kind has no picture.
    QVERIFY(!QImage(skinSvgPath(node.dotPictureName())).isNull());
}

void tst_ktRectItem::connectorDotOnlyBelowAParent()
{
    // Inside the dot's ring, above the box: white with a dot, empty without.
    const QPointF insideRing(0, -66);
    QGraphicsScene scene;
    // This node has no parent item, and that is what decides about the dot; its kind differs from
    // the child's below but both have the same size and position.
    auto *top = new ktRectItem(TopologyNetworkNode, QStringLiteral("net"), QString(), QString());
    scene.addItem(top);
    QCOMPARE(RectItemTest::pixelAt(RectItemTest::render(scene), insideRing).alpha(), 0);

    QGraphicsScene linked;
    // The link is kept at x = 300, outside the rendered range of -150 to 150, so its curve can't
    // colour the pixel under test. The child stays at the origin because it is never moved.
    auto *link = new ktLineItem(QPoint(300, -300), QPoint(300, -200));
    linked.addItem(link);
    auto *child = new ktRectItem(TopologySwitch, QStringLiteral("sw"), QString(), QString());
    child->setParentItem(link);
    QCOMPARE(RectItemTest::pixelAt(RectItemTest::render(linked), insideRing), QColor(Qt::white));
}

void tst_ktRectItem::links_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("control1");
    QTest::addColumn<QPointF>("control2");
    // The end points share x = 0, so the plain bounds would have no width and Qt would have no
    // area to repaint. The rectangle is therefore 10 wide, from -5 to 5.
    QTest::newRow("straight down: 10 wide around x") << QPoint(0, 70) << QPoint(0, 230) << QRectF(-5, 70, 10, 160)
                                                     << QPointF(0, 150) << QPointF(0, 150);
    // Both control points lie at half height, (70 + 230) / 2 = 150, one on the start's x and one
    // on the end's. The curve thus leaves and arrives vertically. The rectangle starts at the
    // smaller x, -340, and keeps a positive width.
    QTest::newRow("down to the left") << QPoint(0, 70) << QPoint(-340, 230) << QRectF(-340, 70, 340, 160)
                                      << QPointF(0, 150) << QPointF(-340, 150);
    QTest::newRow("down to the right") << QPoint(0, 70) << QPoint(340, 230) << QRectF(0, 70, 340, 160)
                                       << QPointF(0, 150) << QPointF(340, 150);
    // Half of -71 is -35.5, which becomes -35 and not -36.
    QTest::newRow("odd middle truncates toward zero") << QPoint(0, -71) << QPoint(10, 0) << QRectF(0, -71, 10, 71)
                                                      << QPointF(0, -35) << QPointF(10, -35);
}

void tst_ktRectItem::links()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QRectF, rect);
    QGraphicsScene scene;
    // Built with other points on purpose: all checks below then depend on setLine replacing both
    // ends and the bounds the scene works with.
    auto *link = new ktLineItem(QPoint(1, 2), QPoint(3, 4));
    scene.addItem(link);
    link->setLine(start, end);
    // This is QGraphicsItem::UserType (65536) plus 2. Code that tells links from other items by
    // type() depends on the value staying the same and unique among the item classes.
    QCOMPARE(link->type(), 65538);
    QCOMPARE(link->linkRect(), rect);
    QCOMPARE(link->boundingRect(), rect);
    QCOMPARE(scene.itemsBoundingRect(), rect);
    QCOMPARE(link->endPoint(), end);
    const QPainterPath path = link->linkPath();
    // A path of one move and one cubic curve has four elements: the start, two control points and
    // the end.
    QCOMPARE(path.elementCount(), 4);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(start));
    QTEST(QPointF(path.elementAt(1)), "control1");
    QTEST(QPointF(path.elementAt(2)), "control2");
    QCOMPARE(QPointF(path.elementAt(3)), QPointF(end));

    // The curve is drawn in the online blue: it runs into its end almost
    // upright, so the pixel above the end is nearly covered.
    const QRectF area = rect.adjusted(-10, -10, 10, 10);
    const QImage image = RectItemTest::render(scene, area);
    const QColor drawn = RectItemTest::pixelAt(image, QPointF(end) + QPointF(0, -1), area);
    // QColor::rgb() leaves out the alpha, so the hue is compared exactly while the coverage of
    // this edge pixel is judged on its own in the next check.
    QCOMPARE(drawn.rgb(), QColor(25, 123, 244).rgb());
    QVERIFY2(drawn.alpha() > 200, qPrintable(QString::number(drawn.alpha())));
}

void tst_ktRectItem::expandButton_data()
{
    // Steps: t toggle, c collapse and e expand by level, a digit a status.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("picture");
    // The letter in the picture's name follows the status as for the dot (b, r, g). The sign tells
    // what a press would do: minus while the branches are shown, plus while they are collapsed.
    QTest::newRow("as built") << "" << true << "Switch/b-";
    QTest::newRow("toggle hides both branches") << "t" << false << "Switch/b+";
    QTest::newRow("toggle again shows both") << "tt" << true << "Switch/b-";
    // Together with the next row this shows that status and collapsed state are kept apart: either
    // order of the two steps ends at r+.
    QTest::newRow("alarm while collapsed") << "t1" << false << "Switch/r+";
    QTest::newRow("collapsed while in alarm") << "1t" << false << "Switch/r+";
    QTest::newRow("offline, shown") << "2" << true << "Switch/g-";
    QTest::newRow("status 5 counts as offline") << "5t" << false << "Switch/g+";
    QTest::newRow("collapse by level") << "c" << false << "Switch/b+";
    QTest::newRow("expand by level after a toggle") << "te" << true << "Switch/b-";
    QTest::newRow("collapse twice stays collapsed") << "cc" << false << "Switch/b+";
    // Traced: 0 sets online, c collapses, t then flips collapsed to shown. The toggle has to start
    // from the state that the level call left behind, not from a state of its own.
    QTest::newRow("toggle after collapse shows") << "0ct" << true << "Switch/b-";
}

void tst_ktRectItem::expandButton()
{
    QFETCH(QString, steps);
    QFETCH(bool, shown);
    QFETCH(QString, picture);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    // Two branches, so that a toggle reaching only the first link would be noticed.
    const RectItemTest::Branches tree = RectItemTest::addBranches(scene, {-200, 200});
    for (QChar step : steps) {
        if (step == QLatin1Char('t'))
            tree.parent->toggleChildren();
        else if (step == QLatin1Char('c'))
            tree.parent->setChildrenExpanded(false);
        else if (step == QLatin1Char('e'))
            tree.parent->setChildrenExpanded(true);
        else
            tree.parent->setCurStatus(step.digitValue());
    }
    // A child is hidden through its link: in Qt an item is visible only if its ancestors are. That
    // is why links and children must agree in every row.
    for (ktLineItem *link : tree.links)
        QCOMPARE(link->isVisible(), shown);
    for (ktRectItem *child : tree.children)
        QCOMPARE(child->isVisible(), shown);
    QCOMPARE(tree.parent->expandImageName(), picture);
    // The forced repaint leaves the zoom as it was.
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1.0));

    // A node without children keeps its picture whatever happens.
    ktRectItem *leaf = tree.children.constFirst();
    // With children an alarm would give r-, as the status rows above show for the parent; the leaf
    // has none and stays at b-.
    leaf->setCurStatus(1);
    leaf->toggleChildren();
    QCOMPARE(leaf->expandImageName(), QStringLiteral("Switch/b-"));
}

void tst_ktRectItem::deeperBranchKeepsItsState()
{
    QGraphicsScene scene;
    const RectItemTest::Branches tree = RectItemTest::addBranches(scene, {0});
    ktRectItem *middle = tree.children.constFirst();
    // This builds a third level: root, link, middle, deepLink, deep. The middle node is both a
    // child and a parent, so it has a collapsed state of its own and a visibility that depends on
    // the root.
    auto *deepLink = new ktLineItem(QPoint(0, 60), QPoint(0, 240), middle);
    auto *deep = new ktRectItem(TopologyIpc, QStringLiteral("deep"), QString(), QString());
    deep->setParentItem(deepLink);
    middle->addChild();

    // Inner branch first, then the outer one. When Qt shows an item again, descendants that were
    // hidden explicitly stay hidden, so reopening the root brings back middle but not deep.
    middle->toggleChildren();
    tree.parent->toggleChildren();
    QVERIFY(!middle->isVisible());
    tree.parent->toggleChildren();
    QVERIFY(middle->isVisible());
    QVERIFY(!deep->isVisible());
    QCOMPARE(middle->expandImageName(), QStringLiteral("Switch/b+"));

    // A status change below a collapsed parent reads the node's own state.
    tree.parent->toggleChildren();
    // Middle is now expanded again, yet its link still reports invisible because the root is
    // collapsed. Taking the sign from isVisible() would give r+; the node's own state gives the
    // expected r-.
    middle->toggleChildren();
    middle->setCurStatus(1);
    QCOMPARE(middle->expandImageName(), QStringLiteral("Switch/r-"));
}

void tst_ktRectItem::pressOnTheExpandButton()
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    // At scale 1 the nodes span about 1040 by 420 units, from x = -320 to 720. The window holds
    // them all, so every mapped press falls inside the viewport.
    view.resize(1400, 900);
    const RectItemTest::Branches tree = RectItemTest::addBranches(scene, {-200, 200});
    auto *lonely = new ktRectItem(TopologyIpc, QStringLiteral("cam"), QString(), QString());
    lonely->setPos(600, 0);
    scene.addItem(lonely);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The button's place is known from the first paint.
    RectItemTest::render(scene, scene.itemsBoundingRect());

    // Positions are given in the node's own coordinates and mapped through the scene to the
    // viewport, so the same point works for the root at the origin and for the node at x = 600.
    const auto press = [&](ktRectItem *node, QPointF at) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(node->mapToScene(at)));
    };
    // The middle of the box is outside the button, so this press must change nothing.
    press(tree.parent, QPointF(0, 0));
    QVERIFY(tree.links.constFirst()->isVisible());
    // The button covers y from 50 to 70 but the box ends at 60. Both presses on it, here and at
    // (-5, 52), use the part that lies inside the box.
    press(tree.parent, QPointF(0, 55));
    QVERIFY(!tree.links.constFirst()->isVisible());
    QVERIFY(!tree.links.constLast()->isVisible());
    QCOMPARE(tree.parent->expandImageName(), QStringLiteral("Switch/b+"));
    press(tree.parent, QPointF(-5, 52));
    QVERIFY(tree.children.constLast()->isVisible());
    QCOMPARE(tree.parent->expandImageName(), QStringLiteral("Switch/b-"));

    // The same spot on a node without children: the press is ignored and the picture stays b-.
    press(lonely, QPointF(0, 55));
    QVERIFY(lonely->isVisible());
    QCOMPARE(lonely->expandImageName(), QStringLiteral("Switch/b-"));
}

void tst_ktRectItem::elidedTextsAndTooltip_data()
{
    const QString longName = QStringLiteral("Core switch of building seven, third floor east");
    const QString longAddress = QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:7334");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("both fit: no tooltip") << "SW-1" << "10.0.0.4" << "";
    QTest::newRow("long name") << longName << "10.0.0.4" << longName;
    QTest::newRow("long address") << "SW-1" << longAddress << longAddress;
    // Qt shows one tooltip at a time, so where both texts are cut only one can be seen, and the
    // address is the one that has to remain.
    QTest::newRow("both long: the address stays") << longName << longAddress << longAddress;
}

void tst_ktRectItem::elidedTextsAndTooltip()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, tooltip);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *node = new ktRectItem(TopologySwitch, name, address, QStringLiteral("aa-03"));
    scene.addItem(node);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    RectItemTest::render(scene);
    // hideText may take effect only after a short delay, so the test waits for the tooltip to go
    // before it judges whether a new one appears.
    QTRY_VERIFY(!QToolTip::isVisible());

    // The node's text is measured here with the view's font, so the expected cut depends on the
    // font of the machine and not on fixed character counts.
    const QFontMetricsF metrics(view.font());
    // A text that fits must be drawn unchanged. One that doesn't must be a beginning of the whole
    // text plus three dots, fit the width with the dots included, and keep at least one character,
    // hence a size above 3.
    const auto drawnFits = [&](const QString &whole, const QString &drawn, qreal width) {
        if (metrics.horizontalAdvance(whole) <= width)
            return drawn == whole;
        return drawn.endsWith(QLatin1String("...")) && whole.startsWith(drawn.chopped(3))
            && metrics.horizontalAdvance(drawn) <= width && drawn.size() > 3;
    };
    // 120 is the width of the name and address rectangles of a standard node.
    QVERIFY2(drawnFits(name, node->elidedName(), 120), qPrintable(node->elidedName()));
    QVERIFY2(drawnFits(address, node->elidedAddress(), 120), qPrintable(node->elidedAddress()));

    node->ShowCompleteName();
    if (tooltip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tooltip);
    }
    QToolTip::hideText();

    // Renamed and readdressed (the two texts swapped): the next paint draws
    // the new texts, not the ones fitted before.
    node->m_DeviceName = address;
    node->m_Address = name;
    RectItemTest::render(scene);
    QVERIFY2(drawnFits(address, node->elidedName(), 120), qPrintable(node->elidedName()));
    QVERIFY2(drawnFits(name, node->elidedAddress(), 120), qPrintable(node->elidedAddress()));
}

void tst_ktRectItem::doubleClick_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("opens");
    // The page opens only if all three conditions hold: the kind is a switch, a session is set and
    // the status isn't offline. Each of the rows that don't open breaks exactly one of them.
    QTest::newRow("online switch") << 1 << true << 0 << true;
    QTest::newRow("switch in alarm") << 1 << true << 1 << true;
    QTest::newRow("offline switch") << 1 << true << 2 << false;
    QTest::newRow("switch without a session") << 1 << false << 0 << false;
    QTest::newRow("camera with a session") << 4 << true << 0 << false;
}

void tst_ktRectItem::doubleClick()
{
    QFETCH(int, kind);
    QFETCH(bool, withSession);
    QFETCH(int, status);
    QFETCH(bool, opens);
    // Declared before the scene, the session outlives the node, which the scene deletes at the end
    // of the test.
    DeviceIteminfo device(false, nullptr);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *node = new ktRectItem(kind, QStringLiteral("sw"), QStringLiteral("10.0.0.5"), QStringLiteral("aa-04"));
    scene.addItem(node);
    if (withSession)
        node->setDevice(&device);
    node->setCurStatus(status);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The page runs in a modal dialog: look at it from inside the run, then end it.
    DevicedetailsRun run;
    QTimer watch;
    watch.setInterval(20);
    // The double click below blocks in the dialog's own event loop, so nothing after it could look
    // at the open page. The timer fires inside that loop; a tick that finds no page yet just waits
    // for the next.
    QObject::connect(&watch, &QTimer::timeout, [&run, &watch] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *page = modal ? modal->findChild<ktDevicedetails *>() : nullptr;
        if (!page)
            return;
        // Stopped before the dialog is closed, so that further ticks can't count the same page
        // twice.
        watch.stop();
        ++run.opened;
        run.title = modal->windowTitle();
        run.applicationModal = modal->windowModality() == Qt::ApplicationModal && modal->isVisible();
        run.hadParent = modal->parentWidget() != nullptr;
        // Found by object name: renaming the group box in the page makes baseInfoShown false and
        // fails the test.
        auto *baseInfo = page->findChild<QWidget *>(QStringLiteral("m_pGroBoxBaseInfo"));
        // isHidden() reads the box's own flag, so the result doesn't depend on whether the widgets
        // around it are on screen.
        run.baseInfoShown = baseInfo && !baseInfo->isHidden();
        modal->close();
    });
    watch.start();
    // (-60, 0) lies on the picture, in the left half of the box and well away from the expand
    // button, so the click can't collapse anything.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(node->mapToScene(QPointF(-60, 0))));
    // The double click runs the dialog to its end before it returns.
    watch.stop();
    QCOMPARE(run.opened, opens ? 1 : 0);
    // The count is shared by all dialogs of the program. Zero after the run means that the closed
    // dialog has given its place back, which later tests rely on.
    QCOMPARE(Dialog_Base::openDialogCount, 0);
    if (!opens)
        return;
    QVERIFY(!run.hadParent);
    QVERIFY(run.baseInfoShown);
    QCOMPARE(run.title, QStringLiteral("Device details"));
    QVERIFY(run.applicationModal);
}

// A device deleted while the topology page is open leaves its node without a
// session: no details open, and nothing reads the freed session.
void tst_ktRectItem::deletedDeviceIsForgotten()
{
    // A plain pointer, because the test itself deletes the session while the node is still in use.
    auto *device = new DeviceIteminfo(false, nullptr);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto *node = new ktRectItem(TopologySwitch, QStringLiteral("sw"), QStringLiteral("10.0.0.5"), QStringLiteral("aa-04"));
    scene.addItem(node);
    node->setDevice(device);
    // Kind and status are those of the "online switch" row, which does open the page. The missing
    // session is then the only reason left for the double click to do nothing.
    node->setCurStatus(0);
    QCOMPARE(node->device(), device);
    delete device;
    // The node must have dropped its pointer by itself during the delete; the test never calls
    // setDevice(nullptr).
    QCOMPARE(node->device(), nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(node->mapToScene(QPointF(-60, 0))));
    QCOMPARE(Dialog_Base::openDialogCount, 0);
}

// QTEST_MAIN supplies main() with the application object that the views need. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_ktRectItem)
#include "tst_ktrectitem.moc"
