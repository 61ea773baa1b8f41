#pragma once

#include "ai/occupancy/displaynumbar.h"

#include <QList>
#include <QPointer>
#include <QVector>
#include <QWidget>

class DeviceIteminfo;
class KTVideoScreenLayout;
class ktChannelData;
class ktScenePreview;
class QEvent;
class QResizeEvent;
class QTimer;

// A paged grid of occupancy video cells laid out by a split-screen layout:
// one cell per channel given, empty cells where a page has room left. Only
// the cells of the shown page stream. The live occupancy page holds two (its
// channels and one group's channels) and the live attendance screen one in
// hide-info mode.
class ktAISceneScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ktAISceneScreen(QWidget *parent = nullptr);
    ~ktAISceneScreen() override;

    // Rebuilds the cells when the set of channel numbers changed (order does
    // not count), returning to the 2 x 2 preset on the first page.
    void setChannels(const QList<ktChannelData *> &list);
    // The channels last given that still exist, in their order.
    QList<ktChannelData *> channels() const;
    // Not owned. Shows the first page.
    void setScreenLayout(KTVideoScreenLayout *layout);
    KTVideoScreenLayout *screenLayout() const;
    // Shows the page that starts with the cell at index first.
    void layoutPage(int first);

    void setInfoHidden(bool on);
    bool isInfoHidden() const { return m_hideInfo; }
    // Off while the page is hidden: the floating bands and captions go.
    void setOverlaysVisible(bool on);
    bool overlaysVisible() const { return m_overlaysVisible; }
    void setCountersHidden(bool on);
    // Every cell's counts read "—" while on (the device is away).
    void setCountersNotCurrent(bool on);
    // The window moved: bands and captions follow, a few cells at a time.
    void updateOverlayPositions();
    // Cells whose bands and captions are still to follow.
    int overlaysToPlace() const { return m_overlayQueue.size(); }
    // Set before the cells are made: every new cell's band is compact.
    void setCompactCells(bool on) { m_compactCells = on; }
    bool compactCells() const { return m_compactCells; }

    // Each record goes to the cell of the channel number equal to its id;
    // cells without a record keep their counts.
    void setCounters(const QList<displayNumbar> &records);

    ktScenePreview *selectedCell() const { return m_selected; }
    void selectCell(ktScenePreview *cell);
    // Emits the shown page and the page count; a first cell past the last
    // channel's page goes back to that page.
    void updatePageInfo();
    // Closes every cell's stream, deletes the cells and forgets channels,
    // selection and device; layout and first cell stay.
    void clear();

    const QVector<ktScenePreview *> &cells() const { return m_cells; }
    int firstCell() const { return m_firstCell; }
    // 0-based page of the first cell shown, and the number of pages (1 for
    // a screen without channels or without a layout of at least one window).
    int currentPage() const;
    int pageCount() const;

    // The owner's device; the screen only keeps it, and drops it in clear.
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const;

    // Passed to every cell (the band's re-placement after a resize).
    void setPlacementInterval(int ms);

signals:
    void sendnumberSig(const displayNumbar &number);
    // 0-based shown page, number of pages.
    void updatePageInfoRequest(int pageIndex, int pageCount);
    void toSetupWidgetSig();

public slots:
    // The previous page; from the first page to the one of the last channel.
    void lastScreenPage();
    // The next page; from the last channel's page back to the first.
    void nextScreenPage();
    // Page counted from 1; any page outside 1 to the page count shows the
    // first page.
    void jumpScreenPage(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ktScenePreview *makeCell(ktChannelData *channel);
    void deleteCells();
    int perPage() const;
    int lastChannelIndex() const;
    int pageOfCell(ktScenePreview *cell) const;
    void placeQueuedOverlays();

    QPointer<DeviceIteminfo> m_device;
    int m_firstCell = 0;
    bool m_overlaysVisible = true;
    bool m_compactCells = false;
    bool m_hideInfo = false;
    QList<QPointer<ktChannelData>> m_channels;
    QPointer<KTVideoScreenLayout> m_layout;
    QVector<ktScenePreview *> m_cells;
    ktScenePreview *m_selected = nullptr;
    int m_placementInterval = 100;
    QList<QPointer<ktScenePreview>> m_overlayQueue;
    QTimer *m_overlayTimer = nullptr;
};
