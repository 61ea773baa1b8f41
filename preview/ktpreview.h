#pragma once

#include "preview/mainviewstatus.h"

#include <QFrame>
#include <QList>
#include <QVector>

class ktChannelData;

// The live-view page: a grid of video cells playing live channels. Until the
// grid plays, the page keeps its split layout and the cells handed to it, so a
// saved layout is written back unchanged.
class KTPreview : public QFrame
{
    Q_OBJECT
public:
    // More cells than this are never opened in one grid.
    static const int maxCellCount = 128;

    explicit KTPreview(QWidget *parent = nullptr);

    void syncChannelList(const QList<ktChannelData *> &channels);
    void setPreviewSuspended(bool suspend);
    void setSoundSuspended(bool suspend);
    void setControlBarState(int state);
    void doStopAllClicked();

    // The layout save and restore of the main window.
    void saveViewState(MainViewStatus &status) const;
    void restoreViewState(const MainViewStatus &status);
    // Closes the grid when it is shown full screen on its own.
    void closeDetachedGrid();
    // The global x of the grid's live face strip when it is shown, else 0.
    int faceStripLeft() const;

    int layoutIndex() const { return m_nLayoutIndex; }
    int layoutCount() const { return m_windowCounts.size(); }
    bool isPreviewSuspended() const { return m_previewSuspended; }
    bool isSoundSuspended() const { return m_soundSuspended; }
    int controlBarState() const { return m_controlBarState; }
    int stopAllCount() const { return m_stopAllCount; }

public slots:
    // Changes the grid's split layout; an index outside the layout list is ignored.
    void switchScreenLayout(int index);

private:
    int m_nLayoutIndex = 1;
    QVector<int> m_windowCounts;
    MainViewStatus m_viewState;
    bool m_previewSuspended = false;
    bool m_soundSuspended = false;
    int m_controlBarState = 0;
    int m_stopAllCount = 0;
};
