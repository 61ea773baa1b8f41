#include "ai/library/ktfaceconfigwidget.h"

#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The skin's "add picture" sign as PNG bytes: the picture shown until the
// editor hands over a person's picture.
QByteArray faceConfigPlaceholderPng()
{
    QSvgRenderer renderer(skinImagePath(QStringLiteral("emap/AddMap"), true, QStringLiteral("svg")));
    if (!renderer.isValid())
        return QByteArray();
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(64, 64);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ktFaceConfigWidget::ktFaceConfigWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktFaceConfigWidget"));
    resize(134, 173);
    setWindowTitle(QStringLiteral("Form"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setBrush(QPalette::All, QPalette::Window, backgroundColor());
    setPalette(look);

    m_Picture = faceConfigPlaceholderPng();

    m_Menu = new ktPopMenuWidget(this);
    m_LocalAction = m_Menu->addAction(LanguageTable::text(791));
    m_LocalAction->setData(1);
    m_RemoteAction = m_Menu->addAction(LanguageTable::text(792));
    m_RemoteAction->setData(2);
    connect(m_LocalAction, &QAction::triggered, this, &ktFaceConfigWidget::getLocalPicture);
    connect(m_RemoteAction, &QAction::triggered, this, &ktFaceConfigWidget::getRemotePicture);
}

ktFaceConfigWidget::~ktFaceConfigWidget() = default;

void ktFaceConfigWidget::setPicture(QByteArray bytes)
{
    m_Picture = std::move(bytes);
    update();
}

void ktFaceConfigWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_Menu->move(event->globalPos());
    m_Menu->show();
}

void ktFaceConfigWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (m_Picture.isEmpty()) {
        painter.fillRect(rect(), backgroundColor());
        return;
    }
    const QImage image = OutsidePicture::decode(m_Picture, OutsidePicture::DevicePicture, size());
    if (!image.isNull())
        painter.drawImage(rect(), image);
}
