#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <atomic>
#include <cstdint>

class DeviceIteminfo;
class QDevDataEvent;
class QPicDataEvent;
class QSlider;
class QTimer;
class devBase;
class ktChannelData;

namespace Ui {
class PreviewVideoSetting;
}

// The live channel settings dialog a live cell opens for its channel: the
// channel's on-screen text, picture colour and (for channels with one) its
// floodlight and siren, set on the device over its HTTP JSON interface or,
// for devices without one, over its parameter pages 573, 508 and 715. Beside
// the tabs a still picture of the channel, on which the operator drags the
// name and the clock to where the device shall draw them.
class PreviewVideoSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Replies by HTTP request index.
    enum HttpIndex {
        OsdGet = 94,
        OsdSet = 95,
        ColourRange = 109,
        ColourGet = 110,
        ColourDefault = 111,
        ColourSet = 112,
        LightGet = 113,
        LightSet = 114
    };
    // Parameter pages of the parameter road.
    enum ParamMessage { OsdMessage = 573, ColourMessage = 508, LightMessage = 715 };

    explicit PreviewVideoSetting(QWidget *parent = nullptr);
    ~PreviewVideoSetting() override;

    // Binds the dialog to the cell's device object and channel (neither
    // owned) and starts every load. Called once, before the dialog shows.
    void setChannel(devBase *device, ktChannelData *channel);
    // The status line.
    void showInfo(const QString &text);

    devBase *device() const { return m_pDev; }
    ktChannelData *channel() const { return m_pChannel; }
    Ui::PreviewVideoSetting *form() const { return ui; }
    // True when requests go over the parameter pages (the device's HTTP mode
    // is 2), false for the HTTP JSON interface.
    bool usesParamRoad() const;
    QTimer *flushTimer() const { return m_pFlushTimer; }
    QTimer *stallTimer() const { return m_pStallTimer; }
    QTimer *relayLimitTimer() const { return m_pRelayTimer; }
    // The relay limit's length; 300000 ms unless a test shortens it.
    void setRelayLimitMs(int ms) { m_relayLimitMs = ms; }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The picture callback the stream calls on its own thread: posts at most
    // one picture per 200 ms of this dialog as a QPicDataEvent.
    static void pictureCallback(const uint8_t *data, int32_t length, int64_t value, void *user);

public slots:
    // Colour (one slider each) and factory colour.
    void SetColor();
    void SetBrightness();
    void SetContrast();
    void SetSaturation();
    void SetDefault();
    // Light mode, light level or strobe frequency changed.
    void SetLightComboxParams(int index);
    // The flush timer: sends what changed since the last tick.
    void setAllInfo();
    // On-screen text: Apply, the two format boxes, the client-side name and
    // the HTTP replies.
    void setLiveInfo();
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);
    void modifyChannelName(QString Name);
    void analyzeLiveChannelInfo(QJsonObject obj, int res);
    void analyzeLiveRes(QJsonObject obj, int res);
    // Colour and light replies by request index.
    void RevHttpRes(int index, QJsonObject obj, int res);

protected:
    void customEvent(QEvent *event) override;

private:
    // ---- The frame (previewvideosetting.cpp) ----
    void arrangeTabsAndLoad(bool floodlight);
    void openPictureStream();
    void closePictureStream();
    // No picture stream for the channel: the dialog is disabled and says so.
    void pictureStreamRefused();
    // Posts an HTTP JSON request of the dialog; nothing without an httpObj.
    void postHttp(const QString &path, const QJsonObject &body, int index);
    // A first load is over (failed marks loadError); runs the completion check.
    void partLoaded(bool *loadedFlag, bool failed);
    void checkLoadsDone();
    // After each answer to an on-screen text set and each parameter-road set.
    void finishApply();
    void enableClose(bool enable);
    void handlePicture(QPicDataEvent *event);
    void stallTick();
    void relayLimitReached();
    void tabChanged(int index);
    // Value at a press on a slider's groove; -1 to ignore the press.
    static int sliderValueAt(const QSlider *slider, int x);
    // The frame's tests reach its state directly.
    friend class tst_PreviewVideoSetting;

    // ---- On-screen text (previewvideosetting_osd.cpp) ----
    void queryOsd();
    void osdParamReply(QDevDataEvent *event);
    void osdParamSetReply(QDevDataEvent *event);
    void syncNameClicked();
    void localNameClicked();
    // The text as UTF-8 cut at the last whole character within maxBytes.
    static QByteArray utf8Within(const QString &text, int maxBytes);
    // Picture pixels to device coordinates and back.
    QPoint toDevice(const QPoint &pixel) const;
    QPoint toPixel(const QPoint &device) const;

    // ---- Colour (previewvideosetting_colour.cpp) ----
    void queryColour();
    void colourParamReply(QDevDataEvent *event);
    void colourParamSetReply(QDevDataEvent *event);
    void colourHttpReply(int index, const QJsonObject &obj);
    // A get or default reply's "channel_info" into the controls.
    bool applyColourValues(const QJsonObject &channelInfo);
    // One slider changed: key 4 hue, 1 brightness, 2 contrast, 3 saturation.
    void colourChanged(int key, QSlider *slider);
    // The parameter road's set data {"key", "Chroma", "Brightness",
    // "contrast", "saturation"} from the record.
    QString colourSetText(int key) const;
    // The top of the four colour ranges on the parameter road, which gives no
    // ranges: by vendor and device kind (a kind 1 device by its "Chroma");
    // current where neither decides.
    static int colourRangeMaximum(int vendorType, int deviceKind, int chroma, int current);

    // ---- Floodlight and siren (previewvideosetting_light.cpp) ----
    void queryLight();
    void lightParamReply(QDevDataEvent *event);
    void lightParamSetReply(QDevDataEvent *event);
    void lightHttpReply(int index, const QJsonObject &obj);
    void setLightInfo(bool floodlight);
    void lightSwitchChanged(const QString &text);
    void sirenSwitchChanged(const QString &text);
    void lightValueChanged(int value);
    void sirenValueChanged(int value);
    // Light level box index to FloodLightValue and back.
    static int lightLevelValue(int index);
    static int lightLevelIndex(int value);

public:
    // The on-screen text record of the parameter road.
    struct OsdRecord
    {
        quint16 ChnNamePos_X = 0;
        quint16 ChnNamePos_Y = 0;
        quint16 DateTimePos_X = 0;
        quint16 DateTimePos_Y = 0;
        char ChnName[40] = {};
        quint8 ChnNameFlag = 0;
        quint8 PreviewTimeFlag = 0;
        quint8 TimeMode = 0;
        quint8 DateMode = 0;
        quint8 RecTimeFlag = 0;
        quint8 NewNameFlag = 0;
        char NewChName[128] = {};
    };
    // The colour record of the parameter road.
    struct ColourRecord
    {
        quint8 Chroma = 0;
        quint8 Brightness = 0;
        quint8 contrast = 0;
        quint8 saturation = 0;
    };
    // The light record of the parameter road.
    struct LightRecord
    {
        int chn = 0;
        int IntCrossSwitch = 0;
        quint8 PreviewAudioEnable = 0;
        quint8 FloodLightMode = 0;
        quint8 FloodLightValue = 0;
        quint8 AudioAlarmSwitch = 0;
        quint8 FlashLight = 0;
        quint8 LineOutVolume = 0;
        quint8 StrobeFrequency = 0;
        quint8 SirenSwitch = 0;
        quint8 SirenValue = 0;
        quint8 SirenTime = 0;
        quint8 OperBtn = 0;
    };

private:
    Ui::PreviewVideoSetting *ui = nullptr;

    // Frame state.
    devBase *m_pDev = nullptr;
    DeviceIteminfo *m_pDevice = nullptr;
    ktChannelData *m_pChannel = nullptr;
    void *m_pStream = nullptr;
    bool m_isIpc = false;
    bool m_colourValid = false;
    QString m_channelKey;
    QJsonObject m_channelBody;
    QJsonObject m_lightQueryBody;
    bool m_osdLoaded = true;
    bool m_colourLoaded = true;
    bool m_lightLoaded = true;
    bool m_loadError = false;
    bool m_osdApplyOutstanding = false;
    int m_pendingSets = 0;
    bool m_lastSetFailed = false;
    QString m_pendingColourText;
    QString m_pendingLightText;
    bool m_colourDirty = false;
    bool m_defaultPending = false;
    QImage m_lastPicture;
    QTime m_lastPictureTime;
    QTimer *m_pFlushTimer = nullptr;
    QTimer *m_pStallTimer = nullptr;
    QTimer *m_pRelayTimer = nullptr;
    int m_relayLimitMs = 300000;
    // When the picture callback last posted, in ms of the process clock; -1
    // before the stream opens. Written on the stream's thread.
    std::atomic<qint64> m_lastPostMs{-1};

    // On-screen text state.
    QJsonArray m_osdArray;
    QJsonObject m_osdElement;
    OsdRecord m_osdRecord;
    QJsonObject m_osdObject;
    QString m_nameText;
    // Apply is offered only once the text load succeeded.
    bool m_osdReady = false;

    // Colour state.
    QJsonObject m_colourObject;
    ColourRecord m_colourRecord;

    // Light state.
    QJsonObject m_lightObject;
    LightRecord m_lightRecord;
};
