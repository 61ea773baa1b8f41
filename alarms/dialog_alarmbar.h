#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QSvgWidget;
class QToolButton;

// The red 252 x 32 bar of the urgent-alarm pop-up: urgent icon, title and a
// close button. Pressing the bar asks for the list of pending alarms.
class Dialog_AlarmBar : public QFrame
{
    Q_OBJECT
public:
    explicit Dialog_AlarmBar(QWidget *parent = nullptr);
    ~Dialog_AlarmBar() override;

    void setTitle(const QString &title);
    QString title() const;
    QToolButton *closeButton() const { return m_closeButton; }

signals:
    void closeRequest();
    void ViewAlarm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_closeButton = nullptr;
    QSvgWidget *m_urgentIcon = nullptr;
};
