#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>

// Paints a play instance's newest picture into the widget of a window id. It
// lives on the GUI thread: the widget is looked up there (QWidget::find) and
// painted from its own paint events, so grabs show the video. The decode
// thread hands over pictures already scaled to the widget's size in device
// pixels; only the newest is kept. The links with a new picture are painted
// together, in one pass of the GUI thread over all of them at most once per
// screen refresh, however many cells play. From its first
// picture on, the link paints the whole widget, which it marks opaque to Qt
// meanwhile, so that nothing under the widget is painted again with each
// picture. The pictures change hands by move under the paint lock, never
// shared, so the decode thread can write the one it gets back while the GUI
// paints another.
class PlayWindowLink : public QObject
{
public:
    // A link for window on the GUI thread, or null without a QApplication.
    static PlayWindowLink *create(WId window);

    // Any thread. frame is placed at pictureRect (device pixels); the rest of
    // the widget is black. Returns the picture it replaces, for reuse. A
    // picture atOnce (the first of a new position) is painted without
    // waiting for the next refresh.
    QImage publish(QImage frame, const QRect &pictureRect, bool atOnce = false);
    // Any thread, for tests: with on, the waiting pictures are painted only
    // at refreshNow(), which stands for the screen's refresh (but for those
    // painted at once); off, at the screen's own again.
    static void setManualRefresh(bool on);
    static void refreshNow();
    // The widget's size in device pixels; empty until the widget is found.
    QSize targetSize() const;
    // Any thread: waits for a paint under way, then paints no more and is
    // deleted on the GUI thread. The link is not to be used afterwards.
    void detach();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PlayWindowLink(WId window);
    ~PlayWindowLink() override;
    void attach();
    void publishTargetSize();
    void paint();
    // GUI thread, once the link has a picture: marks the widget opaque (the
    // link paints all of it), until the link goes.
    void coverWidget();
    // GUI thread: leaves the widget as it found it and paints it no more.
    void releaseWidget();
    // GUI thread: paints every link waiting, in one pass.
    static void paintWaiting();
    // GUI thread: runs the pass now or at the screen refresh after the last.
    static void schedulePass();
    static void passAtOnce();
    static void requestPass(void (*pass)());

    const WId m_window;
    QPointer<QWidget> m_widget;
    std::mutex m_paintMutex;
    std::atomic<bool> m_detached{false};
    // m_frame, m_pictureRect, m_framePainted, m_handedAt: under m_paintMutex.
    QImage m_frame;
    QRect m_pictureRect;
    bool m_framePainted = true;
    std::chrono::steady_clock::time_point m_handedAt;
    // Listed among the links waiting for the GUI thread's next paint pass.
    std::atomic<bool> m_paintWaiting{false};
    // GUI thread: the link made the widget opaque.
    bool m_madeOpaque = false;
    std::atomic<int> m_targetWidth{0};
    std::atomic<int> m_targetHeight{0};
};
