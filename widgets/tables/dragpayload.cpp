#include "widgets/tables/dragpayload.h"

#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktitemdata.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/tables/tableview.h"

#include <QDataStream>
#include <QDrag>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>
#include <QSet>

#include <cstring>

const char DragPayload::treeFormat[] = "DragedIndex";
const char DragPayload::tableFormat[] = "table-item-drag";
const char DragPayload::emapChannelFormat[] = "DragChannel_emap";

namespace DragPayloadSources {

QSet<const QObject *> &liveViews()
{
    static QSet<const QObject *> views;
    return views;
}

QSet<const QObject *> &liveEmapViews()
{
    static QSet<const QObject *> views;
    return views;
}

} // namespace DragPayloadSources

QByteArray DragPayload::encodeTreeNode(int kind, quint64 address)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_12);
    stream << qint32(kind) << qint64(address);
    return payload;
}

bool DragPayload::readTreeNode(const QByteArray &payload, int *kind, quint64 *address)
{
    if (payload.size() != 12)
        return false;
    QDataStream stream(payload);
    stream.setVersion(QDataStream::Qt_5_12);
    qint32 readKind = 0;
    qint64 readAddress = 0;
    stream >> readKind >> readAddress;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (kind != nullptr)
        *kind = readKind;
    if (address != nullptr)
        *address = quint64(readAddress);
    return true;
}

QByteArray DragPayload::encodeTableRow(quint64 address)
{
    const quintptr raw = quintptr(address);
    static_assert(sizeof(raw) == 8, "the table payload holds a 64-bit address");
    return QByteArray(reinterpret_cast<const char *>(&raw), int(sizeof(raw)));
}

bool DragPayload::readTableRow(const QByteArray &payload, quint64 *address)
{
    quintptr raw = 0;
    if (payload.size() != int(sizeof(raw)))
        return false;
    std::memcpy(&raw, payload.constData(), sizeof(raw));
    if (address != nullptr)
        *address = quint64(raw);
    return true;
}

QByteArray DragPayload::encodeEmapChannel(quint64 address)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_12);
    stream << qint64(address);
    return payload;
}

bool DragPayload::readEmapChannel(const QByteArray &payload, quint64 *address)
{
    if (payload.size() != 8)
        return false;
    QDataStream stream(payload);
    stream.setVersion(QDataStream::Qt_5_12);
    qint64 readAddress = 0;
    stream >> readAddress;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (address != nullptr)
        *address = quint64(readAddress);
    return true;
}

QMimeData *DragPayload::emapChannelMimeData(const ktChannelData *channel)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(emapChannelFormat), encodeEmapChannel(quint64(quintptr(channel))));
    return mime;
}

ktItemData *DragPayload::treeNode(const QDropEvent *event, int *kind)
{
    return event != nullptr ? treeNode(event->source(), event->mimeData(), kind) : nullptr;
}

ktItemData *DragPayload::treeNode(const QObject *source, const QMimeData *mime, int *kind)
{
    // Liveness first: only then is the source object looked at.
    if (!isLiveSource(source) || qobject_cast<const KtTreeView *>(source) == nullptr
        || mime == nullptr)
        return nullptr;
    int readKind = 0;
    quint64 address = 0;
    if (!readTreeNode(mime->data(QLatin1String(treeFormat)), &readKind, &address))
        return nullptr;
    if (readKind != 2 && readKind != 3)
        return nullptr;
    ktItemData *node = ktItemData::liveNode(address);
    if (node != nullptr && kind != nullptr)
        *kind = readKind;
    return node;
}

ktChannelData *DragPayload::tableRow(const QDropEvent *event)
{
    return event != nullptr ? tableRow(event->source(), event->mimeData()) : nullptr;
}

ktChannelData *DragPayload::tableRow(const QObject *source, const QMimeData *mime)
{
    if (!isLiveSource(source) || qobject_cast<const TableView *>(source) == nullptr
        || mime == nullptr)
        return nullptr;
    quint64 address = 0;
    if (!readTableRow(mime->data(QLatin1String(tableFormat)), &address))
        return nullptr;
    return qobject_cast<ktChannelData *>(ktItemData::liveNode(address));
}

ktChannelData *DragPayload::emapChannel(const QDropEvent *event)
{
    return event != nullptr ? emapChannel(event->source(), event->mimeData()) : nullptr;
}

ktChannelData *DragPayload::emapChannel(const QObject *source, const QMimeData *mime)
{
    if (!isLiveEmapSource(source) || mime == nullptr)
        return nullptr;
    quint64 address = 0;
    if (!readEmapChannel(mime->data(QLatin1String(emapChannelFormat)), &address) || address == 0)
        return nullptr;
    return qobject_cast<ktChannelData *>(ktItemData::liveNode(address));
}

void DragPayload::startWindowDrag(QWidget *window, const char *format)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(format), encodeTableRow(quint64(quintptr(window))));
    auto *drag = new QDrag(window);
    drag->setMimeData(mime);
    const QPixmap icon = QIcon(skinImagePath(QStringLiteral("preview/ChannelTree"), true, QStringLiteral("svg")))
                             .pixmap(QSize(30, 30));
    if (!icon.isNull())
        drag->setPixmap(icon.scaledToHeight(30));
    drag->setHotSpot(QPoint(20, 13));
    drag->exec(Qt::MoveAction);
}

const QObject *DragPayload::draggedWindow(const QObject *source, const QMimeData *mime, const char *format)
{
    quint64 address = 0;
    if (source == nullptr || mime == nullptr || !readTableRow(mime->data(QLatin1String(format)), &address))
        return nullptr;
    return address == quint64(quintptr(source)) ? source : nullptr;
}

void DragPayload::registerSource(const QObject *view)
{
    DragPayloadSources::liveViews().insert(view);
}

void DragPayload::unregisterSource(const QObject *view)
{
    DragPayloadSources::liveViews().remove(view);
}

bool DragPayload::isLiveSource(const QObject *object)
{
    return object != nullptr && DragPayloadSources::liveViews().contains(object);
}

void DragPayload::registerEmapSource(QObject *view)
{
    if (view == nullptr || DragPayloadSources::liveEmapViews().contains(view))
        return;
    DragPayloadSources::liveEmapViews().insert(view);
    QObject::connect(view, &QObject::destroyed, [view]() { DragPayloadSources::liveEmapViews().remove(view); });
}

void DragPayload::unregisterEmapSource(const QObject *view)
{
    DragPayloadSources::liveEmapViews().remove(view);
}

bool DragPayload::isLiveEmapSource(const QObject *object)
{
    return object != nullptr && DragPayloadSources::liveEmapViews().contains(object);
}
