#pragma once

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

// A still picture of a channel's live stream with two red labels over it, the
// channel name and the date and time, where the device shall draw them. The
// operator drags either label; the owner reads the positions back (widget
// pixels) and converts them to the device's 704 x 576 space.
class PreviewPicStream : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPicStream(QWidget *parent = nullptr);
    ~PreviewPicStream() override;

    // Name text and both positions, each clamped into the widget.
    void setOsdLayout(const QString &name, const QPoint &namePos, const QPoint &dateTimePos);
    // A new name text at the label's current place, clamped for its new size.
    void setChannelNameText(const QString &name);
    // Date order 0..3 and clock (0 24-hour, 1 12-hour) for the next clock text.
    void setFormats(int dateIndex, int timeIndex);
    // The date order given by its name ("YYYY-MM-DD", "MM/DD/YYYY",
    // "DD/MM/YYYY"), used by showDateTime from now on.
    void setDateFormatName(int timeIndex, const QString &name);
    // The clock text of the live channel settings dialog.
    void showDateTime(const QDateTime &time);
    // The clock text of the remote configuration page.
    void setDateTime(const QDateTime &time);
    // Encoded picture bytes; bytes that are no picture leave the old one.
    void setPictureData(const char *data, int length);
    void setPicture(const QImage &picture);
    void setLabelsVisible(bool visible);

    QPoint namePosition() const { return m_namePos; }
    QPoint dateTimePosition() const { return m_dateTimePos; }
    QImage picture() const { return m_picture; }
    QLabel *nameLabel() const { return m_pNameLabel; }
    QLabel *dateTimeLabel() const { return m_pDateTimeLabel; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The clamp rule for a label of size in this widget.
    QPoint clamped(const QPoint &pos, const QSize &size) const;

    QImage m_picture;
    QLabel *m_pNameLabel = nullptr;
    QLabel *m_pDateTimeLabel = nullptr;
    QPoint m_namePos;
    QPoint m_dateTimePos;
    QRect m_nameArea;
    QRect m_dateTimeArea;
    bool m_dragging = false;
    int m_dragTarget = -1;
    QPoint m_lastMousePos;
    int m_dateIndex = 0;
    int m_timeIndex = 0;
    bool m_formatByName = false;
    QString m_dateFormatName = QStringLiteral("YYYY-MM-DD");
};
