#pragma once

#include <QFrame>

class QFormLayout;
class QLabel;

// The panel that drops below the CPU meter while the mouse is over it: who is
// logged in (or which device) and since when.
class KtCpuToolTip : public QFrame
{
    Q_OBJECT
public:
    explicit KtCpuToolTip(QWidget *parent = nullptr);

    void setLogin(const QString &caption, const QString &value, const QString &loginTime);

    QString caption() const;
    QString value() const;
    QString loginTime() const;

private:
    QLabel *m_captionLabel1 = nullptr;
    QLabel *m_captionLabel2 = nullptr;
    QLabel *m_valueLabel1 = nullptr;
    QLabel *m_valueLabel2 = nullptr;
    QLabel *m_timeLabel = nullptr;
    QFormLayout *m_layout = nullptr;
};
