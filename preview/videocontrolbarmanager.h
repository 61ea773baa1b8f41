#pragma once

#include <QWidget>

class KTVideoScreen;
class PreviewVideoFrame;

// Decides where and when the hover tool bar of the live grid's cells shows.
// The grid creates it as its child and installs it as the event filter of
// every cell frame. The tool bar itself is not built yet: the filter lets
// every event through and the bar never shows.
class VideoControlBarManager : public QWidget
{
    Q_OBJECT

public:
    // parent: the grid whose cells the manager watches.
    explicit VideoControlBarManager(QWidget *parent = nullptr);

    void setVideoScreen(KTVideoScreen *grid) { m_grid = grid; }
    KTVideoScreen *videoScreen() const { return m_grid; }

    void hideBar();
    // Stores the bar's stay-on-top flag (set while the page floats in a window
    // of its own).
    void setStayOnTop(bool onTop);
    bool stayOnTop() const { return m_stayOnTop; }
    // While a view tour runs the bar refuses the instant playback.
    void setCruiseRunning(bool running);
    bool cruiseRunning() const { return m_cruiseRunning; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void updateButtonStatus();

signals:
    void setVideoSelRequest(PreviewVideoFrame *frame);

private:
    KTVideoScreen *m_grid = nullptr;
    bool m_stayOnTop = false;
    bool m_cruiseRunning = false;
};
