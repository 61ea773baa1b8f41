#include "widgets/video/previewpicstream.h"

#include "core/outsidepicture.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {

const char kLabelStyle[] = "color: red";

// Clock texts are formatted in the C locale so that "AP" always reads AM or
// PM, as the device draws it, whatever the machine's language.
QString clockText(const QDateTime &time, const QString &pattern)
{
    return QLocale::c().toString(time, pattern);
}

// The date part of the settings dialog's clock for a date order given by name.
QString datePatternForName(const QString &name)
{
    if (name == QLatin1String("YYYY-MM-DD"))
        return QStringLiteral("yyyy-MM-dd");
    if (name == QLatin1String("DD/MM/YYYY"))
        return QStringLiteral("dd-MM-yyyy");
    return QStringLiteral("MM-dd-yyyy");
}

} // namespace

PreviewPicStream::PreviewPicStream(QWidget *parent)
    : QWidget(parent), m_pNameLabel(new QLabel(this)), m_pDateTimeLabel(new QLabel(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PreviewPicStream"));
    resize(400, 300);
    setWindowTitle(tr("Form"));

    m_pNameLabel->setStyleSheet(QLatin1String(kLabelStyle));
    m_pNameLabel->move(0, 0);

    // The clock label keeps the size of its first text: later texts of the
    // same pattern fit, and the owner's placement does not shift under it.
    m_pDateTimeLabel->setStyleSheet(QLatin1String(kLabelStyle));
    m_pDateTimeLabel->setText(clockText(QDateTime::currentDateTime(), QStringLiteral("MM-dd-yyyy HH:mm:ss")));
    m_pDateTimeLabel->adjustSize();
    m_pDateTimeLabel->move(0, 0);

    m_nameArea = m_pNameLabel->geometry();
    m_dateTimeArea = m_pDateTimeLabel->geometry();
}

PreviewPicStream::~PreviewPicStream() = default;

void PreviewPicStream::setOsdLayout(const QString &name, const QPoint &namePos, const QPoint &dateTimePos)
{
    m_pNameLabel->setText(name);
    m_pNameLabel->adjustSize();

    m_namePos = clamped(namePos, m_pNameLabel->size());
    m_dateTimePos = clamped(dateTimePos, m_pDateTimeLabel->size());
    m_pNameLabel->move(m_namePos);
    m_pDateTimeLabel->move(m_dateTimePos);
    m_nameArea = QRect(m_namePos, m_pNameLabel->size());
    m_dateTimeArea = QRect(m_dateTimePos, m_pDateTimeLabel->size());
}

void PreviewPicStream::setChannelNameText(const QString &name)
{
    m_pNameLabel->setText(name);
    m_pNameLabel->adjustSize();

    // A longer name at the old place could run past the right or bottom edge.
    m_namePos = clamped(m_pNameLabel->pos(), m_pNameLabel->size());
    m_pNameLabel->move(m_namePos);
    m_nameArea = QRect(m_namePos, m_pNameLabel->size());
}

void PreviewPicStream::setFormats(int dateIndex, int timeIndex)
{
    m_dateIndex = dateIndex;
    m_timeIndex = timeIndex;
}

void PreviewPicStream::setDateFormatName(int timeIndex, const QString &name)
{
    m_timeIndex = timeIndex;
    m_formatByName = true;
    m_dateFormatName = name;
}

void PreviewPicStream::showDateTime(const QDateTime &time)
{
    QString pattern;
    if (m_formatByName) {
        pattern = QStringLiteral("%1 hh:mm:ss").arg(datePatternForName(m_dateFormatName));
    } else {
        switch (m_dateIndex) {
        case 0:
            pattern = QStringLiteral("MM-dd-yyyy HH:mm:ss");
            break;
        case 1:
            pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
            break;
        case 2:
            pattern = QStringLiteral("dd-MM-yyyy HH:mm:ss");
            break;
        default:
            break;
        }
    }

    // An unknown date order shows no clock at all rather than a lone AM/PM.
    if (m_timeIndex == 1 && !pattern.isEmpty()) {
        pattern.replace(QLatin1String("HH"), QLatin1String("hh"));
        pattern += QLatin1String(" AP");
    }
    m_pDateTimeLabel->setText(clockText(time, pattern));
}

void PreviewPicStream::setDateTime(const QDateTime &time)
{
    static const char *const datePatterns[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};
    const int dateCount = int(sizeof(datePatterns) / sizeof(datePatterns[0]));
    if (m_dateIndex < 0 || m_dateIndex >= dateCount)
        return;

    QString pattern = QLatin1String(datePatterns[m_dateIndex]);
    if (m_timeIndex == 0)
        pattern += QLatin1String(" HH:mm:ss");
    else if (m_timeIndex == 1)
        pattern += QLatin1String(" hh:mm:ss ap");
    else
        return;
    m_pDateTimeLabel->setText(clockText(time, pattern));
}

void PreviewPicStream::setPictureData(const char *data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    const QImage picture = OutsidePicture::decode(QByteArray::fromRawData(data, length), OutsidePicture::DevicePicture);
    if (!picture.isNull())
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
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        m_dragTarget = -1;
        m_dragging = false;
        m_lastMousePos = at;
        // Where the labels overlap the name wins.
        if (m_nameArea.contains(at)) {
            m_dragging = true;
            m_dragTarget = 0;
        } else if (m_dateTimeArea.contains(at)) {
            m_dragging = true;
            m_dragTarget = 1;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_dragging || (m_dragTarget != 0 && m_dragTarget != 1))
            break;
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        QLabel *label = m_dragTarget == 0 ? m_pNameLabel : m_pDateTimeLabel;
        QPoint &position = m_dragTarget == 0 ? m_namePos : m_dateTimePos;
        QRect &area = m_dragTarget == 0 ? m_nameArea : m_dateTimeArea;

        const QPoint next = position + (at - m_lastMousePos);
        // A step past an edge is refused whole and the reference point stays,
        // so the label waits until the pointer is back within range of it.
        if (next.x() < 0 || next.x() > width() - label->width() || next.y() < 0
            || next.y() > height() - label->height())
            return true;

        label->move(next);
        position = next;
        area = QRect(next, label->size());
        m_lastMousePos = at;
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void PreviewPicStream::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), m_picture);
    }
    QWidget::paintEvent(event);
}

QPoint PreviewPicStream::clamped(const QPoint &pos, const QSize &size) const
{
    // Right and bottom go last: a label larger than the widget keeps its far
    // edge on the widget's and starts at a negative coordinate.
    int x = qMax(pos.x(), 0);
    int y = qMax(pos.y(), 0);
    x = qMin(x, width() - size.width());
    y = qMin(y, height() - size.height());
    return QPoint(x, y);
}
