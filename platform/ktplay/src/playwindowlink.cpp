#include "playwindowlink.h"

#include "livepaintstats.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

#include <cmath>

PlayWindowLink *PlayWindowLink::create(WId window)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || !window)
        return nullptr;
    auto *link = new PlayWindowLink(window);
    if (QThread::currentThread() == app->thread()) {
        link->attach();
    } else {
        link->moveToThread(app->thread());
        QMetaObject::invokeMethod(link, [link] { link->attach(); }, Qt::QueuedConnection);
    }
    return link;
}

PlayWindowLink::PlayWindowLink(WId window)
    : m_window(window)
{
}

PlayWindowLink::~PlayWindowLink()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
}

void PlayWindowLink::attach()
{
    if (m_detached)
        return;
    m_widget = QWidget::find(m_window);
    if (!m_widget)
        return;
    m_widget->installEventFilter(this);
    publishTargetSize();
}

void PlayWindowLink::publishTargetSize()
{
    const qreal ratio = m_widget->devicePixelRatioF();
    m_targetWidth = int(std::lround(m_widget->width() * ratio));
    m_targetHeight = int(std::lround(m_widget->height() * ratio));
}

QSize PlayWindowLink::targetSize() const
{
    return QSize(m_targetWidth.load(), m_targetHeight.load());
}

QImage PlayWindowLink::publish(QImage frame, const QRect &pictureRect)
{
    {
        std::lock_guard<std::mutex> paintLock(m_paintMutex);
        std::swap(m_frame, frame);
        m_pictureRect = pictureRect;
        if (livepaintstats::enabled()) {
            livepaintstats::add(livepaintstats::Handed);
            if (!m_framePainted)
                livepaintstats::add(livepaintstats::Replaced);
            m_handedAt = std::chrono::steady_clock::now();
        }
        m_framePainted = false;
    }
    if (!m_detached && !m_updatePending.exchange(true)) {
        QMetaObject::invokeMethod(this, [this] {
            m_updatePending = false;
            // Painted now rather than at a later update, so that once the link
            // is detached no paint of the video is left pending.
            if (!m_detached && m_widget)
                m_widget->repaint();
        }, Qt::QueuedConnection);
    }
    return frame;
}

void PlayWindowLink::detach()
{
    {
        std::lock_guard<std::mutex> paintLock(m_paintMutex);
        m_detached = true;
        m_frame = QImage();
    }
    deleteLater();
}

bool PlayWindowLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget || m_detached)
        return false;
    if (event->type() == QEvent::Resize)
        publishTargetSize();
    else if (event->type() == QEvent::Paint)
        paint();
    // The widget's own painting follows and may add to the picture.
    return false;
}

void PlayWindowLink::paint()
{
    std::lock_guard<std::mutex> paintLock(m_paintMutex);
    if (m_detached || m_frame.isNull())
        return;
    if (livepaintstats::enabled()) {
        if (m_framePainted) {
            livepaintstats::add(livepaintstats::Repainted);
        } else {
            livepaintstats::addHandOverDelay(std::chrono::steady_clock::now() - m_handedAt);
            livepaintstats::add(livepaintstats::Painted);
        }
    }
    m_framePainted = true;
    const QRect pictureRect = m_pictureRect;
    QPainter painter(m_widget);
    const qreal ratio = m_widget->devicePixelRatioF();
    painter.fillRect(m_widget->rect(), Qt::black);
    const QRectF target(pictureRect.x() / ratio, pictureRect.y() / ratio,
                        pictureRect.width() / ratio, pictureRect.height() / ratio);
    painter.drawImage(target, m_frame);
}
