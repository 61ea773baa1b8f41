#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

// The lock panel that takes the title bar's place while a window is locked:
// the logged-in account's password (or the login device's) unlocks it, and
// dragging it moves the window.
class Widget_Account_Lock : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Account_Lock(QWidget *parent = nullptr);

    void clearPassword();
    void hideLockControls();

signals:
    void UnlockApp();
    void moveWindowRequest(QPoint point);

public slots:
    void login();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_pLabPic = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_pEdtPassword = nullptr;
    QPushButton *m_pBtnLogin = nullptr;
    QPoint m_lastGlobalPos;
    bool m_dragging = false;
};
