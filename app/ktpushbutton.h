#pragma once

#include <QPushButton>
#include <QSize>
#include <QString>

// A flat picture button that paints one of three slices of a state picture
// (normal, hover, pressed), switched by a small state machine on enter, leave,
// press and release.
class KtPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double o1 READ o1 WRITE setO1)
    Q_PROPERTY(double o2 READ o2 WRITE setO2)
    Q_PROPERTY(double o3 READ o3 WRITE setO3)
public:
    KtPushButton(const QString &image, const QSize &sliceSize, QWidget *parent = nullptr);
    explicit KtPushButton(QWidget *parent = nullptr);

    void setImage(const QString &image, const QSize &sliceSize, const QString &toolTip = QString());

    double o1() const { return m_o1; }
    double o2() const { return m_o2; }
    double o3() const { return m_o3; }
    void setO1(double value);
    void setO2(double value);
    void setO3(double value);

    QString image() const { return m_image; }
    QSize sliceSize() const { return m_sliceSize; }

public slots:
    void onAnimationChanged(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QString pictureStyle(const QSize &sliceSize);
    void initStates();

    double m_o1 = 1;
    double m_o2 = 0;
    double m_o3 = 0;
    QString m_image;
    QSize m_sliceSize;
};
