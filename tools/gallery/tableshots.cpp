#include "gallery.h"
#include "galleryareas.h"

#include "core/languagetable.h"
#include "devices/checkboxtableview.h"
#include "devices/kttableview.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/ktrowobjectmodel.h"
#include "model/kttreemodel.h"
#include "model/tableviewsortproxy.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/kttablemodel.h"
#include "widgets/tables/kttreeview.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSortFilterProxyModel>

namespace tableShots {

const QColor hoverColour(47, 74, 64);

// The channel table's rows as its cells read them (0 number, 1 group,
// 2 device, 3 name, 4 online, 5 recording, 6 edit button, 7 check box), with
// the hovered row drawn in the hover colour.
class ChannelTableRows : public KtTableModel, public ktRowObjectModel
{
    Q_OBJECT

public:
    explicit ChannelTableRows(QObject *parent)
        : KtTableModel(parent)
        , m_proxy(new TableViewSortProxy(this))
    {
        const char *const names[] = {"Gate north", "Hall", "Parking", "Yard", "Loading bay"};
        for (int i = 0; i < 5; ++i) {
            auto *channel = new ktChannelData(this);
            channel->setName(QLatin1String(names[i]));
            channel->m_online = i != 2;
            channel->m_statusFlag = i % 2;
            channel->setCheckState(i == 1 || i == 3 ? 2 : 0);
            m_rows << channel;
        }
        m_proxy->setSourceModel(this);
        m_proxy->setDynamicSortFilter(true);
    }
    TableViewSortProxy *proxy() const { return m_proxy; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const ktChannelData *row = m_rows.value(index.row());
        if (row == nullptr)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0: return uint(index.row() + 1);
            case 1: return QStringLiteral("Entrances");
            case 2: return QStringLiteral("NVR 16");
            case 3: return row->name();
            default: return QVariant();
            }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            return index.row() == hoverRow() ? QVariant(QBrush(hoverColour)) : QVariant();
        case Qt::UserRole + 1:
            return index.column() == 4 ? QVariant(row->m_online) : QVariant();
        case Qt::UserRole + 2:
            return index.column() == 5 ? QVariant(row->m_statusFlag != 0) : QVariant();
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const int ids[] = {157, 722, 746, 723, 724, 725, 817};
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 7)
            return QVariant();
        return section < 7 ? LanguageTable::text(ids[section]) : QString();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled
            | (index.column() == 7 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        ktChannelData *row = rowObjectFromProxyIndex(index);
        if (role != Qt::CheckStateRole || row == nullptr)
            return false;
        row->setCheckState(value.toInt());
        updateHeaderState();
        return true;
    }
    ktChannelData *rowObjectFromProxyIndex(const QModelIndex &index) const override
    {
        return index.isValid() ? m_rows.value(m_proxy->mapToSource(index).row()) : nullptr;
    }
    Q_INVOKABLE void setAllChecked(int state)
    {
        beginResetModel();
        for (ktChannelData *row : qAsConst(m_rows))
            row->setCheckState(state);
        endResetModel();
    }
    void updateHeaderState()
    {
        int checked = 0;
        for (const ktChannelData *row : qAsConst(m_rows))
            checked += row->checkState() == 2 ? 1 : 0;
        emit dataChangeToheader(checked == 0 ? Qt::Unchecked
                                             : checked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked);
    }

signals:
    void dataChangeToheader(Qt::CheckState state);

private:
    QList<ktChannelData *> m_rows;
    TableViewSortProxy *m_proxy;
};

CheckBoxTableView *channelTable()
{
    auto *view = new CheckBoxTableView;
    auto *rows = new ChannelTableRows(view);
    view->setTableModel(rows->proxy(), 7);
    rows->updateHeaderState();
    view->sortByColumn(3, Qt::AscendingOrder);
    view->setFixedSize(800, 200);
    view->setColumnWidth(0, 50);
    for (int column = 1; column < 7; ++column)
        view->setColumnWidth(column, 100);
    return view;
}

// Moves the pointer over a row of the shown table, as the mouse would.
QWidget *hoverRow(QWidget *shown, int row)
{
    auto *view = static_cast<QTableView *>(shown);
    const QPoint pos = view->visualRect(view->model()->index(row, 2)).center();
    QMouseEvent move(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    Gallery::settle();
    return view;
}

KtTableView *foundDevicesTable()
{
    auto *view = new KtTableView;
    auto *rows = new ChannelTableRows(view);
    view->setModel(rows);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setFixedSize(600, 200);
    for (int column = 4; column < 8; ++column)
        view->hideColumn(column);
    return view;
}

// The device tree: a recorder with channels, a camera, and a site group.
class DeviceTree : public KtTreeView
{
public:
    DeviceTree()
        : m_model(new ktTreeModel(this))
        , m_proxy(new QSortFilterProxyModel(this))
    {
        ktItemData *devices = add(m_model->root(), new ktGroupData, "Devices");
        ktItemData *nvr = add(devices, new ktGroupData, "NVR 16");
        for (const char *name : {"Gate north", "Hall", "Parking"})
            add(nvr, new ktChannelData, name);
        ktItemData *camera = add(devices, new ktGroupData, "Dome camera");
        add(camera, new ktChannelData, "Lobby");
        add(devices, new ktGroupData, "Warehouse DVR");
        m_proxy->setSourceModel(m_model);
        setModel(m_proxy);
        setProxyModel(m_proxy);
        setChannelDragEnabled(true);
        expandAll();
        collapse(m_proxy->mapFromSource(m_model->indexForItem(camera)));
        m_selected = nvr->childAt(1);
        setFixedSize(260, 240);
    }

    // Selects a channel once the tree is on screen.
    QWidget *selectChannel()
    {
        setCurrentIndex(m_proxy->mapFromSource(m_model->indexForItem(m_selected)));
        Gallery::settle();
        return this;
    }

private:
    ktItemData *add(ktItemData *parent, ktItemData *item, const char *name)
    {
        item->setName(QLatin1String(name));
        m_model->insertSorted(parent, item);
        return item;
    }

    ktTreeModel *m_model;
    QSortFilterProxyModel *m_proxy;
    ktItemData *m_selected = nullptr;
};

// The channel modify dialog as the channel table opens it.
Dialog_Base *channelModifyDialog(bool dome)
{
    auto *channel = new ktChannelData;
    channel->setName(QStringLiteral("Gate north"));
    channel->m_domeFlag = dome ? 1 : 0;
    auto *content = new widget_channel_modify(channel);
    auto *dialog = new Dialog_Base(content, LanguageTable::text(1173), nullptr, true, 0);
    channel->setParent(dialog);
    return dialog;
}

} // namespace tableShots

void addTableAndTreeShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("table_channel"), [] { return tableShots::channelTable(); });
    gallery.add(QStringLiteral("table_channel_hover"), [] { return tableShots::channelTable(); },
                [](QWidget *shown) { return tableShots::hoverRow(shown, 2); });
    gallery.add(QStringLiteral("table_channel_all_checked"), [] {
        CheckBoxTableView *view = tableShots::channelTable();
        view->checkStateChange(Qt::Checked);
        view->checkBoxHeader()->setCheckState(Qt::Checked);
        view->selectRow(1);
        return view;
    });
    gallery.add(QStringLiteral("table_found_devices_hover"), [] { return tableShots::foundDevicesTable(); },
                [](QWidget *shown) { return tableShots::hoverRow(shown, 1); });
    gallery.add(QStringLiteral("tree_devices"), [] { return new tableShots::DeviceTree; },
                [](QWidget *shown) { return static_cast<tableShots::DeviceTree *>(shown)->selectChannel(); });
    gallery.add(QStringLiteral("channel_modify_bullet"), [] { return tableShots::channelModifyDialog(false); });
    gallery.add(QStringLiteral("channel_modify_dome"), [] { return tableShots::channelModifyDialog(true); });
}

#include "tableshots.moc"
