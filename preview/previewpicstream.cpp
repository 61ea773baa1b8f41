/*
 * Keeps a picture, its name label, the overlay positions and the date format choice. Picture bytes
 * enter through setPictureData, which decodes them and hands the result to setPicture for storing
 * and a repaint request.
 */
#include "preview/previewpicstream.h"

#include <QLabel>

// Both labels are children of this widget, so Qt deletes them with it.
PreviewPicStream::PreviewPicStream(QWidget *parent)
    : QWidget(parent), m_pNameLabel(new QLabel(this)), m_pDateTimeLabel(new QLabel(this))
{
}

PreviewPicStream::~PreviewPicStream() = default;

void PreviewPicStream::setOsdLayout(const QString &name, const QPoint &namePos, const QPoint &dateTimePos)
{
    m_pNameLabel->setText(name);
    m_namePos = namePos;
    m_dateTimePos = dateTimePos;
}

void PreviewPicStream::setChannelNameText(const QString &name)
{
    m_pNameLabel->setText(name);
}

void PreviewPicStream::setFormats(int dateIndex, int timeIndex)
{
    m_dateIndex = dateIndex;
    m_timeIndex = timeIndex;
}

// Notes that the date format is given by name, while the time format stays an index.
void PreviewPicStream::setDateFormatName(int timeIndex, const QString &name)
{
    m_timeIndex = timeIndex;
    m_formatByName = true;
    m_dateFormatName = name;
}

void PreviewPicStream::showDateTime(const QDateTime &time)
{
    Q_UNUSED(time)
}

void PreviewPicStream::setDateTime(const QDateTime &time)
{
    Q_UNUSED(time)
}

void PreviewPicStream::setPictureData(const char *data, int length)
{
    QImage picture;
    // Null data, a length of zero or less, or bytes Qt cannot decode leave the last picture in
    // place.
    if (data != nullptr && length > 0 && picture.loadFromData(reinterpret_cast<const uchar *>(data), length))
        setPicture(picture);
}

void PreviewPicStream::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PreviewPicStream::setLabelsVisible(bool visible)
{
    m_pNameLabel->setVisible(visible);
    m_pDateTimeLabel->setVisible(visible);
}

bool PreviewPicStream::event(QEvent *event)
{
    return QWidget::event(event);
}

void PreviewPicStream::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}

QPoint PreviewPicStream::clamped(const QPoint &pos, const QSize &size) const
{
    Q_UNUSED(size)
    return pos;
}
