#pragma once

#include "widgets/video/fisheyecombtype.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class SSRadioButton;

// The panel on which the operator says how a fisheye camera is mounted
// (ceiling, wall, desktop, tilt) and which display mode of that mount to
// show. Every pick is announced once as a FISHEYE_COMB_TYPE_E; the panel
// shows no video and keeps nothing. The choice lives in the buttons' checked
// states: one mount, and one mode per mount's page, which survives switching
// to another mount and back.
class KTFisheyeModeWidget : public QWidget
{
    Q_OBJECT
public:
    // Pages of the stacked widget, in the order of the mount buttons.
    enum Page { CeilingPage = 0, WallPage = 1, DesktopPage = 2, TiltPage = 3, PageCount = 4 };

    explicit KTFisheyeModeWidget(QWidget *parent = nullptr);

    // Back to the ceiling mount with the fisheye picture on every page;
    // announces FISH_CEILING_EYE once.
    void resetModes();
    // The same without announcing anything.
    void resetModesSilently();

    // What a window restores and reads between two openings: the mount
    // buttons (ceiling, wall, desktop, tilt) and each page's mode buttons in
    // reading order of its grid, the fisheye picture first.
    const QList<SSRadioButton *> &mountButtons() const { return m_mountButtons; }
    const QList<QAbstractButton *> &modeButtons(int page) const;
    QStackedWidget *stackedWidget() const { return m_pStackedWidget; }

    // The value a mode button announces; -1 for any other button.
    int modeOf(QAbstractButton *button) const;

signals:
    void setFisheyeModeReq(FISHEYE_COMB_TYPE_E mode);

private:
    void buildPage(int page, QWidget *pageWidget);
    void switchMount(int page);

    QStackedWidget *m_pStackedWidget = nullptr;
    QButtonGroup *m_pMountGroup = nullptr;
    QButtonGroup *m_pPageGroups[PageCount] = {};
    QList<SSRadioButton *> m_mountButtons;
    QList<QAbstractButton *> m_pageButtons[PageCount];
    QList<QAbstractButton *> m_noButtons;
};
