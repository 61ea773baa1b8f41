// Real drags with the mouse of an X server onto the group tree of device
// management: a channel row of the channel table moves into a group, a row
// of the tree moves within it; a drop the tree cannot trust (a view that is
// no live table, a payload of the wrong length, an address that is no live
// channel of the tree) or may not take (the row's own group, a group of
// groups) asks for no move. Synthetic drop events name no source, so only a
// real drag reaches the checks behind it.

#include "devices/ktdevtreeview.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/tableview.h"

#include "model/treefixture.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/xtestpointer.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The underlying type matches the qulonglong columns of the data tables. Groups and channels share
// one range of ids here, since node() looks for a channel first: a group given the id of a channel
// would never be found.
enum : qulonglong {
    RecorderGroup = 10,
    LobbyGroup = 20,
    YardGroup = 21,
    FloorsGroup = 22,
    EastGroup = 23,
    GateChannel = 100,
    DoorChannel = 200
};

// Where an outside drag starts: a press and a move on it run one QDrag of the
// given source object with the given payload, as the channel table would.
class DragStarter : public QWidget
{
public:
    // Takes ownership of the payload; the source stays with the caller and must live until
    // finished() is true. Clearing both flags lets the same widget run one new drag for each row
    // of data.
    void arm(QObject *source, QMimeData *mime)
    {
        m_source = source;
        m_mime.reset(mime);
        m_started = false;
        m_finished = false;
    }
    bool finished() const { return m_finished; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // exec() below spins an event loop of its own, so further moves can arrive while it runs;
        // m_started keeps them from starting a second drag. Without a payload the widget ignores
        // the mouse.
        if (m_started || !(event->buttons() & Qt::LeftButton) || !m_mime)
            return;
        m_started = true;
        // The object given here is what the drop event later reports as its source, which is how a
        // row chooses between a channel table and a plain view.
        auto *drag = new QDrag(m_source);
        // The drag owns its payload from here on, hence release() and not get().
        drag->setMimeData(m_mime.release());
        drag->exec(Qt::MoveAction | Qt::CopyAction);
        // An in-process drop is delivered before exec returns.
        m_finished = true;
    }

private:
    QObject *m_source = nullptr;
    std::unique_ptr<QMimeData> m_mime;
    bool m_started = false;
    bool m_finished = false;
};

// The group tree, telling when a drag it started has ended.
class TrackedTree : public ktDevTreeView
{
public:
    // A running count over all rows, never reset: a caller notes the value before its drag and
    // waits for a higher one.
    int dragsEnded = 0;

protected:
    void startDrag(Qt::DropActions supportedActions) override
    {
        ktDevTreeView::startDrag(supportedActions);
        ++dragsEnded;
    }
};

} // namespace

class tst_KtDevTreeViewDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tableDrops_data();
    void tableDrops();
    void treeMoves_data();
    void treeMoves();

private:
    // The result belongs to the tree. Channels are tried before groups.
    ktItemData *node(qulonglong id) const;
    QPoint rowCentre(qulonglong id) const;
    void waitForDrag(const QPoint &from, const QPoint &to, const std::function<bool()> &ended);

    std::unique_ptr<ktTreeModel> m_tree;
    std::unique_ptr<QWidget> m_window;
    // These raw pointers belong to m_window through Qt's parent chain and dangle once it is reset.
    DragStarter *m_starter = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    TrackedTree *m_view = nullptr;
    std::unique_ptr<XTestPointer> m_pointer;
};

ktItemData *tst_KtDevTreeViewDrop::node(qulonglong id) const
{
    if (ktChannelData *channel = m_tree->findChannel(id))
        return channel;
    return m_tree->findGroup(id);
}

// The view shows the proxy's rows, so the tree's index has to be mapped before visualRect() can
// place it. That rectangle is relative to the viewport, while the pointer needs screen
// coordinates.
QPoint tst_KtDevTreeViewDrop::rowCentre(qulonglong id) const
{
    const QModelIndex index = m_proxy->mapFromSource(m_tree->indexForItem(node(id)));
    return m_view->viewport()->mapToGlobal(m_view->visualRect(index).center());
}

void tst_KtDevTreeViewDrop::initTestCase()
{
    // A skip in initTestCase skips the test functions too, so they may rely on everything set up
    // below.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (DISPLAY) for a real drag");
    m_pointer = std::make_unique<XTestPointer>();
    if (!m_pointer->isValid())
        QSKIP("the XTest extension is not available");
    qRegisterMetaType<QList<ktChannelData *>>();
    m_tree = std::make_unique<ktTreeModel>();
    // The shape decides the cases: YardGroup is empty, LobbyGroup and RecorderGroup hold one
    // channel each, and FloorsGroup holds only EastGroup, which makes it the group of groups.
    TreeFixture::load(*m_tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {RecorderGroup, QStringLiteral("NVR"), 1, 1},
                       {LobbyGroup, QStringLiteral("Lobby"), 2, 2},
                       {YardGroup, QStringLiteral("Yard"), 2, 2},
                       {FloorsGroup, QStringLiteral("Floors"), 2, 2},
                       {EastGroup, QStringLiteral("East"), FloorsGroup, 2}},
                      {{GateChannel, QStringLiteral("Gate"), RecorderGroup, 1, 0},
                       {DoorChannel, QStringLiteral("Door"), LobbyGroup, 1, 0}});

    m_window = std::make_unique<QWidget>();
    // Ends at 620 by 520, well inside the 1280 by 800 screen that main() asks for, so every point
    // on the path can be reached.
    m_window->setGeometry(20, 20, 600, 500);
    m_starter = new DragStarter;
    m_starter->setFixedSize(150, 150);
    m_proxy = new QSortFilterProxyModel(m_window.get());
    m_proxy->setSourceModel(m_tree.get());
    m_view = new TrackedTree;
    m_view->setModel(m_proxy);
    m_view->setProxyModel(m_proxy);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A row under a collapsed parent has no visible rectangle, and rowCentre() would give no
    // usable point for it.
    m_view->expandAll();
    auto *box = new QHBoxLayout(m_window.get());
    // Adding the widgets to the layout makes them children of m_window, which then deletes them.
    box->addWidget(m_starter, 0, Qt::AlignTop);
    box->addWidget(m_view, 1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_KtDevTreeViewDrop::cleanupTestCase()
{
    // The window goes first because its view and proxy still refer to the tree. After a skip the
    // pointers are null and the resets do nothing.
    m_window.reset();
    m_tree.reset();
    m_pointer.reset();
}

void tst_KtDevTreeViewDrop::waitForDrag(const QPoint &from, const QPoint &to, const std::function<bool()> &ended)
{
    XTestPointerScript script(m_pointer.get(), XTestPointerScript::linePath(from, to, 20));
    script.start();
    // The wait keeps the event loop turning, so the widgets get the mouse events and can start the
    // drag. Both conditions are needed: the script may be done before the drop is handled, and a
    // drag may end while the script still runs.
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone() && ended(), TestTimeScale::ms(60000));
}

void tst_KtDevTreeViewDrop::tableDrops_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<qulonglong>("target");
    QTest::addColumn<bool>("moved");
    // Nothing here carries out the requested move, so Gate is still in RecorderGroup for every
    // row; the third row depends on that.
    QTest::newRow("channel onto an empty group") << "table" << "gate" << qulonglong(YardGroup) << true;
    QTest::newRow("channel onto a group of channels") << "table" << "gate" << qulonglong(LobbyGroup) << true;
    QTest::newRow("channel onto its own group") << "table" << "gate" << qulonglong(RecorderGroup) << false;
    QTest::newRow("channel onto a group of groups") << "table" << "gate" << qulonglong(FloorsGroup) << false;
    QTest::newRow("7 bytes") << "table" << "gate, 7 bytes" << qulonglong(YardGroup) << false;
    QTest::newRow("9 bytes") << "table" << "gate, 9 bytes" << qulonglong(YardGroup) << false;
    QTest::newRow("a freed channel's address") << "table" << "freed" << qulonglong(YardGroup) << false;
    QTest::newRow("a group's address") << "table" << "group" << qulonglong(YardGroup) << false;
    QTest::newRow("a channel outside the tree") << "table" << "loose" << qulonglong(YardGroup) << false;
    // The payload is a good one, so the source alone must cause the refusal.
    QTest::newRow("a plain table view") << "plain view" << "gate" << qulonglong(YardGroup) << false;
}

void tst_KtDevTreeViewDrop::tableDrops()
{
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(qulonglong, target);
    QFETCH(bool, moved);
    // Neither view is shown; they serve only as the source of the drag and outlive it, as
    // waitForDrag() returns after its end.
    TableView table;
    QTableView plainView;
    ktChannelData loose;
    quint64 address = quint64(quintptr(node(GateChannel)));
    if (payload == QLatin1String("freed")) {
        // Only the number is kept, taken before the delete; the test itself never reads through
        // it.
        auto *gone = new ktChannelData(nullptr);
        address = quint64(quintptr(gone));
        delete gone;
    } else if (payload == QLatin1String("group")) {
        // A live item of the tree, but no channel: being in the tree is not enough.
        address = quint64(quintptr(node(YardGroup)));
    } else if (payload == QLatin1String("loose")) {
        // A live channel that the tree does not hold, so its address has to be looked up there to
        // be refused.
        address = quint64(quintptr(&loose));
    }
    QByteArray bytes = DragPayload::encodeTableRow(address);
    // The eight bytes of Gate's address become seven or nine. The row expects a refusal for the
    // length, even where the first eight bytes are still right.
    if (payload.endsWith(QLatin1String("7 bytes")))
        bytes.chop(1);
    else if (payload.endsWith(QLatin1String("9 bytes")))
        bytes.append('\0');
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(DragPayload::tableFormat), bytes);
    m_starter->arm(source == QLatin1String("table") ? static_cast<QObject *>(&table) : &plainView, mime);

    QSignalSpy moves(m_view, &ktDevTreeView::dragInModReq);
    // The point (75, 75) is the centre of the 150 by 150 starter.
    waitForDrag(m_starter->mapToGlobal(QPoint(75, 75)), rowCentre(target), [this] { return m_starter->finished(); });
    if (moved) {
        QCOMPARE(moves.count(), 1);
        // The signal carries indexes of the tree, not of the proxy: first the moved row, then the
        // target.
        QCOMPARE(moves.at(0).at(0).value<QModelIndex>(), m_tree->indexForItem(node(GateChannel)));
        QCOMPARE(moves.at(0).at(1).value<QModelIndex>(), m_tree->indexForItem(node(target)));
    } else {
        // The wait ended after exec() returned, so zero means a refused drop and not one still
        // under way.
        QCOMPARE(moves.count(), 0);
    }
    // No drop line stays behind.
    QVERIFY(!m_tree->channelDropIndex.isValid());
}

void tst_KtDevTreeViewDrop::treeMoves_data()
{
    QTest::addColumn<qulonglong>("source");
    QTest::addColumn<qulonglong>("target");
    QTest::addColumn<bool>("moved");
    QTest::newRow("channel onto an empty group") << qulonglong(DoorChannel) << qulonglong(YardGroup) << true;
    // The target reported is the channel under the pointer, not the group that holds it.
    QTest::newRow("channel onto another channel") << qulonglong(DoorChannel) << qulonglong(GateChannel) << true;
    QTest::newRow("channel onto its own group") << qulonglong(DoorChannel) << qulonglong(LobbyGroup) << false;
    // FloorsGroup is the parent of EastGroup, so this move would put a group inside itself.
    QTest::newRow("group onto its own child") << qulonglong(FloorsGroup) << qulonglong(EastGroup) << false;
    QTest::newRow("group onto a group of channels") << qulonglong(YardGroup) << qulonglong(LobbyGroup) << false;
}

void tst_KtDevTreeViewDrop::treeMoves()
{
    QFETCH(qulonglong, source);
    QFETCH(qulonglong, target);
    QFETCH(bool, moved);
    QSignalSpy moves(m_view, &ktDevTreeView::dragInModReq);
    const int dragsBefore = m_view->dragsEnded;
    // If no drag starts, the count stays and the wait times out, so a refusal row cannot pass
    // merely because nothing was dragged.
    waitForDrag(rowCentre(source), rowCentre(target), [this, dragsBefore] { return m_view->dragsEnded > dragsBefore; });
    if (moved) {
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.at(0).at(0).value<QModelIndex>(), m_tree->indexForItem(node(source)));
        QCOMPARE(moves.at(0).at(1).value<QModelIndex>(), m_tree->indexForItem(node(target)));
    } else {
        QCOMPARE(moves.count(), 0);
    }
    QVERIFY(!m_tree->channelDropIndex.isValid());
}

int main(int argc, char *argv[])
{
    // Without a display of our own, start a private X server for the drags.
    PrivateXDisplay xserver;
    // This must come before QApplication, which connects to the display when constructed. The
    // private server is started only if DISPLAY is empty and one is available.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && PrivateXDisplay::available() && xserver.start(QSize(1280, 800)))
        qputenv("DISPLAY", xserver.display().toLatin1());
    // Read again to cover a display that was just set. If there is still none, the platform is
    // left alone and initTestCase() skips unless it is xcb anyway.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        // The inner scope destroys the test and then the application, with its connection to the
        // display, before the server stops.
        QApplication app(argc, argv);
        tst_KtDevTreeViewDrop test;
        result = QTest::qExec(&test, argc, argv);
    }
    xserver.stop();
    return result;
}

#include "tst_ktdevtreeviewdrop.moc"
