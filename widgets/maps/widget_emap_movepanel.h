#pragma once

#include <QWidget>

class QSlider;
class SSToolButton;

// The pan and zoom pad in the map canvas's top-left corner: four arrows, a
// fit button and a zoom slider (33 to 330 hundredths) between a larger and a
// smaller button. It only reports; its owner moves the map and sets the slider.
class Widget_emap_movePanel : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_emap_movePanel(QWidget *parent = nullptr);

    SSToolButton *m_pButtonTop = nullptr;
    SSToolButton *m_pButtonLtft = nullptr;
    SSToolButton *m_pButtonFull = nullptr;
    SSToolButton *m_pButtonRight = nullptr;
    SSToolButton *m_pButtonBottom = nullptr;
    SSToolButton *m_pSliderBarAdd = nullptr;
    SSToolButton *m_pSliderbaReduce = nullptr;
    QSlider *verticalSlider = nullptr;

signals:
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void larger();
    void smaller();
    void valueChangedReq(int value);
};
