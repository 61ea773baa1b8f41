#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;

// The pop-up under a video control bar's menu button: the bar's buttons that
// did not fit its width, in one row (a second row is there for owners that
// split their buttons).
class Widget_Video_Controlbar_Menu : public QFrame
{
    Q_OBJECT

public:
    Widget_Video_Controlbar_Menu(QWidget *parent, const QList<QWidget *> &firstRow,
                                 const QList<QWidget *> &secondRow);

    void setButtons(const QList<QWidget *> &firstRow, const QList<QWidget *> &secondRow);

private:
    void rebuild();

    QList<QWidget *> m_firstRow;
    QList<QWidget *> m_secondRow;
    QHBoxLayout *m_firstLayout = nullptr;
    QHBoxLayout *m_secondLayout = nullptr;
};
