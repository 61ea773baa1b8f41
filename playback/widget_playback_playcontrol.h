#pragma once

#include <QFrame>

class QButtonGroup;
class SSToolButton;

// The speed strip: a pop-up row of speed buttons (1/16x .. 16x) that the
// playback pages show below their speed button.
class Widget_Playback_PlayControl : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback_PlayControl(QWidget *parent = nullptr);

    void setSpeedChecked(uchar speed);
    // The button of a speed code (1..9), for tests and the page's look.
    SSToolButton *speedButton(uchar speed) const;

signals:
    void updatePlaySpeed(uchar speed);

public slots:
    void onBtnClicked();

private:
    QButtonGroup *m_group = nullptr;
};
