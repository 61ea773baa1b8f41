#pragma once

#include "widgets/buttons/tabbuttonstate.h"

#include <QFrame>

class QHBoxLayout;
class QLabel;
class SSToolButton;

// The small tab-like button of a device row: a name (optionally with a count),
// a close button asking the owning page to close the tab, and a selected look.
// The page owns the buttons and decides which one is selected.
class KTFaceDevBtn : public QFrame
{
    Q_OBJECT
public:
    explicit KTFaceDevBtn(QWidget *parent = nullptr);

    void setBtnName(const QString &name);
    void setSelectStatus(bool selected, bool force);
    bool isSelected() const { return m_selected; }
    void hideCloseBtn();
    void setWordWrap(bool on);
    void setAlignment(Qt::Alignment alignment);
    // What the tab stands for is not current (its device offline, its last
    // request unanswered): the caption in italics, the reason as its tip,
    // and the "notCurrent" property for the style sheet.
    void setNotCurrent(bool on, const QString &reason = QString());
    bool isNotCurrent() const { return property("notCurrent").toBool(); }

public slots:
    void updateBtnName(int total);

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();

    TabButtonState m_state; // the name label "m_pLabName" and the click
    QHBoxLayout *horizontalLayout = nullptr;
    SSToolButton *m_pBtnClose = nullptr;
    bool m_selected = false;
    bool m_clickArmed = false;
};
