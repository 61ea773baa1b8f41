/*
 * Sends hand-made mouse and context menu events to the viewport of a KtTreeView and checks what
 * comes out of them. init builds a small tree of groups and channels, puts a sort/filter proxy
 * over it and shows the view inside a page. A drag test presses on a named row, moves the pointer
 * and then looks for a QDrag among the view's children, so press has to come before moveBy. Rows
 * are named by their text, which m_nodes turns into tree items and viewIndex into proxy indexes.
 */
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/kttreeview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The page around the tree: it opens its own context menu.
class TreePage : public QWidget
{
public:
    int menuRequests = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ++menuRequests;
        event->accept();
    }
};

} // namespace

class tst_KtTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void dragKindOfRows_data();
    void dragKindOfRows();
    void dragCarriesRowUnderPress_data();
    void dragCarriesRowUnderPress();
    void shortMoveStartsNothing();
    void moveWithoutButtonStartsNothing();
    void rightClickReachesPage();

private:
    ktItemData *node(const QString &name) const;
    QModelIndex viewIndex(const QString &name) const;
    void press(const QString &name);
    void moveBy(const QPoint &from, const QPoint &offset, Qt::MouseButtons buttons = Qt::LeftButton);
    QDrag *lastDrag() const;

    ktTreeModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    TreePage *m_page = nullptr;
    KtTreeView *m_view = nullptr;
    // Lookup by name only: cleanup clears it and deletes no item through it.
    QHash<QString, ktItemData *> m_nodes;
    // Viewport coordinates of the last press; valid only after press has run in the same test.
    QPoint m_pressPos;
};

void tst_KtTreeView::init()
{
    // devices / NVR / CH1, CH2 and a sub-group with a channel three levels down.
    m_model = new ktTreeModel;
    // Names must be unique, because a second insert under the same name replaces the first in
    // m_nodes. A parent must be added before its children, since they find it through this hash
    // and a missing name yields a null parent.
    auto add = [this](ktItemData *parent, ktItemData *item, const QString &name) {
        item->setName(name);
        m_model->insertSorted(parent, item);
        m_nodes.insert(name, item);
    };
    add(m_model->root(), new ktGroupData, QStringLiteral("devices"));
    add(m_nodes.value(QStringLiteral("devices")), new ktGroupData, QStringLiteral("NVR"));
    add(m_nodes.value(QStringLiteral("NVR")), new ktChannelData, QStringLiteral("CH1"));
    add(m_nodes.value(QStringLiteral("NVR")), new ktChannelData, QStringLiteral("CH2"));
    add(m_nodes.value(QStringLiteral("devices")), new ktGroupData, QStringLiteral("Site"));
    add(m_nodes.value(QStringLiteral("Site")), new ktGroupData, QStringLiteral("DVR"));
    add(m_nodes.value(QStringLiteral("DVR")), new ktChannelData, QStringLiteral("CH9"));

    m_proxy = new QSortFilterProxyModel;
    m_proxy->setSourceModel(m_model);
    m_page = new TreePage;
    auto *layout = new QVBoxLayout(m_page);
    m_view = new KtTreeView(m_page);
    layout->addWidget(m_view);
    // The view takes its rows from the proxy, so indexes passed to it have to be proxy indexes;
    // viewIndex does that mapping.
    m_view->setModel(m_proxy);
    m_view->setProxyModel(m_proxy);
    m_page->resize(300, 400);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    // Rows below a collapsed parent have no rectangle in the view, so press could not hit CH1 or
    // CH9 without this.
    m_view->expandAll();
}

void tst_KtTreeView::cleanup()
{
    // The page takes the view with it. It goes before the proxy and the proxy before the source
    // model, so none of them outlives the thing it reads from.
    delete m_page;
    delete m_proxy;
    delete m_model;
    m_nodes.clear();
}

ktItemData *tst_KtTreeView::node(const QString &name) const
{
    return m_nodes.value(name);
}

QModelIndex tst_KtTreeView::viewIndex(const QString &name) const
{
    return m_proxy->mapFromSource(m_model->indexForItem(node(name)));
}

void tst_KtTreeView::press(const QString &name)
{
    // visualRect is in viewport coordinates, which is why the event goes to the viewport and not
    // to the view.
    const QRect rect = m_view->visualRect(viewIndex(name));
    m_pressPos = rect.center();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_pressPos);
}

void tst_KtTreeView::moveBy(const QPoint &from, const QPoint &offset, Qt::MouseButtons buttons)
{
    const QPoint to = from + offset;
    // A move names no changed button; the held ones are passed separately, which lets a test send
    // a move with nothing held. sendEvent returns after the handlers have run, so lastDrag can be
    // asked straight away.
    QMouseEvent move(QEvent::MouseMove, to, m_view->viewport()->mapToGlobal(to), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &move);
}

QDrag *tst_KtTreeView::lastDrag() const
{
    // Null when no drag was started. The check relies on the view being the direct parent of its
    // QDrag.
    return m_view->findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
}

void tst_KtTreeView::construction()
{
    KtTreeView view;
    QVERIFY(view.isHeaderHidden());
    QVERIFY(view.isAnimated());
    QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    // Both kinds of drag start switched off, so each drag test first enables what it needs.
    QVERIFY(!view.groupDragEnabled());
    QVERIFY(!view.channelDragEnabled());
    QVERIFY(DragPayload::isLiveSource(&view));
}

void tst_KtTreeView::dragKindOfRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("groupDrag");
    QTest::addColumn<bool>("channelDrag");
    QTest::addColumn<int>("kind");

    // Kind 0 stands for no drag, 2 for a device row and 3 for a channel row. The top-level group
    // yields 0 even with both switches on, and a channel yields 3 at whatever depth it sits.
    QTest::newRow("top-level row, both allowed") << "devices" << true << true << 0;
    QTest::newRow("device row, devices allowed") << "NVR" << true << false << 2;
    QTest::newRow("device row, only channels allowed") << "NVR" << false << true << 0;
    QTest::newRow("channel row, channels allowed") << "CH1" << false << true << 3;
    QTest::newRow("channel row, only devices allowed") << "CH1" << true << false << 0;
    QTest::newRow("channel three levels down") << "CH9" << false << true << 3;
    QTest::newRow("nothing allowed") << "CH2" << false << false << 0;
}

void tst_KtTreeView::dragKindOfRows()
{
    QFETCH(QString, row);
    QFETCH(bool, groupDrag);
    QFETCH(bool, channelDrag);
    QFETCH(int, kind);

    m_view->setGroupDragEnabled(groupDrag);
    m_view->setChannelDragEnabled(channelDrag);
    press(row);
    // The offset is exactly the start distance, so a drag has to begin at that length and not only
    // beyond it.
    moveBy(m_pressPos, QPoint(0, QApplication::startDragDistance()));

    QDrag *drag = lastDrag();
    QCOMPARE(drag != nullptr, kind != 0);
    // Rows of kind 0 are done here; the rest reads the drag.
    if (drag == nullptr)
        return;
    const QByteArray payload = drag->mimeData()->data(QLatin1String(DragPayload::treeFormat));
    // The payload is the kind followed by the item's address as a 64-bit number: 4 + 8 = 12 bytes.
    // The kind comes first with its high byte in front, so a device row starts with 00 00 00 02.
    QCOMPARE(payload, DragPayload::encodeTreeNode(kind, quint64(reinterpret_cast<quintptr>(node(row)))));
    QCOMPARE(payload.size(), 12);
    QCOMPARE(payload.left(4), QByteArray::fromHex(kind == 2 ? "00000002" : "00000003"));
    QCOMPARE(drag->pixmap().size(), kind == 2 ? QSize(20, 20) : QSize(16, 16));
    // A receiver reads it back while the view and the node live.
    int readKind = 0;
    QCOMPARE(DragPayload::treeNode(m_view, drag->mimeData(), &readKind), node(row));
    QCOMPARE(readKind, kind);
}

void tst_KtTreeView::dragCarriesRowUnderPress_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("reached");
    QTest::newRow("from CH1 over CH2") << "CH1" << "CH2";
    QTest::newRow("from CH2 over the device row") << "CH2" << "NVR";
}

void tst_KtTreeView::dragCarriesRowUnderPress()
{
    QFETCH(QString, pressed);
    QFETCH(QString, reached);
    m_view->setChannelDragEnabled(true);
    m_view->setGroupDragEnabled(true);
    press(pressed);
    // The pointer ends on another row before the drag begins. The payload must still name the
    // pressed row, so the view has to remember the press and not look up the row under the move.
    const QPoint target = m_view->visualRect(viewIndex(reached)).center();
    moveBy(m_pressPos, target - m_pressPos);

    QDrag *drag = lastDrag();
    QVERIFY(drag != nullptr);
    QCOMPARE(DragPayload::treeNode(m_view, drag->mimeData()), node(pressed));
}

void tst_KtTreeView::shortMoveStartsNothing()
{
    m_view->setChannelDragEnabled(true);
    press(QStringLiteral("CH1"));
    // With a distance of 10 the offset below is (5, 4), a Manhattan length of 9, so one pixel more
    // would start the drag.
    const int distance = QApplication::startDragDistance();
    // Manhattan length one short of the distance.
    moveBy(m_pressPos, QPoint(distance / 2, distance - distance / 2 - 1));
    QCOMPARE(lastDrag(), nullptr);
}

void tst_KtTreeView::moveWithoutButtonStartsNothing()
{
    m_view->setChannelDragEnabled(true);
    press(QStringLiteral("CH1"));
    // The press is never released, yet the move reports no held button; that alone must keep the
    // drag from starting, however far the pointer went.
    moveBy(m_pressPos, QPoint(0, 40), Qt::NoButton);
    QCOMPARE(lastDrag(), nullptr);
}

void tst_KtTreeView::rightClickReachesPage()
{
    // Qt hands a context menu event on to the parent widget as long as it is ignored. The page
    // counts one request only if the view leaves the event unaccepted.
    const QPoint pos = m_view->visualRect(viewIndex(QStringLiteral("CH1"))).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, m_view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(m_view->viewport(), &event);
    QCOMPARE(m_page->menuRequests, 1);
}

QTEST_MAIN(tst_KtTreeView)
#include "tst_kttreeview.moc"
