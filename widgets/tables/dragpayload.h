#pragma once

#include <QByteArray>

class QDropEvent;
class QMimeData;
class QObject;
class QWidget;
class ktChannelData;
class ktItemData;

// The in-process drag payloads of the device tree, the channel table and the
// e-map tree.
// Both name a tree node by its address, which means something only inside
// this process and only while the node lives. Receivers read a drop only
// through treeNode and tableRow: a drop counts only when it comes from a
// KtTreeView (or TableView) of this process that is still alive, its payload
// has the exact length, and the address is that of a live tree node; anything
// else gives null before any address is followed.
class DragPayload
{
public:
    // Mime format of the device tree's payload: 12 bytes, a big-endian
    // qint32 kind (2 device row, 3 channel row) and the node's address as a
    // big-endian qint64.
    static const char treeFormat[];
    // Mime format of the channel table's payload: the 8 bytes of the row
    // node's address in the machine's byte order.
    static const char tableFormat[];
    // Mime format of the e-map tree's channel payload: 8 bytes, the channel
    // node's address as a big-endian qint64.
    static const char emapChannelFormat[];

    static QByteArray encodeTreeNode(int kind, quint64 address);
    // False unless the payload is exactly 12 bytes.
    static bool readTreeNode(const QByteArray &payload, int *kind, quint64 *address);
    static QByteArray encodeTableRow(quint64 address);
    // False unless the payload is exactly 8 bytes.
    static bool readTableRow(const QByteArray &payload, quint64 *address);
    static QByteArray encodeEmapChannel(quint64 address);
    // False unless the payload is exactly 8 bytes.
    static bool readEmapChannel(const QByteArray &payload, quint64 *address);
    // New mime data naming the channel in the e-map format, for a drag
    // started by an e-map tree; the caller (the drag) owns it.
    static QMimeData *emapChannelMimeData(const ktChannelData *channel);

    // The tree node a drop names, with its kind (2 or 3); null when the drop is
    // not a live tree drag of this process.
    static ktItemData *treeNode(const QDropEvent *event, int *kind = nullptr);
    static ktItemData *treeNode(const QObject *source, const QMimeData *mime, int *kind = nullptr);
    // The channel a table row drop names; null when the drop is not a live
    // table drag of this process.
    static ktChannelData *tableRow(const QDropEvent *event);
    static ktChannelData *tableRow(const QObject *source, const QMimeData *mime);
    // The channel an e-map tree drop names; null unless the source is a live
    // e-map tree of this process (registerEmapSource) and the address is that
    // of a live channel node.
    static ktChannelData *emapChannel(const QDropEvent *event);
    static ktChannelData *emapChannel(const QObject *source, const QMimeData *mime);

    // A video window dragged onto another: the payload under format is the
    // 8 bytes of the window's own address (machine byte order). startWindowDrag
    // runs the drag from window with the channel-tree picture;
    // draggedWindow gives the drag's source only when the payload is exactly
    // those 8 bytes and names that very source, else null.
    static void startWindowDrag(QWidget *window, const char *format);
    static const QObject *draggedWindow(const QObject *source, const QMimeData *mime, const char *format);

    // The views that start these drags register while they live.
    static void registerSource(const QObject *view);
    static void unregisterSource(const QObject *view);
    static bool isLiveSource(const QObject *object);
    // The e-map tree views register here while they live; the e-map canvas
    // accepts channel drops from these alone. A view that is destroyed
    // without unregistering is forgotten with its destroyed signal.
    static void registerEmapSource(QObject *view);
    static void unregisterEmapSource(const QObject *view);
    static bool isLiveEmapSource(const QObject *object);

private:
    DragPayload() = delete;
};
