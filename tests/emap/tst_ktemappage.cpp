/*
 * Drives a real KTEmapPage, its tree and its map chooser with synthetic keys, clicks and mouse
 * moves, then reads the result back from the proxy model, the tile layout, the view stack, signal
 * spies and the database. All tests share one fixture, which holds the device tree and the map
 * model and is reset before each data row. A row usually puts maps into the model first and builds
 * the widget afterwards, because the chooser makes its tiles from what the model holds at that
 * time. Drags and dialogs run through the hooks m_runDrag and m_runDialog, so a test inspects the
 * QDrag or dialog content inside the hook and returns the operator's answer itself.
 */
#include "core/skinresource.h"
#include "emap/ktaddemapwidget.h"
#include "emap/ktconfigemapwidget.h"
#include "emap/kteditemapwidget.h"
#include "emap/ktemapmodeldelege.h"
#include "emap/ktemappage.h"
#include "emap/ktemaptreeview.h"
#include "emap/ktselmapwidget.h"
#include "model/kttreemodelproxy.h"
#include "preview/views/ktcruisetaskwidget.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/layouts/ktflowlayout.h"
#include "widgets/tables/dragpayload.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "emappagefixture.h"
#include "support/hostilepicture.h"
#include "support/testtimescale.h"

#include <memory>

// The e-map page as the operator meets it: the tree's search field filters
// only from its icon, channels are dragged from the tree in the e-map format,
// the chooser shows one tile per map after the add tile, and the stack of map
// views goes back the way it came.
class tst_KTEmapPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void searchOnlyFromTheIcon_data();
    void searchOnlyFromTheIcon();
    void dragFromTree_data();
    void dragFromTree();
    void treeIsTheOnlyEmapSource();
    void delegateDrawsTheMapIcon_data();
    void delegateDrawsTheMapIcon();
    void treeClicks_data();
    void treeClicks();
    void objectPressSelectsTreeRow();
    void chooserTilesFollowTheAddTile();
    void chooserTileOfAHugePictureShowsNone();
    void addTileAppendsPreparedMaps_data();
    void addTileAppendsPreparedMaps();
    void modifyFromTile_data();
    void modifyFromTile();
    void deleteFromTile_data();
    void deleteFromTile();
    void stackGoesBackTheWayItCame();
    void everyOpenViewSavesOnce_data();
    void everyOpenViewSavesOnce();

private:
    QModelIndex proxyIndexOf(KTEmapPage &page, qulonglong id) const;
    QStringList shownChannels(KTEmapPage &page) const;
    static QStringList tileNames(const KTSelMapWidget &chooser);

    EmapPageFixture m_fixture;
};

// Qt Test runs no test function when a check fails here, so the tests can use the fixture's tree
// and model without testing them again.
void tst_KTEmapPage::initTestCase()
{
    QVERIFY(m_fixture.setUp());
}

// Called before each data row, not just once per test function. A failed reset skips that row
// instead of running it on the maps of an earlier one.
void tst_KTEmapPage::init()
{
    QVERIFY(m_fixture.reset());
}

// Goes from id to tree node, to source index, to proxy index. The view works on the proxy, so an
// index of the source model would give no usable rectangle or selection. The click and drag tests
// check that the result is valid before they aim the mouse at it.
QModelIndex tst_KTEmapPage::proxyIndexOf(KTEmapPage &page, qulonglong id) const
{
    ktItemData *node = TreeFixture::node(*m_fixture.tree(), id);
    return page.proxyModel()->mapFromSource(m_fixture.tree()->indexForItem(node));
}

// The channels the page's tree shows, through its proxy.
QStringList tst_KTEmapPage::shownChannels(KTEmapPage &page) const
{
    QStringList names;
    // Breadth-first walk that starts from the invalid index, the root of any Qt model. Every row
    // is queued whatever its type, so channels at any depth are reached; only nodes of type 4 add
    // a name.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < page.proxyModel()->rowCount(parent); ++row) {
            const QModelIndex index = page.proxyModel()->index(row, 0, parent);
            const QModelIndex source = page.proxyModel()->mapToSource(index);
            if (m_fixture.tree()->itemTypeOf(source) == 4)
                names << m_fixture.tree()->itemFromIndex(source)->name();
            pending << index;
        }
    }
    // Sorted so that the comparison depends on which channels are shown, not on their order in the
    // tree. Expected lists have to be written in sorted order too.
    names.sort();
    return names;
}

// Names in tile order. The add tile is not part of mapTiles(), so three maps give three names
// although the layout holds four items.
QStringList tst_KTEmapPage::tileNames(const KTSelMapWidget &chooser)
{
    QStringList names;
    for (KTCruiseTaskWidget *tile : chooser.mapTiles())
        names << tile->name();
    return names;
}

void tst_KTEmapPage::searchOnlyFromTheIcon_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // The texts are chosen to fail if the filter were read as a pattern. As a regular expression,
    // "a.l" would find the "all" in "Hall", yet nothing may be shown; "(2" would be an invalid
    // expression, yet it has to find "Lobby (2)".
    const QStringList all{"Door", "Gate.Left", "Hall", "Lobby (2)"};
    QTest::newRow("empty text shows every channel") << "" << all;
    QTest::newRow("case is ignored") << "dOOR" << QStringList{"Door"};
    QTest::newRow("a dot is not a wildcard") << "a.l" << QStringList{};
    QTest::newRow("a dot matches itself") << "E.L" << QStringList{"Gate.Left"};
    QTest::newRow("brackets are plain text") << "(2" << QStringList{"Lobby (2)"};
}

void tst_KTEmapPage::searchOnlyFromTheIcon()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    KTEmapPage page;
    page.resize(999, 723);
    page.show();
    // Taken before any typing as the baseline for the check after Return. The size check keeps
    // that comparison from passing on an empty tree.
    const QStringList all = shownChannels(page);
    QCOMPARE(all.size(), 4);

    // Typing, even Return, leaves the tree alone.
    QTest::keyClicks(page.filterEdit(), text);
    QTest::keyClick(page.filterEdit(), Qt::Key_Return);
    QCOMPARE(shownChannels(page), all);

    page.searchAction()->trigger();
    QCOMPARE(shownChannels(page), shown);
    // The whole tree is open after a search.
    QList<QModelIndex> pending{QModelIndex()};
    // Walks what the filter left and requires each node that still has visible children to be
    // expanded. The root index is invalid and leaves have nothing to open, so both are left out of
    // the check.
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        if (parent.isValid() && page.proxyModel()->rowCount(parent) > 0)
            QVERIFY2(page.treeView()->isExpanded(parent), qPrintable(parent.data().toString()));
        for (int row = 0; row < page.proxyModel()->rowCount(parent); ++row)
            pending << page.proxyModel()->index(row, 0, parent);
    }
}

void tst_KTEmapPage::dragFromTree_data()
{
    QTest::addColumn<qulonglong>("node");
    // Move from the press, as a share of the start-drag distance: x, y.
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<QList<qulonglong>>("onMaps");
    QTest::addColumn<bool>("dragged");
    QTest::addColumn<QString>("picture");

    using Maps = QList<qulonglong>;
    const QString plain = QStringLiteral("emap/emap-hotspot");
    const QString dome = QStringLiteral("emap/emap-hotspot_ball");
    // The current map is 7 in every row.
    QTest::newRow("short of the distance") << 101ull << QPointF(0.5, 0.3) << Maps{} << false << QString();
    // The move counts as |x| + |y|, and reaching the distance exactly is enough. With a start-drag
    // distance of 10, (0.5, 0.3) becomes 5 + 3 = 8 and starts nothing, while (0.5, 0.5) becomes 5
    // + 5 = 10 and starts a drag, although neither axis alone gets that far.
    QTest::newRow("the distance along x") << 101ull << QPointF(1.0, 0) << Maps{} << true << plain;
    QTest::newRow("the distance as x plus y") << 102ull << QPointF(0.5, 0.5) << Maps{} << true << plain;
    QTest::newRow("a dome channel") << 104ull << QPointF(0, 1.0) << Maps{} << true << dome;
    QTest::newRow("a device row") << 10ull << QPointF(1.0, 0) << Maps{} << false << QString();
    // The current map 7 stands second in the channel's list, so looking at the first entry alone
    // would wrongly allow this drag. The next row shows that lying on map 8 does not block one.
    QTest::newRow("already on the current map") << 101ull << QPointF(1.0, 0) << Maps{8, 7} << false << QString();
    QTest::newRow("on another map only") << 101ull << QPointF(1.0, 0) << Maps{8} << true << plain;
}

void tst_KTEmapPage::dragFromTree()
{
    QFETCH(qulonglong, node);
    QFETCH(QPointF, move);
    QFETCH(QList<qulonglong>, onMaps);
    QFETCH(bool, dragged);
    QFETCH(QString, picture);

    for (qulonglong mapId : onMaps)
        m_fixture.model()->registerChannel(node, mapId);
    m_fixture.model()->setCurrentMapId(7);

    KTEmapPage page;
    page.resize(999, 723);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KTEmapTreeView *view = page.treeView();
    // A row inside a collapsed parent has an empty visualRect, so the tree must be open before the
    // press position is computed.
    view->expandAll();
    const QModelIndex index = proxyIndexOf(page, node);
    QVERIFY(index.isValid());

    // Copies of what the drag carried, kept because the checks run after the hook has returned and
    // the QDrag need not exist by then.
    struct Drag
    {
        QByteArray payload;
        QObject *source = nullptr;
        QImage picture;
    };
    QList<Drag> drags;
    ktChannelData *readBack = nullptr;
    ktChannelData *readFromOtherView = nullptr;
    QTreeView otherView;
    // Stands in for running the drag, which would otherwise wait for a drop. The payload is
    // decoded here, while the drag and its mime data are certain to be alive.
    view->m_runDrag = [&](QDrag &drag) {
        drags << Drag{drag.mimeData()->data(QLatin1String(DragPayload::emapChannelFormat)), drag.source(),
                      drag.pixmap().toImage()};
        readBack = DragPayload::emapChannel(drag.source(), drag.mimeData());
        // The same mime data, offered with another view as its source, must decode to null. The
        // format alone is not enough; the source counts as well.
        readFromOtherView = DragPayload::emapChannel(&otherView, drag.mimeData());
    };

    const QPoint press = view->visualRect(index).center();
    // Read from the application rather than fixed, so the shares in the data rows hold whatever
    // distance the platform sets.
    const int distance = QApplication::startDragDistance();
    const QPoint to = press + QPoint(qRound(move.x() * distance), qRound(move.y() * distance));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    // Built by hand so that it reports the left button as held. A move event has no button of its
    // own, hence NoButton, and the held state goes in the argument after it.
    QMouseEvent moveEvent(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &moveEvent);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);

    QCOMPARE(drags.size(), dragged ? 1 : 0);
    if (!dragged)
        return;
    QCOMPARE(drags.first().payload.size(), 8);
    QCOMPARE(drags.first().source, static_cast<QObject *>(view));
    QCOMPARE(readBack, m_fixture.tree()->findChannel(node));
    QCOMPARE(readFromOtherView, static_cast<ktChannelData *>(nullptr));
    QImage expected = QPixmap(skinImagePath(picture, true, QStringLiteral("svg")))
                          .scaled(44, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .toImage();
    QCOMPARE(drags.first().picture.size(), QSize(44, 44));
    // QImage comparison also fails on differing pixel formats, so both sides are brought to ARGB32
    // and only the pixels decide.
    QCOMPARE(drags.first().picture.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void tst_KTEmapPage::treeIsTheOnlyEmapSource()
{
    ktChannelData *channel = m_fixture.tree()->findChannel(101);
    std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(channel));
    QTreeView plainView;
    // On the heap because the test deletes it halfway to see how a vanished source is treated.
    auto *view = new KTEmapTreeView;
    QCOMPARE(DragPayload::emapChannel(view, mime.get()), channel);
    QCOMPARE(DragPayload::emapChannel(&plainView, mime.get()), static_cast<ktChannelData *>(nullptr));
    QVERIFY(DragPayload::isLiveEmapSource(view));
    // After the delete this pointer dangles and serves only as an address. The check has to answer
    // from that address without reading through it.
    const QObject *gone = view;
    delete view;
    QVERIFY(!DragPayload::isLiveEmapSource(gone));
}

void tst_KTEmapPage::delegateDrawsTheMapIcon_data()
{
    QTest::addColumn<qulonglong>("channel");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("onMap");

    QTest::newRow("online, on a map") << 101ull << true << true;
    QTest::newRow("offline, on a map") << 102ull << false << true;
    QTest::newRow("on no map") << 101ull << true << false;
    QTest::newRow("dome on a map") << 104ull << true << true;
}

void tst_KTEmapPage::delegateDrawsTheMapIcon()
{
    QFETCH(qulonglong, channel);
    QFETCH(bool, online);
    QFETCH(bool, onMap);

    // Qt declares initStyleOption protected in its item delegates. The using declaration makes it
    // public here, so the option can be examined without painting a row.
    struct Probe : KTEmapModelDelege
    {
        using KTEmapModelDelege::initStyleOption;
    } delegate;
    ktChannelData *record = m_fixture.tree()->findChannel(channel);
    record->m_online = online;
    record->m_onMap = onMap;
    const QModelIndex index = m_fixture.tree()->indexForItem(record);
    QStyleOptionViewItem option;
    option.decorationSize = QSize(21, 21);
    option.state = QStyle::State_Enabled;
    delegate.initStyleOption(&option, index);

    // QIcon has no comparison of its own, so icons are rendered at one common size and compared as
    // images.
    const auto image = [](const QIcon &icon) { return icon.pixmap(QSize(21, 21)).toImage(); };
    QVERIFY(option.features & QStyleOptionViewItem::HasDecoration);
    const QImage drawn = image(option.icon);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, image(index.data(ktTreeModel::MapIconRole).value<QIcon>()));
    // The on-map icon is not the one the tree draws for the channel elsewhere.
    const QImage ordinary = image(index.data(Qt::DecorationRole).value<QIcon>());
    // Only a channel on a map must look different from its ordinary icon. For the row on no map
    // nothing is claimed about the two being equal or not.
    if (onMap)
        QVERIFY(drawn != ordinary);
    // The record belongs to the shared tree, not to this test, so the mark is taken off again.
    record->m_onMap = false;
}

void tst_KTEmapPage::treeClicks_data()
{
    QTest::addColumn<bool>("mapShown");
    QTest::addColumn<qulonglong>("node");
    QTest::addColumn<bool>("emitted");

    // Two conditions must hold together for the signal: a map view is showing and the clicked row
    // is a channel. The first row breaks one of them, the device and group rows break the other.
    QTest::newRow("channel, chooser shown") << false << 101ull << false;
    QTest::newRow("channel, map shown") << true << 102ull << true;
    QTest::newRow("device, map shown") << true << 10ull << false;
    QTest::newRow("group, map shown") << true << 1ull << false;
}

void tst_KTEmapPage::treeClicks()
{
    QFETCH(bool, mapShown);
    QFETCH(qulonglong, node);
    QFETCH(bool, emitted);

    KTEmap *map = m_fixture.addMap(QStringLiteral("Floor"));
    QVERIFY(map != nullptr);
    KTEmapPage page;
    page.resize(999, 723);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (mapShown)
        page.openEmapEditRsp(map, nullptr);
    page.treeView()->expandAll();
    QSignalSpy spy(&page, &KTEmapPage::onTreeChannelSig);
    const QModelIndex index = proxyIndexOf(page, node);
    QVERIFY(index.isValid());
    QTest::mouseClick(page.treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      page.treeView()->visualRect(index).center());
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(spy.first().first().toULongLong(), node);
}

void tst_KTEmapPage::objectPressSelectsTreeRow()
{
    KTEmapPage page;
    page.show();
    QTreeView *view = page.treeView();
    // Starts fully collapsed, so any open ancestor found below was opened by pressObjectResponse.
    // Channel 104 lies two levels down, hence the checks on its parent and grandparent.
    view->collapseAll();
    const QModelIndex index = proxyIndexOf(page, 104);
    page.pressObjectResponse(104);
    QCOMPARE(view->currentIndex(), index);
    QVERIFY(view->isExpanded(index.parent()));
    QVERIFY(view->isExpanded(index.parent().parent()));
    // An id the tree does not know leaves the selection alone.
    page.pressObjectResponse(999);
    QCOMPARE(view->currentIndex(), index);
}

void tst_KTEmapPage::chooserTileOfAHugePictureShowsNone()
{
    // A map whose stored picture declares 30,000 x 30,000 pixels gets a tile
    // without a picture; a large sound one is kept at about the tile's size.
    KTEmap *huge = m_fixture.addMap(QStringLiteral("Huge"));
    KTEmap *plan = m_fixture.addMap(QStringLiteral("Plan"));
    QVERIFY(huge && plan);
    // Both files are replaced after the maps are added but before the chooser exists, so its tiles
    // load the new pictures. Decoded at 4 bytes a pixel, 30,000 x 30,000 would need 3.6 billion
    // bytes.
    QVERIFY(HostilePicture::writeFile(huge->Path, HostilePicture::hugePng()));
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(QColor(90, 140, 90));
    QVERIFY(large.save(plan->Path));
    KTSelMapWidget chooser;
    KTFlowlayout *layout = chooser.flowLayout();
    QCOMPARE(tileNames(chooser), (QStringList{"Huge", "Plan"}));
    // Item 0 is the add tile, so the first map is at 1 and the second at 2.
    auto *hugeTile = qobject_cast<KTCruiseTaskWidget *>(layout->itemAt(1)->widget());
    auto *planTile = qobject_cast<KTCruiseTaskWidget *>(layout->itemAt(2)->widget());
    QVERIFY(hugeTile && planTile);
    QVERIFY(hugeTile->picture().isNull());
    // Painting has to cope with the missing picture; grab() renders the tile without showing the
    // chooser.
    QVERIFY(!hugeTile->grab().isNull());
    // 3000 x 2000 divided by 3.90625 on both sides gives 768 x 512, so the 3:2 shape is kept.
    QCOMPARE(planTile->picture().size(), QSize(768, 512));
}

void tst_KTEmapPage::chooserTilesFollowTheAddTile()
{
    for (const char *name : {"Floor", "Yard", "Roof"})
        QVERIFY(m_fixture.addMap(QString::fromLatin1(name)) != nullptr);
    KTSelMapWidget chooser;
    KTFlowlayout *layout = chooser.flowLayout();
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(chooser.addTile()));
    QCOMPARE(layout->count(), 4);
    QCOMPARE(tileNames(chooser), (QStringList{"Floor", "Yard", "Roof"}));
    for (int i = 1; i < layout->count(); ++i) {
        auto *tile = qobject_cast<KTCruiseTaskWidget *>(layout->itemAt(i)->widget());
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->size(), QSize(235, 210));
        QCOMPARE(tile->toolTip(), tile->name());
        QVERIFY(!tile->picture().isNull());
    }
    QVERIFY(!chooser.addTile()->picture().isNull());
    // isHidden() asks whether the bar itself was hidden. isVisible() would be false for every
    // child here, since the chooser is never shown.
    QVERIFY(chooser.addTile()->bottomBar()->isHidden());

    // A reload builds the same tiles again, not a second set.
    QVERIFY(m_fixture.addMap(QStringLiteral("Cellar")) != nullptr);
    chooser.reloadTiles();
    // The add tile plus four maps. Adding a new set on top of the old one would give 1 + 3 + 4 =
    // 8.
    QCOMPARE(layout->count(), 5);
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(chooser.addTile()));
    QCOMPARE(tileNames(chooser), (QStringList{"Floor", "Yard", "Roof", "Cellar"}));
}

void tst_KTEmapPage::addTileAppendsPreparedMaps_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("tiles");

    QTest::newRow("accepted") << 1 << QStringList{"Floor", "Yard", "Roof"};
    QTest::newRow("cancelled") << -1 << QStringList{"Floor"};
}

void tst_KTEmapPage::addTileAppendsPreparedMaps()
{
    QFETCH(int, answer);
    QFETCH(QStringList, tiles);

    QVERIFY(m_fixture.addMap(QStringLiteral("Floor")) != nullptr);
    KTSelMapWidget chooser;
    QStringList titles;
    // Replaces the modal dialog: the hook gets the content widget and title, and its return value
    // is taken as the operator's answer. Both rows prepare the same two maps, so the answer alone
    // decides whether they reach the model.
    chooser.m_runDialog = [&](QWidget *content, const QString &title) {
        titles << title;
        auto *dialog = qobject_cast<KTAddEmapWidget *>(content);
        if (dialog == nullptr)
            return -1;
        // What the dialog prepares from two chosen pictures, in their order.
        for (const char *name : {"Yard", "Roof"}) {
            const QString path = m_fixture.path(QString::fromLatin1(name) + QStringLiteral(".png"));
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkGray);
            picture.save(path);
            // The dialog is the parent, so maps that are not accepted are destroyed with it.
            // Accepted ones must be taken over by the model to outlive the dialog.
            dialog->m_newMaps << new KTEmap(QString::fromLatin1(name), path, dialog);
        }
        return answer;
    };
    QTest::mousePress(chooser.addTile(), Qt::LeftButton);
    QCOMPARE(titles, QStringList{LanguageTable::text(1203)});
    QCOMPARE(tileNames(chooser), tiles);
    QCOMPARE(chooser.flowLayout()->itemAt(0)->widget(), static_cast<QWidget *>(chooser.addTile()));
    QStringList modelNames;
    for (KTEmap *map : m_fixture.model()->maps())
        modelNames << map->Name;
    QCOMPARE(modelNames, tiles);

    // A disabled chooser opens nothing.
    chooser.setEnabled(false);
    // Disabling the chooser disables its children too, so the add tile ignores the press and the
    // count of titles stays at 1.
    QTest::mousePress(chooser.addTile(), Qt::LeftButton);
    QCOMPARE(titles.size(), 1);
}

void tst_KTEmapPage::modifyFromTile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("tiles");

    QTest::newRow("renamed") << "Cellar" << true << QStringList{"Floor", "Cellar", "Roof"};
    QTest::newRow("cancelled") << "Cellar" << false << QStringList{"Floor", "Yard", "Roof"};
}

void tst_KTEmapPage::modifyFromTile()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, tiles);

    for (const char *name : {"Floor", "Yard", "Roof"})
        QVERIFY(m_fixture.addMap(QString::fromLatin1(name)) != nullptr);
    KTSelMapWidget chooser;
    QStringList titles;
    chooser.m_runDialog = [&](QWidget *content, const QString &title) {
        titles << title;
        auto *dialog = qobject_cast<KTAddEmapWidget *>(content);
        if (dialog == nullptr || !accept)
            return -1;
        // The operator types the new name and presses the dialog's button.
        int done = 0;
        // Counts the dialog's requests to finish. The hook reports acceptance only after exactly
        // one, so a dialog that refuses the name or finishes twice ends as a cancel and the
        // renamed row fails.
        connect(dialog, &Widget_DialogBase::doneRequest, dialog, [&done]() { ++done; });
        dialog->m_pEditMapName->setText(typed);
        dialog->modifyEmap();
        return done == 1 ? 1 : -1;
    };
    KTCruiseTaskWidget *yard = chooser.mapTiles().at(1);
    // Tile and record are fetched before the click and used again after it. The edit therefore has
    // to change both in place; rebuilding the tiles would leave these pointers stale.
    KTEmap *map = chooser.mapOfTile(yard);
    yard->modifyButton()->click();
    QCOMPARE(titles, QStringList{LanguageTable::text(1204)});
    QCOMPARE(tileNames(chooser), tiles);
    QCOMPARE(yard->toolTip(), tiles.at(1));
    QCOMPARE(map->Name, tiles.at(1));
    // The row holds what the tile shows.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TEmap WHERE ID = %1").arg(map->ID)),
             QVariantList{tiles.at(1)});
}

void tst_KTEmapPage::deleteFromTile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");

    // Confirmation is answered with 0 here, while the add and modify dialogs use 1 for acceptance.
    // In all three, -1 means cancelled.
    QTest::newRow("confirmed") << 0 << QStringList{"Floor", "Roof"};
    QTest::newRow("cancelled") << -1 << QStringList{"Floor", "Yard", "Roof"};
}

void tst_KTEmapPage::deleteFromTile()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);

    for (const char *name : {"Floor", "Yard", "Roof"})
        QVERIFY(m_fixture.addMap(QString::fromLatin1(name)) != nullptr);
    KTSelMapWidget chooser;
    QStringList asked;
    chooser.m_runDialog = [&](QWidget *content, const QString &title) {
        if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr)
            asked << title;
        return answer;
    };
    // The QPointer turns null when the tile is destroyed, which is how the end of the test tells a
    // deleted tile from one that is merely out of the layout.
    QPointer<KTCruiseTaskWidget> yard = chooser.mapTiles().at(1);
    yard->deleteButton()->click();
    QCOMPARE(asked, QStringList{LanguageTable::text(312)});
    QCOMPARE(tileNames(chooser), left);
    QStringList modelNames;
    for (KTEmap *map : m_fixture.model()->maps())
        modelNames << map->Name;
    QCOMPARE(modelNames, left);
    // The tile's own button sent the click, so the tile may go only once the event loop runs, and
    // the test waits for that. When cancelled, isVisibleTo() is used because the chooser itself is
    // not on screen.
    if (answer == 0)
        QTRY_VERIFY_WITH_TIMEOUT(yard.isNull(), TestTimeScale::ms(5000));
    else
        QVERIFY(!yard.isNull() && yard->isVisibleTo(&chooser));

    // A reload after the delete shows what the model holds.
    chooser.reloadTiles();
    QCOMPARE(tileNames(chooser), left);
}

void tst_KTEmapPage::stackGoesBackTheWayItCame()
{
    KTEmap *floor = m_fixture.addMap(QStringLiteral("Floor"));
    KTEmap *yard = m_fixture.addMap(QStringLiteral("Yard"), QColor(200, 180, 90));
    QVERIFY(floor != nullptr && yard != nullptr);
    KTEmapPage page;
    page.resize(999, 723);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStackedWidget *stack = page.stackedWidget();

    // A double click on the tile opens the map over the chooser.
    KTCruiseTaskWidget *floorTile = page.selMapWidget()->mapTiles().at(0);
    QTest::mouseDClick(floorTile, Qt::LeftButton);
    // Held as a QPointer so that the test can see the view destroyed after the operator has gone
    // back from it.
    QPointer<KTConfigEmapWidget> first = page.currentMapView();
    QVERIFY(first != nullptr);
    QCOMPARE(first->emap(), floor);
    QCOMPARE(first->m_pPrevWidget, page.selMapPage());
    QCOMPARE(m_fixture.model()->currentMapId(), floor->ID);

    // A hot region opens the map it leads to over the view it is on.
    emit first->canvas()->onDbClickRegion(yard);
    QPointer<KTConfigEmapWidget> second = page.currentMapView();
    QVERIFY(second != nullptr && second != first);
    QCOMPARE(second->emap(), yard);
    QCOMPARE(second->m_pPrevWidget, static_cast<QWidget *>(first.data()));
    QCOMPARE(m_fixture.model()->currentMapId(), yard->ID);
    // The chooser and two map views: opening a map from a map keeps the earlier view in the stack,
    // so there is something to return to.
    QCOMPARE(stack->count(), 3);

    // Back returns to the map it came from, which is current again.
    second->m_pBtnBack->click();
    QCOMPARE(page.currentMapView(), first.data());
    QCOMPARE(m_fixture.model()->currentMapId(), floor->ID);
    // The view has left the stack as soon as the click returns, while its destruction may follow
    // later from the event loop, hence the wait on the next check.
    QCOMPARE(stack->count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), TestTimeScale::ms(5000));

    // Back from the first map shows the chooser; the current map stays.
    first->m_pBtnBack->click();
    QCOMPARE(stack->currentWidget(), page.selMapPage());
    QCOMPARE(m_fixture.model()->currentMapId(), floor->ID);
    QCOMPARE(stack->count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), TestTimeScale::ms(5000));

    // A widget no longer in the stack is not gone back to.
    QWidget stranger;
    page.openEmapEditRsp(floor, nullptr);
    KTConfigEmapWidget *view = page.currentMapView();
    // Overwrites the remembered widget with one that was never put in the stack. Back must then
    // change nothing: the same view stays current and the count stays at chooser plus one view.
    view->m_pPrevWidget = &stranger;
    view->m_pBtnBack->click();
    QCOMPARE(page.currentMapView(), view);
    QCOMPARE(stack->count(), 2);
}

void tst_KTEmapPage::everyOpenViewSavesOnce_data()
{
    QTest::addColumn<bool>("windowCloses");

    QTest::newRow("main window closes") << true;
    QTest::newRow("page destroyed without the request") << false;
}

void tst_KTEmapPage::everyOpenViewSavesOnce()
{
    QFETCH(bool, windowCloses);

    KTEmap *floor = m_fixture.addMap(QStringLiteral("Floor"));
    KTEmap *yard = m_fixture.addMap(QStringLiteral("Yard"));
    QVERIFY(floor != nullptr && yard != nullptr);
    // Allocated on the heap because destroying the page is the step under test.
    auto *page = new KTEmapPage;
    page->resize(999, 723);
    page->openEmapEditRsp(floor, nullptr);
    KTConfigEmapWidget *first = page->currentMapView();
    // Opened over the first view, which stays in the stack but is no longer the current one. Its
    // data has to be saved all the same.
    page->openEmapEditRsp(yard, first);
    // The spies are objects of their own and keep their counts after the views they watch are
    // gone, so they can be read once the page is deleted.
    QSignalSpy firstSaves(first, &KTConfigEmapWidget::saveData);
    QSignalSpy secondSaves(page->currentMapView(), &KTConfigEmapWidget::saveData);
    QVERIFY(!page->isSavePending());
    if (windowCloses) {
        page->requestSave();
        QVERIFY(page->isSavePending());
    }
    // Both rows end here with one save per view. Destroying the page must save when nobody asked
    // for it, and must not add a second save when requestSave() came first.
    delete page;
    QCOMPARE(firstSaves.count(), 1);
    QCOMPARE(secondSaves.count(), 1);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(tst_KTEmapPage)
#include "tst_ktemappage.moc"
