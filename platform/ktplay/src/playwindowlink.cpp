#include "playwindowlink.h"

#include "livepaintstats.h"

#include <ktplay/ktplay_testprobe.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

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
    releaseWidget();
}

void PlayWindowLink::releaseWidget()
{
    if (!m_widget)
        return;
    m_widget->removeEventFilter(this);
    if (m_madeOpaque)
        m_widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_madeOpaque = false;
    m_widget = nullptr;
}

void PlayWindowLink::coverWidget()
{
    // From the first picture on the link paints every pixel of the widget:
    // Qt then paints nothing under it, neither the widget's parents nor their
    // backgrounds, with each picture.
    if (m_madeOpaque || m_widget->testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_madeOpaque = true;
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

namespace {

using SteadyClock = std::chrono::steady_clock;

// The links with a picture waiting for its paint. The GUI thread paints them
// all in one pass, at most once per screen refresh: one wake-up and one
// backing-store pass for every picture handed over since the last, however
// many cells play.
struct WaitingPaints
{
    std::mutex mutex;
    std::vector<PlayWindowLink *> links;
    // A pass is asked for and has not run yet.
    bool passPosted = false;
    // A picture waits that is not to wait for the refresh.
    bool atOnce = false;
};

WaitingPaints &waitingPaints()
{
    static WaitingPaints waiting;
    return waiting;
}

// When the passes run: GUI thread only, but for manual, which tests set from
// any thread.
struct PassPacing
{
    QPointer<QTimer> timer;
    SteadyClock::time_point lastPass;
    // Passes run only when a test asks for one (the refresh is the test's).
    std::atomic<bool> manual{false};
};

PassPacing &passPacing()
{
    static PassPacing pacing;
    return pacing;
}

// The shortest refresh of the screens: nothing shows a picture sooner.
SteadyClock::duration refreshInterval()
{
    qreal rate = 0;
    for (const QScreen *screen : QGuiApplication::screens())
        rate = std::max(rate, screen->refreshRate());
    // A screen that reports no usable rate is taken for the usual 60 Hz.
    if (rate < 24 || rate > 500)
        rate = 60;
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / rate));
}

} // namespace

void PlayWindowLink::schedulePass()
{
    PassPacing &pacing = passPacing();
    if (pacing.manual)
        return;
    // The first pictures after a pause are painted at once; later ones wait
    // for the refresh after the last pass, gathering all cells' pictures.
    const SteadyClock::duration wait = pacing.lastPass + refreshInterval() - SteadyClock::now();
    if (wait <= SteadyClock::duration::zero()) {
        paintWaiting();
        return;
    }
    if (!pacing.timer) {
        pacing.timer = new QTimer(QCoreApplication::instance());
        pacing.timer->setSingleShot(true);
        pacing.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(pacing.timer, &QTimer::timeout, [] {
            if (!passPacing().manual)
                paintWaiting();
        });
    }
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait);
    pacing.timer->start(int(waitMs.count()));
}

void PlayWindowLink::passAtOnce()
{
    bool due = false;
    {
        WaitingPaints &waiting = waitingPaints();
        std::lock_guard<std::mutex> lock(waiting.mutex);
        due = waiting.atOnce;
    }
    // Not when a pass has painted it meanwhile.
    if (due)
        paintWaiting();
}

QImage PlayWindowLink::publish(QImage frame, const QRect &pictureRect, bool atOnce)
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
    const bool listed = m_paintWaiting.exchange(true);
    if (listed && !atOnce)
        return frame;
    WaitingPaints &waiting = waitingPaints();
    std::lock_guard<std::mutex> lock(waiting.mutex);
    // Under the list's lock: a link detached is out of the list for good.
    if (m_detached)
        return frame;
    if (atOnce && !waiting.atOnce) {
        waiting.atOnce = true;
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &PlayWindowLink::passAtOnce, Qt::QueuedConnection);
    }
    if (listed)
        return frame;
    waiting.links.push_back(this);
    if (!waiting.passPosted) {
        // To the application, not to this link: a link detached meanwhile
        // takes no posted event with it.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            waiting.passPosted = true;
            QMetaObject::invokeMethod(app, &PlayWindowLink::schedulePass, Qt::QueuedConnection);
        }
    }
    return frame;
}

void PlayWindowLink::paintWaiting()
{
    passPacing().lastPass = SteadyClock::now();
    std::vector<PlayWindowLink *> links;
    {
        WaitingPaints &waiting = waitingPaints();
        std::lock_guard<std::mutex> lock(waiting.mutex);
        links.swap(waiting.links);
        waiting.passPosted = false;
        waiting.atOnce = false;
    }
    // A link is taken out of the list when detached and deleted later on
    // this thread: the ones taken are alive throughout.
    for (PlayWindowLink *link : links) {
        link->m_paintWaiting = false;
        if (!link->m_detached && link->m_widget) {
            link->coverWidget();
            link->m_widget->update();
        }
    }
    livepaintstats::add(livepaintstats::PaintRounds);
    // Painted now rather than at a later update, so that once a link is
    // detached no paint of its video is left pending; the windows' backing
    // stores are painted and flushed once for all the cells.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void PlayWindowLink::detach()
{
    {
        std::lock_guard<std::mutex> paintLock(m_paintMutex);
        m_detached = true;
        m_frame = QImage();
    }
    {
        WaitingPaints &waiting = waitingPaints();
        std::lock_guard<std::mutex> lock(waiting.mutex);
        waiting.links.erase(std::remove(waiting.links.begin(), waiting.links.end(), this), waiting.links.end());
    }
    // On the GUI thread the widget is its own again at once; from another
    // thread when the link is deleted there.
    if (QThread::currentThread() == thread())
        releaseWidget();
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
    const QRectF target(pictureRect.x() / ratio, pictureRect.y() / ratio,
                        pictureRect.width() / ratio, pictureRect.height() / ratio);
    // Black only where the picture leaves bars.
    if (!target.contains(QRectF(m_widget->rect())))
        painter.fillRect(m_widget->rect(), Qt::black);
    painter.drawImage(target, m_frame);
}

void PlayWindowLink::setManualRefresh(bool on)
{
    passPacing().manual = on;
    // Pictures left waiting meanwhile go at the next refresh.
    if (!on)
        requestPass(&PlayWindowLink::schedulePass);
}

void PlayWindowLink::refreshNow()
{
    requestPass(&PlayWindowLink::paintWaiting);
}

void PlayWindowLink::requestPass(void (*pass)())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, pass, Qt::QueuedConnection);
}

int32_t KTPlayTestUseManualRefresh(int32_t on)
{
    PlayWindowLink::setManualRefresh(on != 0);
    return 0;
}

int32_t KTPlayTestRefresh(void)
{
    PlayWindowLink::refreshNow();
    return 0;
}
