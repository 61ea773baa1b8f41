#pragma once

#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/video/fisheyecombtype.h"

#include <QPoint>
#include <QPointer>

class QTimer;
class devBase;
class ktChannelData;
struct FisheyeModeSelection;

// The fisheye window: one fisheye channel of the maker's devices in a large
// video area of its own, with the mount and display-mode chooser, the PTZ
// disc and the sound button beside it. Mouse actions over the video become
// the player's fisheye mouse messages, the disc's presses its fisheye PTZ
// messages. The window opens the channel's main stream when it is built and
// closes it in closeStream, on the relay time limit, or at the latest when
// it is destroyed (the device layer keeps the window as the stream's
// receiver until then).
class FisheyeWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    // The channel must have a device; the opener checks it.
    FisheyeWidget(ktChannelData *channel, QWidget *parent = nullptr);
    ~FisheyeWidget() override;

    void openStream();
    // Sound off, stream closed, handle and channel forgotten; from then on
    // nothing more is sent.
    void closeStream();

    // Restores the choice of the last opening: each page's mode first, then
    // a click on the mount, which announces the resulting mode. An index
    // beyond a list means its first button.
    void applyModeSelection(const FisheyeModeSelection &selection);
    // Stores the index of the button that is on, for the mounts and for each
    // page; an entry without one is left as it was.
    void readModeSelection(FisheyeModeSelection *selection) const;

    void *playHandle() const { return m_pPlayHandle; }
    ktChannelData *channel() const { return m_pChannel.data(); }
    bool isSoundOn() const { return m_bSoundOn; }

    // The relay time limit of windows built from now on (300000 ms); tests
    // shorten it.
    static void setRelayLimitMs(int ms);

public slots:
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
    void openOrCloseSound();
    void ptzNormalRes(int Type, bool flag, int Speed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;

    void onAutoStop();
    void showSoundState();
    void sendMouseMessage(const char *flag, int delta, bool withDelta);

    Form *m_pForm = nullptr;
    QPointer<devBase> m_pDev;
    void *m_pPlayHandle = nullptr;
    QPointer<ktChannelData> m_pChannel;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    bool m_bSoundOn = false;
    QTimer *m_pAutoStopTimer = nullptr;
};
