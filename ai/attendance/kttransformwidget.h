#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPropertyAnimation;
class QTransform;

// Paints another widget turning about its vertical centre line, like a card
// being turned over: the front face while it looks towards the viewer, the
// back face while it looks away. One start turns it once round; the next
// start turns it back.
class ktTransformWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double tranformY READ tranformY WRITE setTranformY NOTIFY tranformYChanged)
public:
    static constexpr int FlipMs = 2000;

    explicit ktTransformWidget(QWidget *parent = nullptr);

    // The faces are not owned; a null widget is ignored.
    void setFrontWidget(QWidget *w);
    void setBackWidget(QWidget *w);
    void startFlip();

    double tranformY() const { return m_tranformY; }
    void setTranformY(double angle);

    QPropertyAnimation *animation() const { return m_animation; }
    QWidget *face(const QString &key) const { return m_faces.value(key).data(); }

    // "back" while the face looks away at this angle, "front" otherwise.
    static QString faceKeyForAngle(double angle);
    // The turn of a face of this width about its centre line.
    static QTransform faceTransform(int faceWidth, double angle);

signals:
    void tranformYChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_tranformY = 0.0;
    QPropertyAnimation *m_animation = nullptr;
    QMap<QString, QPointer<QWidget>> m_faces;
    bool m_rendering = false;
};
