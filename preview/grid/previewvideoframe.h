#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class KTVideoScreen;
class PreviewVideo;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QResizeEvent;
class ktChannelData;
class simpPlayback;

// One cell of the live grid: a frame that owns one live video and lays it out
// with a 1-pixel margin. It binds channels to its video so that a channel plays
// at most once per grid, stops and reopens it, checks the user's snapshot and
// recording rights, lets the user drag its live picture onto another cell to
// swap the two, and forwards the video's signals to the grid.
class PreviewVideoFrame : public QFrame
{
    Q_OBJECT
public:
    // Mime format of a cell drag: the 8 bytes of the dragged frame's video
    // address in the machine's byte order. It means something only inside
    // this process, so drops are read through draggedFrame alone.
    static const char dragFormat[];

    explicit PreviewVideoFrame(KTVideoScreen *grid);
    ~PreviewVideoFrame() override;

    // Binds the channel to this cell (and with open, opens it), first stopping
    // it in any other cell of this grid; null stops and unbinds.
    void setChannel(ktChannelData *channel, bool open);
    // Stops the cell's stream and reports it with previewStoped; with
    // clearChannel the cell also forgets its channel.
    void stopCellPreview(bool clearChannel);
    // Opens the video's stream when the channel's preview status allows it
    // (1 online, 2 playing, 4, 6 asleep).
    void startChannelStream();

    // Snapshot and manual recording of a playing cell; without the right the
    // notice UI text 183.
    void capture();
    void toggleRecord();
    void addTag();
    void setSoundOn(bool on);
    void setSoundVolume(int volume);
    void setVideoScale(int proportion);

    // The instant playback of the last ten minutes in place of the live picture.
    void openInstantPlayback();
    // False while no instant playback exists; else whether it is shown on this
    // cell (thisCell) or on any cell.
    bool showsInstantPlayback(bool thisCell) const;
    // The process's one instant playback widget; null when none exists.
    static simpPlayback *instantPlayback();

    PreviewVideo *video() const { return m_video; }
    KTVideoScreen *grid() const { return m_grid; }
    // The channel bound to this cell; may differ from the video's channel while
    // the instant playback runs. Null once the channel's record is gone.
    ktChannelData *channel() const;

    // Set by the grid on a left-button press, cleared on a double click; a
    // cell drag starts only while it is set.
    bool isDragArmed() const { return m_dragArmed; }
    void setDragArmed(bool armed) { m_dragArmed = armed; }

    // The payload of a cell drag for the video.
    static QMimeData *dragMimeData(const PreviewVideo *video);
    // The frame a drop was dragged from: null unless the drop's source is a
    // live cell of this process, its payload is exactly 8 bytes and names that
    // cell's own video. No address from the payload is ever followed.
    static PreviewVideoFrame *draggedFrame(const QDropEvent *event);
    static PreviewVideoFrame *draggedFrame(const QObject *source, const QMimeData *mime);

public slots:
    // Back from the instant playback to the live view.
    void restorePreviewSlot();

signals:
    void videoStatusChanged();
    void ChNStalkStatusChangedreq();
    // dragged frame, frame it was dropped on
    void switchVideoFrame(PreviewVideoFrame *dragged, PreviewVideoFrame *target);
    void previewStoped(PreviewVideoFrame *frame);
    void switchCh4kResolutionreq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The notice UI text 183 unless the user holds the right; true with it.
    bool checkRight(bool allowed) const;
    void placeVideo();
    // Ends the instant playback this cell hosts and brings its live picture
    // back; with select the grid makes this cell current.
    void returnToLive(bool select);
    // Keeps the instant playback hosted here in step with the cell's size.
    void placeInstantPlayback();

    PreviewVideo *m_video = nullptr;
    KTVideoScreen *m_grid = nullptr;
    QPointer<ktChannelData> m_channel;
    bool m_dragArmed = false;
    QPoint m_pressPosition;
};
