#include "localrecord/playback/ktdeltreeview.h"

#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "model/ktchanneldata.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {
// Item role holding the kept channel's record.
constexpr int delTreeChannelRole = Qt::UserRole + 1;
}

KTDelTreeView::KTDelTreeView(QWidget *parent)
    : KtTreeView(parent),
      m_items(new QStandardItemModel(this))
{
    setFocusPolicy(Qt::ClickFocus);
    header()->setVisible(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShadow(QFrame::Sunken);
    setIndentation(20);
    setAllColumnsShowFocus(true);
    setAnimated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setModel(m_items);
}

KTDelTreeView::~KTDelTreeView() = default;

void KTDelTreeView::setModelType(int type)
{
    if (type == 1)
        bindModel(Model_ServiceLocator::getDelTreeModel(), type);
    else if (type == 2)
        bindModel(Model_ServiceLocator::getSecondDelTreeModel(), type);
    else
        m_type = type;
}

void KTDelTreeView::bindModel(ktDelTreeModel *model, int type)
{
    m_type = type;
    if (m_source != nullptr)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    if (model != nullptr)
        connect(model, &QAbstractItemModel::modelReset, this, &KTDelTreeView::rebuild);
    rebuild();
}

void KTDelTreeView::rebuild()
{
    m_items->clear();
    if (m_source == nullptr)
        return;
    QMap<qulonglong, QStandardItem *> groups;
    const QList<ktChannelData *> channels = m_source->deletedChannels();
    for (ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        QStandardItem *group = groups.value(channel->groupId());
        if (group == nullptr) {
            group = new QStandardItem(channel->m_groupName);
            group->setEditable(false);
            group->setCheckable(true);
            group->setAutoTristate(true);
            groups.insert(channel->groupId(), group);
            m_items->appendRow(group);
        }
        auto *row = new QStandardItem(channel->name());
        row->setEditable(false);
        row->setCheckable(true);
        row->setData(QVariant::fromValue(reinterpret_cast<quintptr>(channel)), delTreeChannelRole);
        group->appendRow(row);
    }
    expandAll();
}

QList<ktChannelData *> KTDelTreeView::checkedChannels() const
{
    QList<ktChannelData *> out;
    checkedChannels(&out);
    return out;
}

void KTDelTreeView::checkedChannels(QList<ktChannelData *> *out) const
{
    if (out == nullptr || m_source == nullptr)
        return;
    // Only records the model still holds are handed out.
    const QList<ktChannelData *> held = m_source->deletedChannels();
    for (int g = 0; g < m_items->rowCount(); ++g) {
        QStandardItem *group = m_items->item(g);
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem *row = group->child(c);
            if (row->checkState() != Qt::Checked)
                continue;
            auto *channel = reinterpret_cast<ktChannelData *>(row->data(delTreeChannelRole).value<quintptr>());
            if (held.contains(channel))
                out->append(channel);
        }
    }
}

void KTDelTreeView::clearModel()
{
    for (int g = 0; g < m_items->rowCount(); ++g) {
        QStandardItem *group = m_items->item(g);
        for (int c = 0; c < group->rowCount(); ++c)
            group->child(c)->setCheckState(Qt::Unchecked);
        group->setCheckState(Qt::Unchecked);
    }
}

QModelIndex KTDelTreeView::indexOfChannel(const ktChannelData *channel) const
{
    for (int g = 0; g < m_items->rowCount(); ++g) {
        QStandardItem *group = m_items->item(g);
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem *row = group->child(c);
            if (row->data(delTreeChannelRole).value<quintptr>() == reinterpret_cast<quintptr>(channel))
                return row->index();
        }
    }
    return QModelIndex();
}
