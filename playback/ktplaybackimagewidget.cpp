#include "playback/ktplaybackimagewidget.h"

#include "ai/faces/ktfacepicwidget.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "playback/ktopenplaybackpic.h"
#include "playback/playbacklogging.h"
#include "playback/playbackpicturerules.h"
#include "services/filenaming.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTileWidth = 154;
constexpr int kTileHeight = 196;

} // namespace

KTPlayBackImageWidget::KTPlayBackImageWidget(const QByteArray &image, int channel, const QJsonArray &time,
                                             QWidget *parent)
    : QFrame(parent)
    , m_channelText(QStringLiteral("[CH%1]").arg(channel + 1))
    , m_time(PlaybackPictures::sdkPictureTime(time))
    , m_channel(channel)
{
    buildForm(image);
}

KTPlayBackImageWidget::KTPlayBackImageWidget(const QByteArray &image, const QString &channelText,
                                             const QString &timeText, QWidget *parent)
    : QFrame(parent)
    , m_channelText(QLatin1Char('[') + channelText + QLatin1Char(']'))
    , m_timeText(timeText)
{
    buildForm(image);
}

void KTPlayBackImageWidget::buildForm(const QByteArray &image)
{
    setObjectName(QStringLiteral("KTPlayBackImageWidget"));
    resize(kTileWidth, kTileHeight);
    setFixedSize(kTileWidth, kTileHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumWidth(kTileWidth);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_pLabTime = new QLabel(this);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setMinimumWidth(70);
    row->addWidget(m_pLabTime);
    m_CheSelbox = new QCheckBox(this);
    m_CheSelbox->setObjectName(QStringLiteral("m_CheSelbox"));
    row->addWidget(m_CheSelbox);
    column->addLayout(row);
    m_pPlayBackPic = new KTFacePicWidget(this);
    m_pPlayBackPic->setObjectName(QStringLiteral("m_pPlayBackPic"));
    m_pPlayBackPic->setFixedSize(154, 150);
    column->addWidget(m_pPlayBackPic);

    m_image = image;
    m_pPlayBackPic->setImageData(image);
    m_pPlayBackPic->update();
    m_pLabTime->setText(shownTime());

    m_channelLabel = new QLabel(this);
    m_channelLabel->setObjectName(QStringLiteral("channelLabel"));
    m_channelLabel->setFixedSize(50, 20);
    m_channelLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_channelLabel->setText(m_channelText);
    m_downloadButton = new SSToolButton(this);
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setFixedSize(48, 48);
    m_downloadButton->setStateImage(skinImagePath(QStringLiteral("playback/Download"), true, QStringLiteral("svg")),
                                    3, 48, 7, 0);
    placeOverlays();
    connect(m_downloadButton, &QAbstractButton::clicked, this, &KTPlayBackImageWidget::DownLoadPic);
    setStyleSheet(normalStyle());
    connect(m_CheSelbox, &QCheckBox::stateChanged, this, &KTPlayBackImageWidget::sendImageChkStatus);
}

void KTPlayBackImageWidget::placeOverlays()
{
    m_downloadButton->move(width() - 50, height() - 70);
    m_channelLabel->move((width() - 50) / 2, height() - 50);
    m_downloadButton->raise();
    m_channelLabel->raise();
}

QString KTPlayBackImageWidget::shownTime() const
{
    return m_timeText.isEmpty() ? PlaybackPictures::tileTimeText(m_time) : m_timeText;
}

bool KTPlayBackImageWidget::isChecked() const
{
    return m_CheSelbox->isChecked();
}

void KTPlayBackImageWidget::setChecked(bool on)
{
    m_CheSelbox->setChecked(on);
}

QString KTPlayBackImageWidget::normalStyle()
{
    return QStringLiteral("KTPlayBackImageWidget {border:2px solid #f5f7f8;}");
}

QString KTPlayBackImageWidget::selectedStyle()
{
    if (Brands::darkStyle())
        return QStringLiteral("KTPlayBackImageWidget {border:2px solid #1b2026;}");
    if (Brands::greenColours())
        return QStringLiteral("KTPlayBackImageWidget {border:2px solid #00b450;}");
    return QStringLiteral("KTPlayBackImageWidget {border:2px solid #336ed3;}");
}

void KTPlayBackImageWidget::setSelected(bool on)
{
    m_selected = on;
    setStyleSheet(on ? selectedStyle() : normalStyle());
}

void KTPlayBackImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit selectRequest(this);
    // The page behind the tile sees the press too.
    event->ignore();
}

void KTPlayBackImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    auto *view = new ktOpenPlayBackPic;
    view->setImage(m_image);
    runDialogContent(m_runDialog, view, shownTime());
}

void KTPlayBackImageWidget::DownLoadPic()
{
    emit selectRequest(this);
    const QImage picture = OutsidePicture::decode(m_image, OutsidePicture::DevicePicture);
    LocalConfig *config = LocalConfig::instance();
    const QString root = config != nullptr ? config->picturePath() : QString();
    const QString folder = root + QStringLiteral("/Download Capture");
    const QString extension = capturePictureExtension();
    const QString path = folder + QLatin1Char('/')
                         + PlaybackPictures::downloadFileName(m_timeText, m_time, QDateTime::currentMSecsSinceEpoch(),
                                                              extension);
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    const bool saved = !root.isEmpty() && !picture.isNull() && QDir().mkpath(folder)
                       && picture.save(path, format.isEmpty() ? nullptr : format.constData());
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    qCDebug(lcPlayback) << "device picture saved:" << saved << "bytes" << m_image.size();
    if (notices == nullptr)
        return;
    if (saved)
        notices->showTypedMessage(path, NoticeContent::PictureFile, NoticeKind::Success);
    else
        notices->showMessage(LanguageTable::text(1223), NoticeKind::Failure);
}
