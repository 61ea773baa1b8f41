#pragma once

#include <QFrame>

#include <QList>

class ktChannelData;

// The live-view page: a grid of video cells playing live channels.
class KTPreview : public QFrame
{
    Q_OBJECT
public:
    explicit KTPreview(QWidget *parent = nullptr);

    void updateChannelList(const QList<ktChannelData *> &channels);
    void setPreviewSuspended(bool suspend);
    void muteForTabSwitch(bool leaving);
    void setControlBarState(int state);
    void doStopAllClicked();

    bool isPreviewSuspended() const { return m_previewSuspended; }
    int controlBarState() const { return m_controlBarState; }
    int stopAllCount() const { return m_stopAllCount; }

private:
    bool m_previewSuspended = false;
    int m_controlBarState = 0;
    int m_stopAllCount = 0;
};
