#pragma once

#include <QByteArray>
#include <QModelIndex>

class QDropEvent;
class QMimeData;
class QObject;
class ktChannelData;
class ktItemData;

// The "grouptree-drag" payload of the live view's drag sources: the raw bytes
// of a model index (row and column as 32-bit integers, internal identifier and
// model pointer as 64-bit values, in the machine's byte order). The live device
// tree writes an index of the tree model; the device-login channel list writes
// an index of its own model and the row number as the mime text.
//
// The payload means something only inside this process and only while its
// model and node live, so receivers read it only through treeNode and
// listRow/listChannel: a drop counts only when its source is a live drag
// source of this process (DragPayload's registry), the payload has the exact
// length, the model is the expected one and the node address is that of a
// live tree node; anything else gives null (or -1) before any address is
// followed.
class GroupTreeDrag
{
public:
    static const char mimeFormat[];
    static constexpr int payloadSize = 24;

    // The four fields as the payload carries them.
    struct RawIndex
    {
        qint32 row = -1;
        qint32 column = -1;
        quint64 internalId = 0;
        quint64 model = 0;
    };

    static QByteArray encodeIndex(const QModelIndex &index);
    // False unless the payload is exactly payloadSize bytes.
    static bool readIndex(const QByteArray &payload, RawIndex *raw);

    // Mime data of a tree drag (index of the tree model) and of a channel list
    // drag (the list's own index; the row number as text). The caller owns it.
    static QMimeData *treeMimeData(const QModelIndex &treeIndex);
    static QMimeData *listMimeData(const QModelIndex &listIndex);
    static bool hasFormat(const QMimeData *mime);

    // The live tree node a tree drop names, and its current index in the tree
    // model when treeIndex is given; null when the drop is not a live tree
    // drag of this process.
    static ktItemData *treeNode(const QDropEvent *event, QModelIndex *treeIndex = nullptr);
    static ktItemData *treeNode(const QObject *source, const QMimeData *mime,
                                QModelIndex *treeIndex = nullptr);

    // The row a channel list drop names, 0 <= row < rowCount and a row of the
    // source list; -1 when the drop is not a live channel list drag of this
    // process or the number is out of range.
    static int listRow(const QDropEvent *event, int rowCount);
    static int listRow(const QObject *source, const QMimeData *mime, int rowCount);
    // Device-login mode: the login device's channel a channel list drop names,
    // or null.
    static ktChannelData *listChannel(const QDropEvent *event);
    static ktChannelData *listChannel(const QObject *source, const QMimeData *mime);

private:
    GroupTreeDrag() = delete;
};
