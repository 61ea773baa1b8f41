#pragma once

#include "preview/views/viewcellchannel.h"

#include <QFrame>
#include <QMap>
#include <QPoint>
#include <QVector>

class KTVideoScreenLayout;
class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QMimeData;
class ktChannelData;
class ktGroupData;

// One cell of the view editor screen: which channel, in which stream, the
// live view will show in this window. Plays no video.
class KTViewFrame : public QFrame
{
    Q_OBJECT
public:
    explicit KTViewFrame(QWidget *parent = nullptr);

    // Binds the channel (null frees the cell) and rewrites the label.
    void setChannel(ktChannelData *channel);
    ktChannelData *channel() const { return m_channel; }
    QString labelText() const;

    // Mime format of a cell dragged onto another cell of the same screen.
    static const char dragFormat[];
    static constexpr int dragIdentitySize = 8;
    // What a drag of this cell carries: the address of its label as 8 raw
    // bytes in the machine's byte order. A receiver compares it, as a number,
    // with the cells it owns and never follows it.
    QByteArray dragIdentity() const;
    quint64 identity() const;

signals:
    void switchViewFrame(KTViewFrame *from, KTViewFrame *to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QLabel *m_label = nullptr;
    ktChannelData *m_channel = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The right-hand part of the view builder: an empty mock-up of the live grid
// whose cells take channels and groups dragged from the builder's tree.
class KTViewScreen : public QFrame
{
    Q_OBJECT
public:
    explicit KTViewScreen(QWidget *parent = nullptr);

    void setScreenLayout(KTVideoScreenLayout *layout);
    // Binds each channel to its cell; entries past the existing cells are
    // ignored.
    void loadCells(const QMap<ktChannelData *, int> &cells);
    // Adds (cell index, channel ID and stream) for every bound window of the
    // current layout.
    void collectCells(QMap<qint64, ViewCellChannel> &cells) const;

    void selectFrame(KTViewFrame *frame);
    void bindChannel(ktChannelData *channel);
    void bindGroup(ktGroupData *group);
    void bindChannels(const QList<ktChannelData *> &channels, int layoutIndex, bool requestLayout);

    // A "grouptree-drag" drop from source: a group fills free cells, a channel
    // goes to the cell under the pointer. False, and nothing changes, unless
    // the drop names a live node of the tree model dragged from a live view of
    // this process.
    bool dropTreeItem(const QObject *source, const QMimeData *mime);
    // The cell of this screen whose drag identity is the payload; null for a
    // payload of another length or naming no cell of this screen.
    KTViewFrame *frameForDrag(const QByteArray &payload) const;

    // All cells ever created, in cell order.
    const QVector<KTViewFrame *> &frames() const { return m_frames; }
    KTViewFrame *selectedFrame() const { return m_selected; }
    QMenu *cellMenu() const { return m_menu; }

signals:
    void ChangeScreenLayoutRequest(int chCount);

public slots:
    void OnUnbindClick();
    void OnUnbindAllClick();
    void OnMainStreamClick();
    void OnSubStreamClick();
    void OnMobileStreamClick();
    void doSwitchViewFrame(KTViewFrame *from, KTViewFrame *to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    QAction *m_unbind = nullptr;
    QAction *m_unbindAll = nullptr;
    QAction *m_mainStream = nullptr;
    QAction *m_subStream = nullptr;
    QAction *m_mobileStream = nullptr;
    QVector<KTViewFrame *> m_frames;
    KTViewFrame *m_selected = nullptr;
    KTVideoScreenLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;

    KTViewFrame *createFrame();
    KTViewFrame *frameOf(ktChannelData *channel) const;
    void clearSelection();
};
