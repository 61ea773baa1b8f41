#include "widgets/tables/grouptreedrag.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/ktitemdata.h"
#include "model/kttreemodel.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/tables/dragpayload.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

#include <cstring>

const char GroupTreeDrag::mimeFormat[] = "grouptree-drag";

static_assert(sizeof(QModelIndex) == GroupTreeDrag::payloadSize,
              "the payload is a model index as it lies in memory");

QByteArray GroupTreeDrag::encodeIndex(const QModelIndex &index)
{
    const qint32 row = index.row();
    const qint32 column = index.column();
    const quint64 internalId = quint64(index.internalId());
    const quint64 model = quint64(quintptr(index.model()));
    QByteArray payload(payloadSize, '\0');
    char *out = payload.data();
    std::memcpy(out, &row, sizeof(row));
    std::memcpy(out + 4, &column, sizeof(column));
    std::memcpy(out + 8, &internalId, sizeof(internalId));
    std::memcpy(out + 16, &model, sizeof(model));
    return payload;
}

bool GroupTreeDrag::readIndex(const QByteArray &payload, RawIndex *raw)
{
    if (payload.size() != payloadSize || raw == nullptr)
        return false;
    const char *in = payload.constData();
    std::memcpy(&raw->row, in, sizeof(raw->row));
    std::memcpy(&raw->column, in + 4, sizeof(raw->column));
    std::memcpy(&raw->internalId, in + 8, sizeof(raw->internalId));
    std::memcpy(&raw->model, in + 16, sizeof(raw->model));
    return true;
}

QMimeData *GroupTreeDrag::treeMimeData(const QModelIndex &treeIndex)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(mimeFormat), encodeIndex(treeIndex));
    return mime;
}

QMimeData *GroupTreeDrag::listMimeData(const QModelIndex &listIndex)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(mimeFormat), encodeIndex(listIndex));
    mime->setText(QString::number(listIndex.row()));
    return mime;
}

bool GroupTreeDrag::hasFormat(const QMimeData *mime)
{
    return mime != nullptr && mime->hasFormat(QLatin1String(mimeFormat));
}

ktItemData *GroupTreeDrag::treeNode(const QDropEvent *event, QModelIndex *treeIndex)
{
    return event != nullptr ? treeNode(event->source(), event->mimeData(), treeIndex) : nullptr;
}

ktItemData *GroupTreeDrag::treeNode(const QObject *source, const QMimeData *mime,
                                    QModelIndex *treeIndex)
{
    // Liveness first: only then is the source object looked at.
    if (!DragPayload::isLiveSource(source) || qobject_cast<const QAbstractItemView *>(source) == nullptr
        || mime == nullptr)
        return nullptr;
    RawIndex raw;
    if (!readIndex(mime->data(QLatin1String(mimeFormat)), &raw))
        return nullptr;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || raw.model != quint64(quintptr(static_cast<QAbstractItemModel *>(tree))))
        return nullptr;
    ktItemData *node = ktItemData::liveNode(raw.internalId);
    if (node == nullptr)
        return nullptr;
    // A live node counts only while it hangs in this model's tree.
    const ktItemData *top = node;
    while (top->parentItem() != nullptr)
        top = top->parentItem();
    if (top != static_cast<const ktItemData *>(tree->root()) || node == top)
        return nullptr;
    // The node's index now, not the one the payload was made from.
    const QModelIndex index = tree->indexForItem(node);
    if (!index.isValid())
        return nullptr;
    if (treeIndex != nullptr)
        *treeIndex = index;
    return node;
}

int GroupTreeDrag::listRow(const QDropEvent *event, int rowCount)
{
    return event != nullptr ? listRow(event->source(), event->mimeData(), rowCount) : -1;
}

int GroupTreeDrag::listRow(const QObject *source, const QMimeData *mime, int rowCount)
{
    if (!DragPayload::isLiveSource(source) || mime == nullptr)
        return -1;
    const auto *list = qobject_cast<const PreviewDevList *>(source);
    if (list == nullptr)
        return -1;
    RawIndex raw;
    if (!readIndex(mime->data(QLatin1String(mimeFormat)), &raw))
        return -1;
    if (raw.model != quint64(quintptr(list->model())))
        return -1;
    const QString text = mime->text().trimmed();
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar digit : text) {
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return -1;
    }
    const int row = text.toInt();
    if (row < 0 || row >= rowCount || row >= list->count())
        return -1;
    return row;
}

ktChannelData *GroupTreeDrag::listChannel(const QDropEvent *event)
{
    return event != nullptr ? listChannel(event->source(), event->mimeData()) : nullptr;
}

ktChannelData *GroupTreeDrag::listChannel(const QObject *source, const QMimeData *mime)
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (device == nullptr)
        return nullptr;
    const int row = listRow(source, mime, device->m_ChnList.size());
    return row >= 0 ? device->channelAt(row) : nullptr;
}
