#include "faceID/ktsceneadvertising.h"

#include <QTimer>

ktSceneAdvertising::ktSceneAdvertising(QWidget *parent)
    : QWidget(parent)
{
    rotationTimer = new QTimer(this);
}

ktSceneAdvertising::~ktSceneAdvertising() = default;

ktSceneAdvertising::CounterLook ktSceneAdvertising::counterLook(const displayNumbar &) { return {}; }
QRect ktSceneAdvertising::pictureRect(const QSize &, const QSize &, bool) { return QRect(); }
void ktSceneAdvertising::setCountTexts(QString, QString, QString, QString, QString) {}
void ktSceneAdvertising::setIcon(const QPixmap &) {}
void ktSceneAdvertising::setCounters(const displayNumbar &) {}
void ktSceneAdvertising::setCounters(const displayNumbar *) {}
void ktSceneAdvertising::setRotation(bool keep, int) { keepAspect = keep; }
void ktSceneAdvertising::setImages(QMap<QString, QByteArray> map) { images = map; }
void ktSceneAdvertising::startRotation(bool) {}
void ktSceneAdvertising::setSecondLength(int) {}
bool ktSceneAdvertising::isRotating() const { return false; }
void ktSceneAdvertising::setNextImage() {}
void ktSceneAdvertising::keyPressEvent(QKeyEvent *) {}
void ktSceneAdvertising::mousePressEvent(QMouseEvent *) {}
void ktSceneAdvertising::paintEvent(QPaintEvent *) {}
void ktSceneAdvertising::setupUi() {}
void ktSceneAdvertising::retranslateUi() {}
bool ktSceneAdvertising::showFrom(int) { return false; }
