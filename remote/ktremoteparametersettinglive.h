#pragma once

#include "remote/onvifparamrecords.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class DeviceIteminfo;
class ktChannelData;
class PreviewPicStream;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The live page of the ONVIF parameter window: the camera's picture with the
// channel name and date/time labels the operator drags into place, and the
// on-screen display settings beside it. Positions are converted between the
// preview's pixels and the device's 704 x 576 OSD frame.
class ktRemoteParameterSettingLive : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteParameterSettingLive(QWidget *parent = nullptr);
    ~ktRemoteParameterSettingLive() override;

    // Binds the page and starts the preview of the device's first channel
    // when it is online and not playing.
    void setDevice(DeviceIteminfo *device);
    void startPreview(int channel);
    void stopPreview();
    bool isPreviewing() const { return m_previewHandle != nullptr; }

    // Shows a record read by the window and takes it over; null shows the
    // kept record again.
    void setLiveParam(OnvifLiveParam *record);
    // The kept record filled from the controls; null when nothing was read.
    OnvifLiveParam *liveParam();
    // The name edit holds more than blanks: a Save without one would leave
    // the camera's picture without its channel name.
    bool hasChannelName() const;

    PreviewPicStream *preview() const { return m_preview; }

public slots:
    void logoutStreamstop(qulonglong id, int reason);
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);

protected:
    void customEvent(QEvent *event) override;

private:
    void onOsdTick();
    // Device-layer threads: posts one picture per WebPicturePacer::PostGapMs
    // for all streams of the process, only while the stream is registered.
    static void livePictureCallback(const uint8_t *data, int32_t length, int64_t value, void *context);
    void showPlaceholder();

    QLabel *m_pLabName = nullptr;
    QLineEdit *m_pLineName = nullptr;
    QLabel *m_pLabHourSys = nullptr;
    QComboBox *m_pComHourSys = nullptr;
    QLabel *m_pLabDateMode = nullptr;
    QComboBox *m_pComDateMode = nullptr;
    QLabel *m_pLabShowName = nullptr;
    QCheckBox *m_pChkShowName = nullptr;
    QLabel *m_pLabShowTime = nullptr;
    QCheckBox *m_pChkShowTime = nullptr;
    PreviewPicStream *m_preview = nullptr;

    void *m_previewHandle = nullptr;
    QList<ktChannelData *> m_channels;
    // Cleared when the session goes, which takes its streams with it.
    QPointer<DeviceIteminfo> m_device;
    std::unique_ptr<OnvifLiveParam> m_liveParam;
    QTimer m_osdTimer;
    QImage m_lastPicture;
    // Counts the streams opened; a picture posted by an earlier stream
    // carries an older count and is not shown.
    quintptr m_streamGeneration = 0;
};
