#pragma once

#include <QFrame>

// The CPU load bar of the title bar: a filled share over a brand-coloured
// ground, with ten divisions.
class myProgressBar1 : public QFrame
{
    Q_OBJECT
public:
    explicit myProgressBar1(QWidget *parent = nullptr);

    void setMinimum(double value) { m_minimum = value; }
    void setMaximum(double value) { m_maximum = value; }
    void setValue(double value);
    double value() const { return m_value; }

    QSize sizeHint() const override { return QSize(70, 8); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_minimum = 0;
    double m_maximum = 100;
    double m_value = 0;
};
