#include "faceID/ktsceneimagewidget.h"

ktSceneImageWidget::ktSceneImageWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
}

ktSceneImageWidget::~ktSceneImageWidget() = default;

QRect ktSceneImageWidget::tileRect(int index)
{
    return QRect(30 + 220 * (index % 4), 50 + 180 * (index / 4), 200, 150);
}

QRect ktSceneImageWidget::pictureRectInTile(const QSize &, const QRect &) { return QRect(); }
void ktSceneImageWidget::setImages(QMap<QString, QByteArray> map) { images = map; }
QStringList ktSceneImageWidget::selectedNames() const { return {}; }
void ktSceneImageWidget::mouseDoubleSlot() {}
void ktSceneImageWidget::deleteBtnClicked() {}
void ktSceneImageWidget::addBtnClicked() {}
void ktSceneImageWidget::mousePressEvent(QMouseEvent *) {}
void ktSceneImageWidget::mouseReleaseEvent(QMouseEvent *) {}
void ktSceneImageWidget::mouseDoubleClickEvent(QMouseEvent *) {}
void ktSceneImageWidget::mouseMoveEvent(QMouseEvent *) {}
void ktSceneImageWidget::paintEvent(QPaintEvent *) {}
void ktSceneImageWidget::setupUi() {}
void ktSceneImageWidget::retranslateUi() {}
void ktSceneImageWidget::selectByRect(bool) {}
void ktSceneImageWidget::rebuildTiles() {}
