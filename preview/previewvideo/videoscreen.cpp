#include "preview/previewvideo/videoscreen.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

VideoScreen::VideoScreen(QWidget *parent)
    : QWidget(parent)
{
}

VideoScreen::~VideoScreen()
{
    delete m_logo;
}

void VideoScreen::setNativePaint()
{
    setAttribute(Qt::WA_NoSystemBackground, true);
    m_nativePaint = true;
    update();
}

void VideoScreen::prepareForStream()
{
    if (m_hasLogo) {
        m_logoHidden = true;
        repaint();
    }
    m_nativePaint = true;
}

void VideoScreen::clearSurface()
{
    setAttribute(Qt::WA_NoSystemBackground, false);
    m_nativePaint = false;
    m_logoHidden = false;
    update();
}

void VideoScreen::setLogo(const QPixmap &logo)
{
    delete m_logo;
    m_logo = new QPixmap(logo);
    m_hasLogo = !logo.isNull();
}

void VideoScreen::paintEvent(QPaintEvent *event)
{
    if (m_nativePaint)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 27, 35));
    if (m_hasLogo && !m_logoHidden && m_logo)
        painter.drawPixmap(rect(), *m_logo);
    event->accept();
}
