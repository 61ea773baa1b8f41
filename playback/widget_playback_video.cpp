#include "playback/widget_playback_video.h"

#include "model/ktchanneldata.h"
#include "widgets/widget_video.h"

#include <QEvent>
#include <QLabel>

Widget_Playback_Video::Widget_Playback_Video(QWidget *parent, KtIndexObject *indexObject)
    : QFrame(parent)
    , indexObject(indexObject)
{
    setObjectName(QStringLiteral("Widget_Playback_Video"));
}

Widget_Playback_Video::~Widget_Playback_Video() = default;

QString Widget_Playback_Video::speedOperation(int)
{
    return QStringLiteral("normal");
}

QString Widget_Playback_Video::speedLabel(int)
{
    return QString();
}

QString Widget_Playback_Video::reverseOperation(int)
{
    return QString();
}

QString Widget_Playback_Video::reverseLabel(int)
{
    return QString();
}

void Widget_Playback_Video::setWindowIndex(int index)
{
    windowIndex = index;
}

void Widget_Playback_Video::setTimeCtrl(Widget_Playback_TimeCtrl *timeline)
{
    timeCtrl = timeline;
}

void Widget_Playback_Video::bindChannel(ktChannelData *channel)
{
    m_channel = channel;
}

ktChannelData *Widget_Playback_Video::channel() const
{
    return m_channel.data();
}

void Widget_Playback_Video::releaseChannelUnlessKept()
{
    if (!keepChannel)
        m_channel = nullptr;
}

void Widget_Playback_Video::setPlaybackSpan(const QString &begin, const QString &end, const QString &type, qint64 mask)
{
    beginTime = begin;
    endTime = end;
    streamType = type;
    recordType = mask;
}

bool Widget_Playback_Video::streamTypeCode(const QString &, QString *)
{
    return false;
}

bool Widget_Playback_Video::checkPlayable()
{
    return false;
}

bool Widget_Playback_Video::play()
{
    return false;
}

void Widget_Playback_Video::stopPlay()
{
}

void Widget_Playback_Video::resumePlay()
{
}

void Widget_Playback_Video::seekToTime(const QTime &)
{
}

int Widget_Playback_Video::normalPlay()
{
    return -1;
}

void Widget_Playback_Video::setPlayOperation(const QString &)
{
}

int Widget_Playback_Video::playFaster()
{
    return -1;
}

int Widget_Playback_Video::playSlower()
{
    return -1;
}

void Widget_Playback_Video::setPlaySpeed(uchar)
{
}

int Widget_Playback_Video::playSingleFrame()
{
    return -1;
}

int Widget_Playback_Video::playReverse()
{
    return -1;
}

void Widget_Playback_Video::openSound()
{
}

void Widget_Playback_Video::closeSound()
{
}

void Widget_Playback_Video::setVolume(int)
{
}

void Widget_Playback_Video::setSoundState(bool on, int level)
{
    soundChoice = on;
    volume = level;
}

void Widget_Playback_Video::closeRecordSearches()
{
}

void Widget_Playback_Video::setSmartMode(bool on)
{
    smartMode = on;
}

void Widget_Playback_Video::placeSmartOverlay()
{
}

QString Widget_Playback_Video::speedText() const
{
    return QString();
}

QString Widget_Playback_Video::dateTimeText() const
{
    return QString();
}

void Widget_Playback_Video::positionTick()
{
}

void Widget_Playback_Video::setSyncPlaySpeed(QString)
{
}

void Widget_Playback_Video::setSelected(bool)
{
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong, int)
{
}

bool Widget_Playback_Video::eventFilter(QObject *watched, QEvent *event)
{
    return QFrame::eventFilter(watched, event);
}

void Widget_Playback_Video::customEvent(QEvent *event)
{
    QFrame::customEvent(event);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
}

void Widget_Playback_Video::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
}

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
}

void Widget_Playback_Video::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
}

void Widget_Playback_Video::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    QFrame::dragEnterEvent(event);
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    QFrame::dragMoveEvent(event);
}

void Widget_Playback_Video::dropEvent(QDropEvent *event)
{
    QFrame::dropEvent(event);
}
