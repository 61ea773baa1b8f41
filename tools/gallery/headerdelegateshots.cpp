/*
 * Adds shots of table header views and of item delegates, each shown in a real table or tree with
 * sample rows. tableWithHeader puts a given header over a small generic model, while ChannelRows
 * is a purpose-built model for the delegate that draws channel rows. The scene header menus are
 * opened by openSectionMenu, a pose that runs once the table is on screen. Models and delegates
 * are parented to their view, so deleting the view clears up the whole shot. Widgets and pixmaps
 * are created inside the builders, because the shots are registered before QApplication exists.
 */
#include "gallery.h"
#include "galleryareas.h"

#include "ai/attendance/ktholidaysetupheaderview.h"
#include "ai/attendance/ktleavetypeheaderview.h"
#include "ai/occupancy/scenechannelheaderview.h"
#include "ai/occupancy/scenegroupheaderview.h"
#include "model/ktchanneldata.h"
#include "model/ktrowobjectmodel.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/headerviewrules.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAbstractTableModel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

namespace headerDelegateShots {

// Channel rows as the channel table's delegate reads them: 0 number, 1 group,
// 2 device, 3 name, 4 online (role 257), 5 recording (role 258), 6 edit
// button, 7 check box.
class ChannelRows : public QAbstractTableModel, public ktRowObjectModel
{
public:
    // The model owns the proxy that sorts and filters it. Views are given the proxy, and
    // rowObjectFromProxyIndex translates their indexes back to rows here.
    explicit ChannelRows(QObject *parent)
        : QAbstractTableModel(parent)
        , m_proxy(new QSortFilterProxyModel(this))
    {
        const char *const names[] = {"Gate north", "Hall", "Parking", "Yard"};
        // The four rows differ in state. Row 2, "Parking", is the only one offline; rows 1 and 3,
        // "Hall" and "Yard", are recording; and only row 1 has check state 2, the value of
        // Qt::Checked.
        for (int i = 0; i < 4; ++i) {
            auto *channel = new ktChannelData(this);
            channel->setName(QLatin1String(names[i]));
            channel->m_online = i != 2;
            channel->m_recordingMark = i % 2;
            channel->setCheckState(i == 1 ? 2 : 0);
            m_rows << channel;
        }
        // The rows are complete before the proxy is attached and do not change later, so the model
        // has no need to signal insertions.
        m_proxy->setSourceModel(this);
    }
    QSortFilterProxyModel *proxy() const { return m_proxy; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent means a cell is asked for children. A flat table must answer 0, or the
        // cells would seem to contain tables of their own.
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // value() gives null for a row outside the list, including the -1 of an invalid index, so
        // such requests end in an empty QVariant.
        const ktChannelData *row = m_rows.value(index.row());
        if (!row)
            return QVariant();
        // Columns 4 to 7 return no text. The online and recording states are offered under their
        // own roles below, and the delegate draws from those.
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0: return index.row() + 1;
            case 1: return QStringLiteral("Entrances");
            case 2: return QStringLiteral("NVR 16");
            case 3: return row->name();
            default: return QVariant();
            }
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::UserRole + 1 && index.column() == 4)
            return row->m_online;
        // The mark is a number, and anything other than 0 counts as recording.
        if (role == Qt::UserRole + 2 && index.column() == 5)
            return row->m_recordingMark != 0;
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const char *const titles[] = {"No.", "Group", "Device", "Name", "Online", "Recording", "Operation", ""};
        // The section test protects the array of eight titles. A new column means changing this
        // limit, the titles and columnCount together.
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 7)
            return QVariant();
        return QLatin1String(titles[section]);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Column 7 alone can be ticked by the user; the other columns can only be selected.
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | (index.column() == 7 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }
    ktChannelData *rowObjectFromProxyIndex(const QModelIndex &index) const override
    {
        // Once the proxy sorts or filters, its row numbers differ from those in m_rows, so the
        // index is mapped first. It must come from m_proxy, as mapToSource does not accept indexes
        // of another model. An invalid index gives null.
        return index.isValid() ? m_rows.value(m_proxy->mapToSource(index).row()) : nullptr;
    }

private:
    QList<ktChannelData *> m_rows;
    QSortFilterProxyModel *m_proxy;
};

// A table of the given width showing a header view over a few rows.
QTableView *tableWithHeader(QHeaderView *header, const QStringList &titles, int width)
{
    auto *view = new QTableView;
    auto *model = new QStandardItemModel(4, titles.size(), view);
    model->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < 4; ++row) {
        // Column 0 is left empty, as the place under a header's check box. The other cells show
        // their row, counted from 1, and their column: the first is "1-1" and, with three titles,
        // the last is "4-2".
        for (int column = 1; column < titles.size(); ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("%1-%2").arg(row + 1).arg(column)));
    }
    view->setModel(model);
    // The view takes ownership of the header and drops its default one. The model is already set
    // at this point, so the header receives it too and knows its sections.
    view->setHorizontalHeader(header);
    header->setMinimumHeight(30);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->setFixedSize(width, 170);
    return view;
}

QTableView *holidayTable(Qt::CheckState state)
{
    auto *header = new KTHolidaySetupHeaderView(Qt::Horizontal);
    // The state is handed straight to the header. The rows of this model have no check boxes, so
    // the partial and checked pictures depend on this call alone.
    header->onCheckStateChangeToTable(state);
    return tableWithHeader(header, {QString(), QStringLiteral("Holiday"), QStringLiteral("Date")}, 320);
}

QTableView *sceneGroupTable()
{
    // Blank titles are enough here: tableWithHeader takes the number of columns from the length of
    // the list.
    QStringList columns;
    for (int i = 0; i < 8; ++i)
        columns << QString();
    return tableWithHeader(new sceneGroupHeaderView(Qt::Horizontal), columns, 860);
}

// Opens the drop-down menu of a scene header section where a press on its arrow would.
QWidget *openSectionMenu(QWidget *shown, int section)
{
    // Both casts are unchecked, so this pose fits only tables whose header derives from
    // SceneMenuHeaderView.
    auto *header = static_cast<SceneMenuHeaderView *>(static_cast<QTableView *>(shown)->horizontalHeader());
    // repaint() draws at once instead of queuing an update, so the header has been painted before
    // arrowRect is asked for the arrow's place.
    header->viewport()->repaint();
    QMenu *menu = nullptr;
    // On a group header, section 6 gives the type menu and any other section the enable menu. A
    // channel header gives its enable menu whatever the section.
    if (auto *group = qobject_cast<sceneGroupHeaderView *>(header))
        menu = section == 6 ? group->typeMenu() : group->enableMenu();
    else if (auto *channel = qobject_cast<sceneChannelHeaderView *>(header))
        menu = channel->enableMenu();
    // For any other header the null result makes photographShot report a failure.
    if (!menu)
        return nullptr;
    // The first entry is ticked before the menu opens, so the picture shows a checked entry beside
    // unchecked ones.
    menu->actions().value(0)->setChecked(true);
    // The anchor is in viewport coordinates while popup() expects screen coordinates, hence the
    // mapping.
    menu->popup(header->viewport()->mapToGlobal(HeaderViewRules::menuAnchor(header->arrowRect(section))));
    Gallery::settle();
    return menu;
}

QTableView *channelTable()
{
    auto *view = new QTableView;
    auto *rows = new ChannelRows(view);
    // The view works on the proxy, so the delegate is handed proxy indexes, the kind that
    // rowObjectFromProxyIndex expects.
    view->setModel(rows->proxy());
    view->setItemDelegate(new ModelTablePushbuttonDelegate(7, view));
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setFixedSize(760, 190);
    // The proxy is not sorted, so row 2 is still "Parking": the picture shows the offline channel
    // as the selected row.
    view->selectRow(2);
    return view;
}

QTreeView *decoratedTree()
{
    auto *view = new QTreeView;
    auto *model = new QStandardItemModel(view);
    QPixmap green(14, 14);
    green.fill(QColor(47, 163, 107));
    // The three rows store a colour, a pixmap and a string under the same role, so one picture
    // shows how the delegate treats each kind of value.
    const QList<QPair<QString, QVariant>> items = {
        {QStringLiteral("Recordings"), QVariant(QColor(229, 83, 75))},
        {QStringLiteral("Pictures"), QVariant(green)},
        {QStringLiteral("Exports"), QVariant(QStringLiteral("folder"))},
    };
    for (const auto &item : items) {
        auto *row = new QStandardItem(item.first);
        // This is role 258, not Qt::DecorationRole, so a standard delegate would draw no
        // decoration from it.
        row->setData(item.second, Qt::UserRole + 2);
        model->appendRow(row);
    }
    view->setModel(model);
    view->setItemDelegate(new KtItemDelegate(view));
    view->setHeaderHidden(true);
    view->setFixedSize(220, 110);
    // Making "Pictures" the current row also selects it, so the pixmap is seen on the selection
    // colour.
    view->setCurrentIndex(model->index(1, 0));
    return view;
}

} // namespace headerDelegateShots

void addHeaderAndDelegateShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("header_holiday_unchecked"), [] { return headerDelegateShots::holidayTable(Qt::Unchecked); });
    gallery.add(QStringLiteral("header_holiday_partial"),
                [] { return headerDelegateShots::holidayTable(Qt::PartiallyChecked); });
    gallery.add(QStringLiteral("header_holiday_checked"), [] { return headerDelegateShots::holidayTable(Qt::Checked); });
    gallery.add(QStringLiteral("header_leave_type"), [] {
        auto *header = new KTLeaveTypeHeaderView(Qt::Horizontal);
        header->onCheckStateChangeToTable(Qt::Checked);
        // This only marks section 1, "Leave type", as sorted. Sorting is not enabled on the view,
        // so the rows keep their order.
        header->setSortIndicator(1, Qt::AscendingOrder);
        return headerDelegateShots::tableWithHeader(header, {QString(), QStringLiteral("Leave type"), QStringLiteral("Days")},
                                                    320);
    });
    gallery.add(QStringLiteral("header_checkbox"), [] {
        auto *header = new CheckBoxHeaderView(Qt::Horizontal);
        // Sections count from 0, so 7 is the last of the eight titles below.
        header->setCheckColumn(7);
        header->setSortIndicatorShown(true);
        header->setSectionsClickable(true);
        QStringList titles = {QStringLiteral("No."), QStringLiteral("Group"), QStringLiteral("Device"),
                              QStringLiteral("Name"), QStringLiteral("Online"), QStringLiteral("Recording"),
                              QStringLiteral("Operation"), QString()};
        return headerDelegateShots::tableWithHeader(header, titles, 760);
    });
    gallery.add(QStringLiteral("header_scene_group"), [] { return headerDelegateShots::sceneGroupTable(); });
    // This shot and the next build the same table; only the section passed to openSectionMenu
    // decides which menu appears.
    gallery.add(QStringLiteral("header_scene_group_enable_menu"), [] { return headerDelegateShots::sceneGroupTable(); },
                [](QWidget *shown) { return headerDelegateShots::openSectionMenu(shown, 2); });
    gallery.add(QStringLiteral("header_scene_group_type_menu"), [] { return headerDelegateShots::sceneGroupTable(); },
                [](QWidget *shown) { return headerDelegateShots::openSectionMenu(shown, 6); });
    gallery.add(QStringLiteral("header_scene_channel"), [] {
        QStringList columns;
        for (int i = 0; i < 5; ++i)
            columns << QString();
        return headerDelegateShots::tableWithHeader(new sceneChannelHeaderView(Qt::Horizontal), columns, 600);
    });
    gallery.add(QStringLiteral("delegate_channel_table"), [] { return headerDelegateShots::channelTable(); });
    gallery.add(QStringLiteral("delegate_item_decoration"), [] { return headerDelegateShots::decoratedTree(); });
}
