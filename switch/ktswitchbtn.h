#pragma once

#include "widgets/buttons/tabbuttonstate.h"

#include <QFrame>

class QLabel;

// A tab button of the switch configuration window: one caption whose colour
// (text colour mode) or dynamic properties show hover and selection.
class ktSwitchBtn : public QFrame
{
    Q_OBJECT
public:
    explicit ktSwitchBtn(QWidget *parent = nullptr);

    void setBtnName(const QString &name);
    void setSelectStatus(bool selected, bool force);
    bool isSelected() const { return m_selected; }
    void setTextColorMode(bool on);

public slots:
    void updateBtnName(int total);

signals:
    void btnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();

    TabButtonState m_state; // the caption "m_pLabName" and the click
    bool m_selected = false;
    bool m_pressed = false;
    bool m_textColorMode = false;
};
