#pragma once

#include <QDialog>

class QLabel;
class QMovie;
class QToolButton;

// The small modal busy indicator run while a long request is outstanding: a
// frameless, stay-on-top, translucent 130 x 89 window with rounded corners that
// plays the skin's loading animation. It has no time-out of its own: the opener
// ends the wait by deleting it. Escape cannot dismiss it.
class WaitingDialog : public QDialog
{
    Q_OBJECT

public:
    // Mode 1 hides the close button (the opener alone ends the wait).
    explicit WaitingDialog(QWidget *parent = nullptr, int mode = 1);
    ~WaitingDialog() override;

    void start();
    void stop();
    bool isStopped() const { return m_stopped; }
    QMovie *movie() const { return m_movie; }

public slots:
    void on_closeBtn_clicked();

signals:
    void canselProcessReq();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *m_movie = nullptr;
    bool m_stopped = true;
    QToolButton *m_closeBtn = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_label = nullptr;
};
