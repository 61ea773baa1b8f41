#pragma once

#include "preview/viewcellchannel.h"

#include <QFrame>
#include <QMap>
#include <QPoint>
#include <QVector>

class KTVideoScreenLayout;
class QAction;
class QGridLayout;
class QLabel;
class QMenu;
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
};
