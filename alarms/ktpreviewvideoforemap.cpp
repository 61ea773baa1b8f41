#include "alarms/ktpreviewvideoforemap.h"

#include "alarms/ktvideocontrolbar.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarmgroup.h"
#include "services/ktlog.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

KTPreviewVideoForEmap::KTPreviewVideoForEmap(ktChannelData *channel, QWidget *parent, bool small, bool alarmCell)
    : QFrame(parent)
    , m_alarmCell(alarmCell)
    , m_small(small)
{
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("alarmVideoLab"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral(
        "QLabel#alarmVideoLab{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop:0 "
        "rgb(60,60,60),stop:1.0 rgb(30,30,30));color:rgb(255,255,255);}"));

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_title);
    PreviewVideo *video = createVideo();

    m_controlBar = new KTVideoControlBar(video, this);
    if (m_small) {
        setFixedSize(352, 288);
        m_title->hide();
        m_controlBar->setFixedHeight(30);
        m_layout->setContentsMargins(3, 3, 3, 3);
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    m_controlBar->raise();
    m_controlBar->hide();

    // Both do nothing for a free pane.
    video->bindChannel(channel);
    video->openPopStream();
    if (channel != nullptr) {
        m_channel = channel;
        m_title->setText(channel->name());
    }
    m_controlBar->refreshState();
}

KTPreviewVideoForEmap::~KTPreviewVideoForEmap()
{
    if (m_stopped)
        return;
    m_stopped = true;
    PreviewVideo *video = m_video.data();
    if (video == nullptr)
        return;
    if (ktChannelData *playing = video->channel()) {
        video->closeStream();
        if (KTLog *log = KTLog::instance())
            log->logPreviewStopped(playing);
    }
}

ktChannelData *KTPreviewVideoForEmap::channel() const
{
    return m_channel.data();
}

PreviewVideo *KTPreviewVideoForEmap::video() const
{
    return m_video.data();
}

PreviewVideo *KTPreviewVideoForEmap::createVideo()
{
    auto *video = new PreviewVideo(nullptr, this);
    video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(video);
    m_video = video;
    return video;
}

void KTPreviewVideoForEmap::setChannel(ktChannelData *channel)
{
    PreviewVideo *video = m_video.data();
    if (channel == nullptr) {
        if (video != nullptr)
            video->closeStream();
        return;
    }
    // A pane whose cell went with a deleted channel still counts as free; it
    // gets a new cell rather than showing nothing.
    if (video == nullptr) {
        video = createVideo();
        m_controlBar->setTarget(video);
        m_controlBar->raise();
    } else if (video->channel() == channel) {
        return;
    }
    video->closeStream();
    video->bindChannel(channel);
    m_channel = channel;
    m_title->setText(channel->name());
    if (m_alarmCell)
        m_title->show();
    video->openPopStream();
    m_controlBar->refreshState();
}

void KTPreviewVideoForEmap::stop()
{
    PreviewVideo *video = m_video.data();
    if (video == nullptr || m_channel.isNull())
        return;
    video->closeStream();
    m_title->setText(QString());
    setToolTip(QString());
    m_channel = nullptr;
    m_controlBar->hide();
}

void KTPreviewVideoForEmap::closeChannel(ktChannelData *channel, bool bModify)
{
    PreviewVideo *video = m_video.data();
    if (channel == nullptr || channel != m_channel.data() || video == nullptr || video->channel() == nullptr)
        return;
    video->closeStream();
    m_title->setText(QString());
    m_title->hide();
    setToolTip(QString());
    m_channel = nullptr;
    m_controlBar->hide();
    if (!bModify) {
        // The cell may still name the channel in queued work; it goes with it.
        m_layout->removeWidget(video);
        m_video = nullptr;
        m_controlBar->setTarget(nullptr);
        delete video;
    }
}

QString KTPreviewVideoForEmap::alarmTypeText(int type)
{
    if (alarmGroup(type) == 4)
        return LanguageTable::text(111);
    switch (type) {
    case 0: return LanguageTable::text(148);
    case 1: return LanguageTable::text(733);
    case 8: return LanguageTable::text(190);
    case 9: return LanguageTable::text(309);
    default: return QString();
    }
}

void KTPreviewVideoForEmap::setAlarmToolTip(alarm_modelitem *row)
{
    if (row == nullptr)
        return;
    setToolTip(QStringLiteral("%1:\n%2:%3\n%4:%5")
                   .arg(LanguageTable::text(108), LanguageTable::text(12), alarmTypeText(row->type),
                        LanguageTable::text(11), row->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

void KTPreviewVideoForEmap::enterEvent(QEvent *event)
{
    if (!m_channel.isNull()) {
        m_controlBar->refreshState();
        m_controlBar->raise();
        m_controlBar->show();
    }
    event->ignore();
}

void KTPreviewVideoForEmap::leaveEvent(QEvent *event)
{
    if (!m_channel.isNull())
        m_controlBar->hide();
    event->ignore();
}

void KTPreviewVideoForEmap::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QSize size = event->size();
    const int width = qMax(0, size.width() - 3);
    m_controlBar->move(1, size.height() - 32);
    m_controlBar->setFixedWidth(width);
    m_title->setFixedSize(width, 25);
}
