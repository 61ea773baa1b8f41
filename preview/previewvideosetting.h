#pragma once

#include "widgets/widget_dialogbase.h"

class QLabel;
class devBase;
class ktChannelData;

// The channel settings dialog a live cell opens for the channel it shows. So
// far it names the channel; the on-screen text, colour and light pages come
// with their own work.
class PreviewVideoSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit PreviewVideoSetting(QWidget *parent = nullptr);
    ~PreviewVideoSetting() override;

    // The cell's device object and channel; neither is owned.
    void init(devBase *device, ktChannelData *channel);

    devBase *device() const { return m_pDev; }
    ktChannelData *channel() const { return m_pChannel; }

private:
    devBase *m_pDev = nullptr;
    ktChannelData *m_pChannel = nullptr;
    QLabel *mInfoLabel = nullptr;
};
