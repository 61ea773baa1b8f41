#include "widgets/buttons/hometoolbutton.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace HomeToolButtonLook {
// The tile pictures keep their top 60 pixels for the icon; the caption goes
// below it.
const int iconBand = 60;
// Keeps the caption off the tile's rounded border.
const int sideMargin = 4;
}

HomeToolButton::HomeToolButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("HomeToolButtonLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(HomeToolButtonLook::sideMargin, 0, HomeToolButtonLook::sideMargin, 0);
    m_layout->setSpacing(0);
    m_captionGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_captionGap);
    m_layout->addWidget(m_label);
    installEventFilter(this);
}

void HomeToolButton::setText(const QString &text, int id)
{
    m_id = id;
    m_label->setText(text);
    layoutLabel();
}

QString HomeToolButton::text() const
{
    return m_label->text();
}

void HomeToolButton::setImages(const QString &normal, const QString &hover,
                               const QString &pressed, const QString &other)
{
    m_normalImage = normal;
    m_hoverImage = hover;
    m_pressedImage = pressed;
    m_otherImage = other;

    delete m_normalSvg;
    delete m_hoverSvg;
    m_normalSvg = nullptr;
    m_hoverSvg = nullptr;

    QSize imageSize;
    if (normal.contains(QLatin1String(".svg"))) {
        m_normalSvg = new QSvgRenderer(normal, this);
        if (!hover.isEmpty())
            m_hoverSvg = new QSvgRenderer(hover, this);
        imageSize = m_normalSvg->defaultSize();
    } else {
        imageSize = QPixmap(normal).size();
    }
    if (imageSize.isValid())
        setFixedSize(imageSize);
    layoutLabel();
    update();
}

void HomeToolButton::setLocked(bool locked)
{
    m_locked = locked;
    if (locked && m_hovered) {
        m_hovered = false;
        update();
    }
}

bool HomeToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && !m_locked) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            emit mouseEnter(m_id);
            update();
            break;
        case QEvent::Leave:
            m_hovered = false;
            emit mouseLeave(m_id);
            update();
            break;
        case QEvent::MouseButtonPress:
            emit mouseClicked(m_id);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRectF HomeToolButton::imageRect() const
{
    return QRectF(rect());
}

void HomeToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect();
    if (m_normalSvg) {
        QSvgRenderer *renderer = (m_hovered && m_hoverSvg && m_hoverSvg->isValid()) ? m_hoverSvg
                                                                                     : m_normalSvg;
        renderer->render(&painter, target);
        return;
    }
    const QString image = (m_hovered && !m_hoverImage.isEmpty()) ? m_hoverImage : m_normalImage;
    const QPixmap pixmap(image);
    if (!pixmap.isNull())
        painter.drawPixmap(target.toRect(), pixmap);
}

void HomeToolButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLabel();
}

int HomeToolButton::captionHeight() const
{
    const int width = qMax(0, this->width() - 2 * HomeToolButtonLook::sideMargin);
    const int height = m_label->heightForWidth(width);
    return height >= 0 ? height : m_label->sizeHint().height();
}

void HomeToolButton::layoutLabel()
{
    // Below the icon when the caption fits there; a caption too long for it
    // sits at the bottom, whole, over the lower part of the picture.
    if (height() - captionHeight() > HomeToolButtonLook::iconBand)
        m_captionGap->changeSize(0, HomeToolButtonLook::iconBand, QSizePolicy::Minimum, QSizePolicy::Fixed);
    else
        m_captionGap->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->invalidate();
    m_layout->activate();
}
