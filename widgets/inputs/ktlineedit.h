#pragma once

#include <QLineEdit>

// The password field of the login and password forms: a length limit, and no
// way to select, copy, cut or paste its text, by key, mouse, the X11 selection
// or a drop.
class ktLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ktLineEdit(QWidget *parent = nullptr);

    void setPwdMaxLength(int length);

    int pwdMaxLength = 32;

signals:
    // The field's text after every change, never longer than the limit.
    void pwdChanged(QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A middle-button release would paste the X11 selection.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void limitText(const QString &text);
};
