#pragma once

#include <QColor>
#include <QFrame>

// The colour mark of a record-type row: a rectangle filled with the type's colour.
class Widget_Record_color : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Record_color(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
