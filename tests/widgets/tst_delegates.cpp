/*
 * Tests how the table delegates place their buttons, fill their style options and react to the
 * mouse, where a check box sits in its cell, and which folder opens when no file manager answers.
 * ChannelRows holds the row objects together with its own sort proxy, and ChannelTable puts that
 * proxy and a delegate into a shown view. Mouse events sent to the viewport then pass through the
 * delegate and come back as a signal or as a write into ChannelRows. The view sorts by name
 * descending, so view rows and source rows differ and a wrong mapping shows.
 */
#include "model/ktchanneldata.h"
#include "model/ktrowobjectmodel.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/checkboxrect.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAbstractTableModel>
#include <QPainter>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Eight columns as the channel table's delegate reads them: 0 name, 4 online
// (role 257), 5 recording (role 258), 6 edit button, 7 check box. Check-state
// writes come with indexes of the sort proxy, as from the view's delegate.
class ChannelRows : public QAbstractTableModel, public ktRowObjectModel
{
public:
    explicit ChannelRows(const QStringList &names)
    {
        for (const QString &name : names) {
            auto *channel = new ktChannelData(this);
            channel->setName(name);
            // The size is read before the channel is appended, so the online flag alternates from
            // the first row: Gate (0) online, Hall (1) offline, Yard (2) online.
            channel->m_online = rows.size() % 2 == 0;
            rows << channel;
        }
        proxy.setSourceModel(this);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // value() gives null for a row out of range, such as the -1 of an invalid index, where
        // at() would assert.
        const ktChannelData *row = rows.value(index.row());
        if (!row)
            return QVariant();
        if (role == Qt::DisplayRole && index.column() == 0)
            return row->name();
        if (role == Qt::UserRole + 1 && index.column() == 4)
            return row->m_online;
        if (role == Qt::UserRole + 2 && index.column() == 5)
            return false;
        // Qt::CheckStateRole also ends here with an empty value, so the state shown in column 7
        // has to come from the row object and not from data().
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (index.column() == 7)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // Unlike the usual setData(), this one wants an index of the proxy. A write through
    // proxy.setData() would arrive with a source index and be refused, so the caller has to hand
    // its own proxy index straight to this model. An invalid index has no model and is refused by
    // the same check, which keeps rows.at() below in range.
    bool setData(const QModelIndex &proxyIndex, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || proxyIndex.model() != &proxy)
            return false;
        const QModelIndex source = proxy.mapToSource(proxyIndex);
        rows.at(source.row())->setCheckState(value.toInt());
        ++checkWrites;
        // Emitted with the source index: the proxy listens to this model and translates the change
        // for the view.
        emit dataChanged(source, source);
        return true;
    }
    ktChannelData *rowObjectFromProxyIndex(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return nullptr;
        return rows.value(proxy.mapToSource(index).row());
    }

    QList<ktChannelData *> rows;
    QSortFilterProxyModel proxy;
    // Counts accepted writes, so a test can tell a press that wrote nothing from one that wrote
    // the same state again.
    int checkWrites = 0;
};

// Makes initStyleOption() callable from outside, so a test can read the option the delegate would
// work with and needs no painting.
class InspectableDelegate : public ModelTablePushbuttonDelegate
{
public:
    using ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate;
    void prepare(QStyleOptionViewItem *option, const QModelIndex &index) const { initStyleOption(option, index); }
};

class InspectableItemDelegate : public KtItemDelegate
{
public:
    void prepare(QStyleOptionViewItem *option, const QModelIndex &index) const { initStyleOption(option, index); }
};

// The channel table as a page shows it: sorted by name, descending.
struct ChannelTable
{
    ChannelTable()
        : rows({QStringLiteral("Gate"), QStringLiteral("Hall"), QStringLiteral("Yard")})
        , delegate(7)
    {
        view.setModel(&rows.proxy);
        view.setItemDelegate(&delegate);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setSortingEnabled(true);
        // The view now shows Yard, Hall, Gate: view rows 0, 1, 2 are source rows 2, 1, 0. Row 1 is
        // the same in both orders, so a test of the mapping needs row 0 or 2.
        view.sortByColumn(0, Qt::DescendingOrder);
        // Eight columns of 100 pixels take 800, which leaves room for the row header and keeps
        // columns 6 and 7 inside the viewport, where the mouse events go.
        view.resize(900, 200);
        for (int c = 0; c < 8; ++c)
            view.setColumnWidth(c, 100);
        view.show();
    }
    // Takes a view row and gives a point in viewport coordinates. The button's size and spacing
    // are repeated here, so they have to agree with what the delegate itself uses, or the clicks
    // miss.
    QPoint editButtonCentre(int row) const
    {
        return ModelTablePushbuttonDelegate::buttonRect(view.visualRect(rows.proxy.index(row, 6)), 0, 1, 20, 20, 3)
            .center();
    }
    // Asks the style for the indicator's place in the check column of a view row. The delegate has
    // to prepare the option first: without the check feature set, the style lays out no indicator.
    QRect checkIndicator(int row)
    {
        const QModelIndex index = rows.proxy.index(row, 7);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // Set after initFrom(), which fills rect with the whole widget's rectangle.
        option.rect = view.visualRect(index);
        option.widget = &view;
        delegate.prepare(&option, index);
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    }
    // The view is declared last and so destroyed first. It owns neither model nor delegate, and
    // both have to outlive it.
    ChannelRows rows;
    InspectableDelegate delegate;
    QTableView view;
};

} // namespace

// QTest runs a slot once for each row its _data partner adds. The tests that use a ChannelTable
// build a new one each time, so no check state or selection carries over.
class tst_Delegates : public QObject
{
    Q_OBJECT

private slots:
    void buttonRect_data();
    void buttonRect();
    void editButton_data();
    void editButton();
    void checkColumnPress_data();
    void checkColumnPress();
    void checkColumnWithoutRowObjects();
    void extraDecoration_data();
    void extraDecoration();
    void checkBoxPlacement_data();
    void checkBoxPlacement();
    void showInFolderWithoutFileManager_data();
    void showInFolderWithoutFileManager();
};

void tst_Delegates::buttonRect_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("rect");

    // The group of buttons is centred as a whole, with halves rounded down. One button in a 100 x
    // 30 cell starts at (100 - 20) / 2 = 40 and (30 - 20) / 2 = 5. In the moved cell it starts at
    // 10 + 41 / 2 = 30 and 40 + 5 / 2 = 42.
    QTest::newRow("one button centred") << QRect(0, 0, 100, 30) << 0 << 1 << QRect(40, 5, 20, 20);
    QTest::newRow("one button in a moved cell") << QRect(10, 40, 61, 25) << 0 << 1 << QRect(30, 42, 20, 20);
    // Three buttons with two gaps take 3 * 20 + 2 * 3 = 66 pixels, so the first starts at (100 -
    // 66) / 2 = 17 and the third at 17 + 2 * 23 = 63.
    QTest::newRow("first of three") << QRect(0, 0, 100, 30) << 0 << 3 << QRect(17, 5, 20, 20);
    QTest::newRow("third of three, 3 pixels apart") << QRect(0, 0, 100, 30) << 2 << 3 << QRect(63, 5, 20, 20);
}

void tst_Delegates::buttonRect()
{
    QFETCH(QRect, cell);
    QFETCH(int, button);
    QFETCH(int, count);
    QFETCH(QRect, rect);
    QCOMPARE(ModelTablePushbuttonDelegate::buttonRect(cell, button, count, 20, 20, 3), rect);
}

void tst_Delegates::editButton_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reported");

    QTest::newRow("click on the button") << 1 << QPoint() << int(Qt::LeftButton) << true;
    // The centre of a 20 pixel button lies 9 pixels from its left and top edges, so this offset
    // hits the top pixel row near the right corner, still inside.
    QTest::newRow("click on the first row's button") << 0 << QPoint(9, -9) << int(Qt::LeftButton) << true;
    // 30 pixels right of the centre is past the button's edge but still within the 100 pixel
    // column.
    QTest::newRow("click beside the button") << 2 << QPoint(30, 0) << int(Qt::LeftButton) << false;
    QTest::newRow("right click on the button") << 1 << QPoint() << int(Qt::RightButton) << false;
}

void tst_Delegates::editButton()
{
    QFETCH(int, row);
    QFETCH(QPoint, offset);
    QFETCH(int, button);
    QFETCH(bool, reported);

    ChannelTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy edits(&table.delegate, &ModelTablePushbuttonDelegate::ModifyChnRow);
    const QPoint pos = table.editButtonCentre(row) + offset;

    QTest::mousePress(table.view.viewport(), Qt::MouseButton(button), Qt::NoModifier, pos);
    if (button == Qt::LeftButton) {
        // The press is not consumed: the row is selected as for any cell.
        QCOMPARE(table.view.selectionModel()->selectedRows().value(0).row(), row);
    }
    // The press alone reports nothing; the edit signal belongs to the release.
    QCOMPARE(edits.count(), 0);
    QTest::mouseRelease(table.view.viewport(), Qt::MouseButton(button), Qt::NoModifier, pos);
    QCOMPARE(edits.count(), reported ? 1 : 0);
    // The signal carries the view row. The row 0 case proves it, since that row is source row 2.
    if (reported)
        QCOMPARE(edits.at(0).at(0).toInt(), row);
}

void tst_Delegates::checkColumnPress_data()
{
    // States are Qt::CheckState numbers: 0 unchecked, 1 partially checked, 2 checked.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onIndicator");
    QTest::addColumn<int>("after");

    QTest::newRow("unchecked row checks") << 0 << true << 2;
    QTest::newRow("checked row unchecks") << 2 << true << 0;
    QTest::newRow("partial row checks, never partial") << 1 << true << 2;
    QTest::newRow("press beside the indicator changes nothing") << 0 << false << 0;
}

void tst_Delegates::checkColumnPress()
{
    QFETCH(int, state);
    QFETCH(bool, onIndicator);
    QFETCH(int, after);

    ChannelTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // View row 0 of the descending table is "Yard", the third source row.
    ktChannelData *yard = table.rows.rows.at(2);
    // Set on the row object directly and not through setData(), so checkWrites stays 0 and counts
    // just the press.
    yard->setCheckState(state);

    QStyleOptionViewItem option;
    option.rect = table.view.visualRect(table.rows.proxy.index(0, 7));
    table.delegate.prepare(&option, table.rows.proxy.index(0, 7));
    QVERIFY(option.features & QStyleOptionViewItem::HasCheckIndicator);
    QCOMPARE(int(option.checkState), state);

    const QRect indicator = table.checkIndicator(0);
    QVERIFY(indicator.isValid());
    const QPoint pos = onIndicator ? indicator.center() : QPoint(indicator.right() + 40, indicator.center().y());
    QTest::mousePress(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    // The box changes on the press, with no release sent, unlike the edit button.
    QCOMPARE(yard->checkState(), after);
    QCOMPARE(table.rows.checkWrites, onIndicator ? 1 : 0);
    // Gate and Hall stay unchecked. A press on view row 0 that was not mapped to its source row
    // would have changed Gate.
    for (int other : {0, 1})
        QCOMPARE(table.rows.rows.at(other)->checkState(), 0);
}

void tst_Delegates::checkColumnWithoutRowObjects()
{
    // A source model without row nodes: the check column shows and changes nothing.
    QStandardItemModel plain(2, 8);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&plain);
    InspectableDelegate delegate(7);
    QStyleOptionViewItem option;
    // A marker: it would be gone if preparing the option wrote a text for this column.
    option.text = QStringLiteral("untouched");
    delegate.prepare(&option, proxy.index(0, 7));
    QVERIFY(!(option.features & QStyleOptionViewItem::HasCheckIndicator));
    QCOMPARE(option.text, QStringLiteral("untouched"));
}

void tst_Delegates::extraDecoration_data()
{
    QTest::addColumn<QVariant>("extra");
    QTest::addColumn<bool>("decorated");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("keepsBaseIcon");

    QPixmap pixmap(12, 8);
    pixmap.fill(Qt::red);
    QImage image(10, 6, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPixmap iconPicture(16, 16);
    iconPicture.fill(Qt::green);

    QTest::newRow("text, as a file dialog gives: the file icon stays")
        << QVariant(QStringLiteral("folder")) << true << QSize(16, 16) << true;
    QTest::newRow("pixmap takes its own size") << QVariant(pixmap) << true << QSize(12, 8) << false;
    QTest::newRow("image takes its own size") << QVariant(image) << true << QSize(10, 6) << false;
    QTest::newRow("colour fills the decoration size") << QVariant(QColor(Qt::yellow)) << true << QSize(16, 16) << false;
    QTest::newRow("icon at its actual size") << QVariant(QIcon(iconPicture)) << true << QSize(16, 16) << false;
    QTest::newRow("no extra value") << QVariant() << false << QSize(16, 16) << true;
}

void tst_Delegates::extraDecoration()
{
    QFETCH(QVariant, extra);
    QFETCH(bool, decorated);
    QFETCH(QSize, size);
    QFETCH(bool, keepsBaseIcon);

    QStandardItemModel model(1, 1);
    QPixmap fileIcon(16, 16);
    fileIcon.fill(Qt::white);
    const QIcon baseIcon(fileIcon);
    model.setData(model.index(0, 0), QStringLiteral("report.csv"));
    // The row without an extra value gets no file icon either, because that icon alone would set
    // the decoration feature the row expects to be absent.
    if (keepsBaseIcon && extra.isValid())
        model.setData(model.index(0, 0), baseIcon, Qt::DecorationRole);
    model.setData(model.index(0, 0), extra, Qt::UserRole + 2);

    InspectableItemDelegate delegate;
    QStyleOptionViewItem option;
    // An input to prepare() as well as a result: text, colour and icon end with this size, while
    // the 12 x 8 pixmap and the 10 x 6 image replace it.
    option.decorationSize = QSize(16, 16);
    option.state |= QStyle::State_Enabled;
    delegate.prepare(&option, model.index(0, 0));
    QCOMPARE(bool(option.features & QStyleOptionViewItem::HasDecoration), decorated);
    QCOMPARE(option.index, model.index(0, 0));
    QCOMPARE(option.decorationSize, size);
    // Equal cache keys mean the very same icon, not a redrawn copy.
    if (decorated && keepsBaseIcon)
        QCOMPARE(option.icon.cacheKey(), baseIcon.cacheKey());
    if (extra.userType() == QMetaType::QColor)
        QCOMPARE(option.icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));
}

void tst_Delegates::checkBoxPlacement_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QPoint>("centre");

    // The box's centre sits a quarter of the way across and half way down
    // (integer halves of cell and indicator, so odd sizes round down).
    QTest::newRow("cell at the origin") << QRect(0, 0, 80, 50) << QPoint(20, 25);
    // 80 + 140 / 4 = 115 across and 100 + 50 / 2 = 125 down; the narrow cell gives 10 + 20 / 4 =
    // 15 and 10 + 16 / 2 = 18.
    QTest::newRow("moved cell") << QRect(80, 100, 140, 50) << QPoint(115, 125);
    QTest::newRow("narrow low cell") << QRect(10, 10, 20, 16) << QPoint(15, 18);
}

void tst_Delegates::checkBoxPlacement()
{
    QFETCH(QRect, cell);
    QFETCH(QPoint, centre);

    const QStyleOptionButton button;
    // The indicator's size depends on the style in use, so it is asked for and not written as a
    // number.
    const QSize indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button).size();
    QVERIFY(!indicator.isEmpty());
    QStyleOptionViewItem option;
    option.rect = cell;
    const QRect box = checkBoxRect(option);
    QCOMPARE(box.size(), indicator);
    // Compares the corner and not box.center(), because QRect rounds its centre down: a box 20
    // wide starting at 10 has its centre at 19, not 20.
    QCOMPARE(box.topLeft(), centre - QPoint(indicator.width() / 2, indicator.height() / 2));
}

void tst_Delegates::showInFolderWithoutFileManager_data()
{
    QTest::addColumn<bool>("throughNotice");
    QTest::newRow("direct") << false;
    QTest::newRow("notice link") << true;
}

void tst_Delegates::showInFolderWithoutFileManager()
{
    QFETCH(bool, throughNotice);
    // The test has no session bus (main() points it nowhere): the folder of
    // the file opens instead, never the file itself.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither the file nor its "day" folder is created, so the folder to open has to come from the
    // path alone. The space in the name also has to survive the trip through the notice's link
    // text.
    const QString file = dir.filePath(QStringLiteral("day/1_8_Door 1_20260102030405.rf"));
    QList<QUrl> opened;
    setFolderOpener([&opened](const QUrl &folder) { opened << folder; });
    if (throughNotice) {
        Widget_Popup popup(nullptr, 3000, false, 0);
        popup.openFolder(QUrl::fromLocalFile(file).toString());
    } else {
        showInFolder(file);
    }
    // An empty file name opens nothing: the list below still has one entry.
    showInFolder(QString());
    // The opener holds a reference to the local list, so it is replaced before the comparison,
    // which returns early when it fails.
    setFolderOpener(FolderOpener());
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("day")))});
}

int main(int argc, char **argv)
{
    // No file manager may answer these tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvo-test-bus");
    // Created after the bus address is set, so nothing the application starts can connect to the
    // real session bus first.
    QApplication app(argc, argv);
    tst_Delegates test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_delegates.moc"
