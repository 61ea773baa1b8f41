#pragma once

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;
class SSToolButton;

// The button row under the pane of the playback fisheye windows, remote and
// local: a 60-pixel bar with the buttons in the order the operator sees them,
// under the object names the style sheet selects on, and the speed label.
// Each window sets the pictures, tool tips and visibility it needs.
struct FisheyeControlBar
{
    // Made as a child of owner; fixedButtonSize also fixes each button to
    // its icon's size; beforeSound adds a window's own widget to the row
    // ahead of the sound button.
    static FisheyeControlBar build(QWidget *owner, bool fixedButtonSize,
                                   const std::function<void(QFrame *bar, QHBoxLayout *row)> &beforeSound = {});

    QFrame *bar = nullptr;
    QHBoxLayout *row = nullptr;
    SSToolButton *downloadBtn = nullptr;
    SSToolButton *clipVideoBtn = nullptr;
    SSToolButton *slowBtn = nullptr;
    SSToolButton *playBtn = nullptr;
    SSToolButton *pauseBtn = nullptr;
    SSToolButton *stopBtn = nullptr;
    SSToolButton *fastBtn = nullptr;
    SSToolButton *single_stepBtn = nullptr;
    SSToolButton *m_pBtnPlayControl = nullptr;
    SSToolButton *fisheyeBtn = nullptr;
    SSToolButton *soundBtn = nullptr;
    SSToolButton *captureBtn = nullptr;
    SSToolButton *recordBtn = nullptr;
    SSToolButton *zoomBtn = nullptr;
    QLabel *speedLabel = nullptr;
};
