#pragma once

#include <QFrame>
#include <QPointer>

class PreviewVideo;
class SSToolButton;

// The hover bar of an alarm or map pane: snapshot, manual recording and
// digital zoom of the pane's live cell, offered by the current user's rights.
// The cell can go away under the bar (a deleted channel takes it), so the bar
// holds it weakly and every slot checks it first.
class KTVideoControlBar : public QFrame
{
    Q_OBJECT

public:
    explicit KTVideoControlBar(PreviewVideo *target, QWidget *parent = nullptr);
    ~KTVideoControlBar() override;

    PreviewVideo *target() const;
    // Points the bar at another cell (the pane got a new one) and takes the
    // buttons' rights and record picture from it.
    void setTarget(PreviewVideo *target);
    // The rights and the record picture follow the target's channel.
    void refreshState();

    SSToolButton *captureButton() const { return m_captureButton; }
    SSToolButton *recordButton() const { return m_recordButton; }
    SSToolButton *zoomButton() const { return m_zoomButton; }

public slots:
    void doStartCapture();
    void doStartOrStopRecord();
    void doSwitchMagnifierMode();
    void doOpenOrCloseSound();

private:
    void updateRecordImage();

    QPointer<PreviewVideo> m_target;
    SSToolButton *m_captureButton = nullptr;
    SSToolButton *m_recordButton = nullptr;
    SSToolButton *m_zoomButton = nullptr;
};
