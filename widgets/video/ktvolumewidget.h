#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;
class SSToolButton;

// The strip of an on/off button, a 0-100 slider and its value that the video
// windows use for sound, and the live view for its floodlight and siren.
// The button switches on and off; the slider sets the level.
class KtVolumeWidget : public QWidget
{
    Q_OBJECT
public:
    enum ControlType { Sound = 0, Light = 1, Siren = 2 };

    explicit KtVolumeWidget(QWidget *parent = nullptr);

    void setType(int type);
    // Shows a state and level from the device or player; reports nothing.
    void setSoundState(bool on, int value, int minimum, int maximum);
    // Shows the state, then moves the slider as a user would.
    void setStateAndValue(bool on, int value);
    void setOn(bool on);
    void setSpriteMode(bool spriteMode);

    bool spriteMode = false;
    bool soundOn = false;
    int volume = 25;
    int controlType = Sound;
    QString onIcon = QStringLiteral("preview/soundOn");
    QString offIcon = QStringLiteral("preview/soundOff");
    // Kept by the pages that show the strip as a pop-up; never read here.
    bool shown = false;

    SSToolButton *button() const { return m_button; }
    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_value; }

signals:
    void SoundControlReq(bool on);
    void setVolumeReq(int value);

public slots:
    void openOrCloseSound();
    void valueChangedResp(int v);

private:
    void showButton(bool on);

    SSToolButton *m_button = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_value = nullptr;
};
