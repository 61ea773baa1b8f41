#pragma once

#include <QColor>
#include <QRect>
#include <QVector>
#include <QWidget>

class QSvgRenderer;

// The two-step progress strip above the registration pages: a dotted line
// with an icon per step (set the password, set the security questions) and
// the step names below, in the brand's colours.
class Widget_Register_Wizard : public QWidget
{
public:
    // Where the strip draws its parts at a size: the icons, the x of every dot
    // of the three dotted segments (all on the line at dotY) and the two label
    // rectangles.
    struct Layout
    {
        QRect icon1;
        QRect icon2;
        qreal dotY = 0;
        QVector<int> leadingDots;
        QVector<int> middleDots;
        QVector<int> trailingDots;
        QRect label1;
        QRect label2;
    };
    // The colours of the strip in the brand of the build.
    struct Colours
    {
        QColor pen;
        QColor background;
        QColor label1;
        // The second label while its step is not reached; in step 1 it takes label1.
        QColor label2Pending;
    };
    // The dots of the steps not reached yet.
    static QColor pendingDotColour() { return QColor(243, 246, 247); }

    explicit Widget_Register_Wizard(QWidget *parent = nullptr);

    // 0 while the password is set, 1 while the questions are; -1 until set.
    void setStep(int step);
    int step() const { return m_step; }

    static Layout layoutFor(int width, int height);
    static Colours brandColours();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step = -1;
    QSvgRenderer *m_firstIcon = nullptr;
    QSvgRenderer *m_secondIcon = nullptr;
};
