#pragma once

#include <QFrame>
#include <QString>

class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;
class SSToolButton;

// Speed codes that the playback windows, the play controls, the strip and the
// local playback page share: 1..4 are 16, 8, 4 and 2 times slower, 5 normal,
// 6..9 are 2, 4, 8 and 16 times faster, 10 marks single-frame stepping.
namespace PlaybackSpeed {

enum : uchar { Slowest = 1, SlowerHalf = 4, Normal = 5, FasterTwice = 6, Fastest = 9, SingleFrame = 10 };

// The skin image that shows a speed on the speed button and the strip; every
// code without a speed of its own (normal, single frame, unknown) shows normal.
QString imageName(int code);
// The strip button that stands for a code: the code itself for 1..4 and 6..9,
// normal for everything else.
uchar stripCode(int code);

} // namespace PlaybackSpeed

namespace Ui {

struct Widget_Playback_PlayControl
{
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    SSToolButton *m_pBtnSlower_16 = nullptr;
    SSToolButton *m_pBtnSlower_8 = nullptr;
    SSToolButton *m_pBtnSlower_4 = nullptr;
    SSToolButton *m_pBtnSlower_2 = nullptr;
    SSToolButton *m_pBtnNormal = nullptr;
    SSToolButton *m_pBtnFaster_2 = nullptr;
    SSToolButton *m_pBtnFaster_4 = nullptr;
    SSToolButton *m_pBtnFaster_8 = nullptr;
    SSToolButton *m_pBtnFaster_16 = nullptr;

    void setupUi(QFrame *strip);
    void retranslateUi(QFrame *strip);
};

} // namespace Ui

// The speed strip: a pop-up row of speed buttons (1/16x .. 16x) that the
// playback pages show below their speed button. A click announces the chosen
// code; the page applies it and tells the strip which code is current.
class Widget_Playback_PlayControl : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback_PlayControl(QWidget *parent = nullptr);
    ~Widget_Playback_PlayControl() override;

    // Checks the button of the code (normal for 5, 10 and anything unknown)
    // without announcing it.
    void setSpeedChecked(uchar speed);
    // The button of a speed code (1..9), for tests and the page's look.
    SSToolButton *speedButton(uchar speed) const;
    // The code of the checked button.
    uchar checkedSpeed() const;

signals:
    void updatePlaySpeed(uchar speed);

public slots:
    void onBtnClicked();

private:
    Ui::Widget_Playback_PlayControl *ui = nullptr;
    QButtonGroup *m_group = nullptr;
};
