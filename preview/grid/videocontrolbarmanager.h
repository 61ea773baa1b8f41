#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class KTVideoScreen;
class PreviewVideoFrame;
class QTimer;
class SSToolButton;
class Widget_Video_Controlbar;

// What decides the live bar's buttons for one cell: the user's rights on the
// channel, what the device offers, and the talk and playback state of the
// page. Gathered by the manager, so the rule itself needs no window.
struct LiveControlBarFacts
{
    bool canCapture = false;
    bool canRecord = false;
    // The cell has its video and the channel its device session; without
    // them only snapshot and recording are decided.
    bool hasSession = false;
    // The channel talks, the device has sound, is no low-type model, and the
    // build allows talk on the cell.
    bool talkOffered = false;
    int channelTalks = 0;
    bool deviceTalk = false;
    bool talking = false;
    bool recording = false;
    bool fishEye = false;
    // The maker's SDK or the ONVIF adapter serves the device.
    bool ownSdk = false;
    bool zoomOn = false;
    bool deviceLogin = false;
    // Some cell of the process shows its instant playback now.
    bool instantPlaybackShown = false;
    bool canPlayback = false;
    int vendorType = 0;
    int httpMode = 2;
    bool recordTag = false;
};

struct LiveControlBarButton
{
    bool visible = false;
    bool enabled = false;
    bool checked = false;
};

// The buttons of the live bar, in the order the bar shows them.
enum LiveControlBarButtonId {
    LiveBarSnapshot,
    LiveBarRecord,
    LiveBarZoom,
    LiveBarTalk,
    LiveBarTag,
    LiveBarFisheye,
    LiveBarPlayback,
    LiveBarButtonCount
};

struct LiveControlBarStates
{
    LiveControlBarButton button[LiveBarButtonCount];
};

LiveControlBarStates liveControlBarStates(const LiveControlBarFacts &facts);

// Shows the row of tool buttons over the bottom of the live cell under the
// pointer and sends their clicks to that cell. The grid creates it as its
// child and installs it as the event filter of every cell frame; the row is
// a Widget_Video_Controlbar, a window of its own owned by the grid.
class VideoControlBarManager : public QWidget
{
    Q_OBJECT

public:
    // parent: the grid whose cells the manager watches.
    explicit VideoControlBarManager(QWidget *parent = nullptr);

    void setVideoScreen(KTVideoScreen *grid) { m_grid = grid; }
    KTVideoScreen *videoScreen() const { return m_grid; }

    PreviewVideoFrame *currentFrame() const;
    Widget_Video_Controlbar *controlBar() const;
    SSToolButton *button(LiveControlBarButtonId id) const { return m_buttons[id]; }
    QTimer *hoverTimer() const { return m_hoverTimer; }
    QTimer *hideTimer() const { return m_hideTimer; }

    // Places the bar over the bottom band of the frame, inside its border;
    // false when the main window reports that band covered.
    bool locateControlBar(PreviewVideoFrame *frame);
    void hideBar();
    // Stores the bar's stay-on-top flag (set while the page floats in a window
    // of its own) and hides the bar until the pointer enters a cell again.
    void setStayOnTop(bool onTop);
    bool stayOnTop() const;
    // While a view tour runs the bar refuses the instant playback.
    void setCruiseRunning(bool running);
    bool cruiseRunning() const { return m_cruiseRunning; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void updateButtonStatus();
    void OnCaptureBtnClick();
    void OnRecordBtnClick();
    void OnZoomBtnClick();
    void OnTalkBtnClick();
    void OnFisheyeBtnClick();
    void OnPlaybackBtnClick();

signals:
    void setVideoSelRequest(PreviewVideoFrame *frame);

private slots:
    void onTagBtnClick();
    // The bar laid out its row and asks which buttons show.
    void onBarLaidOut();
    // The pointer left the cell and is not on the bar's menu: the bar goes.
    void onHoverTimeout();
    void onHideTimeout();

private:
    SSToolButton *makeButton(int tipId, const QString &image, int type);
    void setRecordImage(bool recording);
    void frameEntered(PreviewVideoFrame *frame);
    void frameLeft(PreviewVideoFrame *frame);
    void frameResized();
    // The pointer lies on the frame, less the margins.
    static bool pointerWithin(const PreviewVideoFrame *frame, const QMargins &narrowedBy = QMargins());

    KTVideoScreen *m_grid = nullptr;
    // Cells live as long as the grid, but the grid deletes them before its
    // children; the bar is a child of the grid deleted after the manager.
    QPointer<PreviewVideoFrame> m_currentFrame;
    QPointer<Widget_Video_Controlbar> m_bar;
    SSToolButton *m_buttons[LiveBarButtonCount] = {};
    QTimer *m_hoverTimer = nullptr;
    QTimer *m_hideTimer = nullptr;
    bool m_cruiseRunning = false;
    bool m_busy = false;
    bool m_barLayingOut = false;
};
