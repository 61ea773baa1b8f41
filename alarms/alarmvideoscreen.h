#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QVector>

class KTPreviewVideoForEmap;
class KTVideoScreenLayout;
class QGridLayout;
class alarm_modelitem;
class ktChannelData;

// The alarm pop-up's grid of small live panes: a channel whose linkage asks
// for a pop-up takes a free pane, and the grid grows from 2 x 2 to 3 x 3 and
// 4 x 4 while channels keep coming. Panes are made on demand and kept, each at
// its index, for the screen's lifetime; a double-click maximises the selected
// pane and restores its page.
class AlarmVideoScreen : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit AlarmVideoScreen(QWidget *parent = nullptr);
    ~AlarmVideoScreen() override;

    void setScreenLayout(KTVideoScreenLayout *layout);
    void addAlarm(ktChannelData *channel, alarm_modelitem *row);
    // The channel's pop-up time is over.
    void stopChannelPanes(ktChannelData *channel);
    // The dialog was closed.
    void stopAllPanes();

    // The fixed size of a screen whose layout has that many windows.
    static QSize screenSizeFor(int windowCount);

    // What the tests and the model read.
    const QVector<KTPreviewVideoForEmap *> &panes() const { return m_panes; }
    KTPreviewVideoForEmap *selectedPane() const { return m_selected; }
    KTVideoScreenLayout *normalLayout() const { return m_normal; }
    KTVideoScreenLayout *currentLayout() const { return m_current; }
    int firstPaneIndex() const { return m_firstIndex; }
    bool isPaneMaximized() const { return m_current != m_normal; }

public slots:
    void maxmizeOrRestoreVideo();

signals:
    void allPreviewStop();
    // Sent before a channel is deleted (bModify false) or changed.
    void longOutClosedChannel(ktChannelData *d, bool bModify = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectPane(QWidget *pane);
    void relayout(int first);
    KTPreviewVideoForEmap *freePaneOfCurrent() const;
    bool currentShows(ktChannelData *channel) const;
    int paneIndex(const KTPreviewVideoForEmap *pane) const;

    QVector<KTPreviewVideoForEmap *> m_panes;
    KTVideoScreenLayout *m_single = nullptr;
    KTVideoScreenLayout *m_normal = nullptr;
    KTVideoScreenLayout *m_current = nullptr;
    KTVideoScreenLayout *m_grid2 = nullptr;
    KTVideoScreenLayout *m_grid3 = nullptr;
    KTVideoScreenLayout *m_grid4 = nullptr;
    KTPreviewVideoForEmap *m_selected = nullptr;
    int m_firstIndex = 0;
    QGridLayout *m_grid = nullptr;
};
