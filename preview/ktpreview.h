#pragma once

#include "preview/mainviewstatus.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QVector>

class KTCruisePlans;
class KTPreviewUi;
class KTVideoScreen;
class KTVideoScreenLayoutMenu;
class KTView;
class PreviewVideo;
class PreviewVideoFrame;
class QAction;
class QKeyEvent;
class QListWidgetItem;
class QTimer;
class ktChannelData;
class ktItemData;
class ktTreeItem;
class ktTreeModelProxy;

// The stream in which the live grid opens channels when no other stream is
// asked for: 0 main, 1 sub, 2 mobile.
extern int previewStreamType;

// The live-view page "Mainview": the video grid with the device tree, views
// and PTZ panel on its left, the stream buttons above it and the bottom bar of
// sound, open, stop, tour, page, scale, layout, view and full-screen controls.
// The login mode (account or device login) is fixed when the page is built.
class KTPreview : public QFrame
{
    Q_OBJECT
public:
    explicit KTPreview(QWidget *parent = nullptr);
    ~KTPreview() override;

    // The window manager's calls.
    // Stops the stream of every playing cell of every page and marks it;
    // false reopens exactly the marked cells.
    void setPreviewSuspended(bool suspend);
    // Mutes (true) or unmutes the current cell while the sound switch is on.
    void setSoundSuspended(bool suspend);
    // The hover control bar's stay-on-top state while the tab is dragged.
    void setControlBarState(int state);
    // Layout save and restore of the main window: the layout index, then the
    // grid's cells.
    void saveViewState(MainViewStatus &status);
    void restoreViewState(const MainViewStatus &status);
    // Closes the grid when it is shown full screen on its own.
    void closeDetachedGrid();
    // The global x of the grid's live face strip when it is shown, else 0.
    int faceStripLeft() const;
    // Device-login mode: the login device's channel rows follow the list.
    void syncChannelList(const QList<ktChannelData *> &channels);

    int layoutIndex() const { return m_nLayoutIndex; }
    int layoutCount() const { return m_windowCounts.size(); }
    const QVector<int> &windowCounts() const { return m_windowCounts; }
    KTVideoScreen *videoScreen() const { return m_pVideoScreen; }
    KTVideoScreenLayoutMenu *layoutMenu() const { return m_pLayoutMenu; }
    KTPreviewUi *ui() const { return m_pUi; }
    int pageCount() const { return m_nPageCount; }

    // current cell, streams and controls (public)
    // end of current cell, streams and controls (public)

signals:
    void ParsePTZJsonData(QJsonObject obj);
    void sendPTZJSonDataRes(bool bSuccess);

    // current cell, streams and controls (signals)
    // end of current cell, streams and controls (signals)

public slots:
    void OnBtnShowOrHide();
    void OnLeftCurWidgetChange();
    void SearchFilter();
    void OnPlayback();
    void showLayoutMenu();
    void HideLayoutMenu();
    // Changes the grid's split layout; an index outside the layout list is ignored.
    void switchScreenLayout(int index);

    // The grid's requests.
    // Switches to the first layout with at least chCount windows; none: unchanged.
    void ChangeScreenLayoutRequest(int chCount);
    void changeCurLayoutIndex(int index);
    void updatePageInfoRequest(int current, int total);
    void UpdataStrip(bool bIcon);
    void updateDevStalkStatus();
    void ActivatePreview();

    // The tree menu's channel-name refresh of the chosen group or device.
    void refreshChannelNames();
    // The face strip button.
    void OnShowFaceClicked();
    // The live-face switch may have changed.
    void updateShowFaceButton();
    // The login device asks to open its channels (-1: all of them).
    void openPreviewForDevLogin(int chNo);

    // Views and tours, lights, talk and PTZ requests: wired, filled in later.
    void OnSwitchBtnClick();
    void OnTimeOut();
    void OnPlanOPRsp(qlonglong id, QString name, int op);
    void openViewDbClick(ktTreeItem *item);
    void OnAddViewClicked();
    void OnLightOrBuzzerBtnClick();
    void OnUpdateFloodLightBtnStaus(QJsonObject obj);
    void setLightValueResp(int value);
    void setLightResp(bool on);
    void setAudioAlarmValueResp(int value);
    void setAudioAlarmResp(bool on);
    void onBtnRBLightClicked();
    void analysisHttpAlaram(QJsonObject obj);
    void recHttpResp(int index, QJsonObject reply, int result);
    void devTalkClicked();
    void devUSBControl();

    // current cell, streams and controls (slots)
    // end of current cell, streams and controls (slots)

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initControls();
    void initLook();
    void initConnections();
    void initDeviceLoginControls();
    void connectGrid();
    bool faceStripAllowed() const;
    // Defined with the current-cell controls: the stream buttons of device
    // login, the initial stream choice, and the connections of those controls.
    void initStreamControls();
    void initStreamChoice();
    void connectCurrentCellControls();

    // current cell, streams and controls (private)
    // end of current cell, streams and controls (private)

    int m_nLayoutIndex = 1;
    int m_nTourIndex = 0;
    bool m_bTouring = false;
    bool m_bDevLoginAllOpened = false;
    QVector<int> m_windowCounts;
    KTVideoScreen *m_pVideoScreen = nullptr;
    KTVideoScreenLayoutMenu *m_pLayoutMenu = nullptr;
    KTView *m_pCurView = nullptr;
    ktTreeItem *m_pCurViewItem = nullptr;
    KTPreviewUi *m_pUi = nullptr;
    KTCruisePlans *m_pCruisePlans = nullptr;
    QList<KTView *> m_tourViews;
    QTimer *m_pTourTimer = nullptr;
    QPointer<ktChannelData> m_pCurChannel;
    bool m_bSimpleMode = false;
    QPointer<PreviewVideo> m_pCurVideo;
    QAction *m_pSearchAction = nullptr;
    ktTreeModelProxy *m_pTreeProxy = nullptr;
    // Pages of the grid as last reported; a typed page never goes beyond it.
    int m_nPageCount = 1;
};
