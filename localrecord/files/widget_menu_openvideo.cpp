// The record-file player's form and its playback control: opening a file,
// play and pause, stop, speeds, single frame, the position, snapshot and
// sound.
#include "localrecord/files/widget_menu_openvideo.h"

#include "comm/devlocalplay.h"
#include "comm/devopcode.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "localrecord/files/localfileslogging.h"
#include "localrecord/files/recordfilekind.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "services/filenaming.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/playbackcontrolrules.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QSlider>
#include <QSpacerItem>
#include <QTime>
#include <QVBoxLayout>

namespace openvideo {

constexpr int positionTickMs = 1000;
constexpr int searchDelayMs = 2000;
constexpr int sliderRange = 1000;
const char timeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The engine's times carry the recorder's wall-clock fields: read and written
// as such (UTC, no zone), so a daylight-saving change adds no hour.
QDateTime wallClock(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, QLatin1String(timeFormat));
    time.setTimeSpec(Qt::UTC);
    return time;
}

// A left click on the position bar puts the handle under the pointer and
// holds it there, so a click on the groove and a drag from anywhere on the bar
// both end in one seek on release. Most styles only page-step on a groove
// click, which with a page step of one never seeks at all.
class PositionBarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QString clockText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

QByteArray jsonText(const QString &key, const QString &value)
{
    return QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
}

void styleButton(SSToolButton *button, const char *image, int iconSize, int slice, int type)
{
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setStateImage(skinImagePath(QLatin1String(image), true, QStringLiteral("svg")), 3, slice, type, 0);
}

SSToolButton *makeButton(QWidget *parent, const char *name, int minimum)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(minimum, minimum);
    return button;
}

} // namespace openvideo

// --- form --------------------------------------------------------------------

Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    m_speedLabel->setFixedWidth(40);
    m_video->installEventFilter(this);
    m_list->setSpacing(3);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->hide();
    m_searchEdit->hide();
    m_searchEdit->setPlaceholderText(QStringLiteral("Please enter the searched file name"));
    m_clearRecFiles->hide();
    m_fisheyePanel->hide();
    m_timeLabel->setText(LanguageTable::text(675));

    m_positionTimer.setInterval(openvideo::positionTickMs);
    m_searchTimer.setInterval(openvideo::searchDelayMs);

    styleButtons();

    for (QWidget *control : {static_cast<QWidget *>(m_playBtn), static_cast<QWidget *>(m_stopBtn),
                             static_cast<QWidget *>(m_fastBtn), static_cast<QWidget *>(m_slowBtn),
                             static_cast<QWidget *>(m_singleStepBtn), static_cast<QWidget *>(m_zoomBtn),
                             static_cast<QWidget *>(m_captureBtn), static_cast<QWidget *>(m_soundBtn),
                             static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_fishBtn)})
        control->setEnabled(false);
    m_volume->hide();
    m_fishBtn->setVisible(LocalConfig::instance() != nullptr && LocalConfig::instance()->fisheyeEnabled);
    setAcceptDrops(true);
    m_slider->setRange(0, openvideo::sliderRange);

    connectControls();
    publishSelection();
}

Widget_Menu_OpenVideo::~Widget_Menu_OpenVideo()
{
    // An open playback is always closed: its callbacks name this object.
    stop();
}

void Widget_Menu_OpenVideo::buildForm()
{
    setObjectName(QStringLiteral("Widget_Menu_OpenVideo"));
    resize(1148, 598);
    setStyleSheet(QString());

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    auto *verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(-1, 3, -1, -1);
    m_fisheyePanel = new KTFisheyeModeWidget(this);
    m_fisheyePanel->setObjectName(QStringLiteral("fisheyeCtrlPanel"));
    m_fisheyePanel->setMinimumSize(160, 200);
    m_fisheyePanel->setMaximumWidth(200);
    verticalLayout_2->addWidget(m_fisheyePanel);
    verticalLayout_2->addItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout_2, 0, 0);

    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("widget"));
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_video->setMinimumSize(704, 470);
    gridLayout->addWidget(m_video, 0, 1);

    auto *verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("lineEdit"));
    m_searchEdit->setFixedWidth(250);
    verticalLayout_3->addWidget(m_searchEdit);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(250);
    m_list->setAlternatingRowColors(true);
    verticalLayout_3->addWidget(m_list);
    gridLayout->addLayout(verticalLayout_3, 0, 2);

    m_buttonPanel = new QFrame(this);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setFrameShape(QFrame::StyledPanel);
    m_buttonPanel->setFrameShadow(QFrame::Raised);
    auto *verticalLayout = new QVBoxLayout(m_buttonPanel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(20);
    m_slider = new QSlider(Qt::Horizontal, m_buttonPanel);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setMinimumWidth(710);
    m_slider->setMaximumWidth(730);
    m_slider->setPageStep(1);
    m_slider->setTracking(false);
    auto *positionBarStyle = new openvideo::PositionBarStyle;
    positionBarStyle->setParent(m_slider);
    m_slider->setStyle(positionBarStyle);
    horizontalLayout_5->addWidget(m_slider);
    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(3);
    horizontalLayout_3->setContentsMargins(0, 3, 6, -1);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_addRecFile = openvideo::makeButton(m_buttonPanel, "addRecFile", 20);
    m_openRecDir = openvideo::makeButton(m_buttonPanel, "openRecDir", 20);
    m_clearRecFiles = openvideo::makeButton(m_buttonPanel, "ClearRecFiles", 20);
    m_showOrHideBtn = openvideo::makeButton(m_buttonPanel, "showOrHideBtn", 20);
    for (SSToolButton *button : {m_addRecFile, m_openRecDir, m_clearRecFiles, m_showOrHideBtn})
        horizontalLayout_3->addWidget(button);
    horizontalLayout_5->addLayout(horizontalLayout_3);
    verticalLayout->addLayout(horizontalLayout_5);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(0, -1, 20, -1);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_slowBtn = openvideo::makeButton(m_buttonPanel, "slowBtn", 32);
    m_playBtn = openvideo::makeButton(m_buttonPanel, "playBtn", 32);
    m_stopBtn = openvideo::makeButton(m_buttonPanel, "stopBtn", 32);
    m_fastBtn = openvideo::makeButton(m_buttonPanel, "fastBtn", 32);
    m_singleStepBtn = openvideo::makeButton(m_buttonPanel, "single_stepBtn", 32);
    m_fishBtn = openvideo::makeButton(m_buttonPanel, "fishBtn", 32);
    m_fishBtn->setCheckable(true);
    for (SSToolButton *button : {m_slowBtn, m_playBtn, m_stopBtn, m_fastBtn, m_singleStepBtn, m_fishBtn})
        horizontalLayout->addWidget(button);
    m_speedLabel = new QLabel(m_buttonPanel);
    m_speedLabel->setObjectName(QStringLiteral("Speed"));
    horizontalLayout->addWidget(m_speedLabel);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_volume = new KtVolumeWidget(m_buttonPanel);
    m_volume->setObjectName(QStringLiteral("m_volWid"));
    horizontalLayout->addWidget(m_volume);
    m_soundBtn = openvideo::makeButton(m_buttonPanel, "soundBtn", 32);
    m_zoomBtn = openvideo::makeButton(m_buttonPanel, "zoomBtn", 32);
    m_zoomBtn->setCheckable(true);
    m_captureBtn = openvideo::makeButton(m_buttonPanel, "captureBtn", 32);
    for (SSToolButton *button : {m_soundBtn, m_zoomBtn, m_captureBtn}) {
        button->setFixedSize(32, 32);
        horizontalLayout->addWidget(button);
    }
    verticalLayout->addLayout(horizontalLayout);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(5, -1, -1, -1);
    m_timeLabel = new QLabel(m_buttonPanel);
    m_timeLabel->setObjectName(QStringLiteral("label"));
    horizontalLayout_2->addWidget(m_timeLabel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);

    gridLayout->addWidget(m_buttonPanel, 1, 0, 1, 3);
}

void Widget_Menu_OpenVideo::styleButtons()
{
    // The form's names, before the style sheet's name replaces them.
    for (SSToolButton *button : m_buttonPanel->findChildren<SSToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        m_formControls.insert(button->objectName(), button);

    struct Look
    {
        SSToolButton *button;
        int tip;            // UI text, or -1 for "Open Dir"
        const char *image;
        int iconSize;
        int slice;
        int type;
    };
    const Look looks[] = {
        {m_playBtn, 193, "playback/Controlbar_play", 24, 32, 6},
        {m_stopBtn, 269, "playback/Controlbar_stop", 24, 32, 6},
        {m_slowBtn, 249, "playback/Controlbar_Backward", 24, 32, 6},
        {m_fastBtn, 82, "playback/Controlbar_forward", 24, 32, 6},
        {m_singleStepBtn, 247, "playback/Controlbar_single", 24, 32, 6},
        {m_zoomBtn, 318, "preview/CtrBar_zoom", 24, 32, 7},
        {m_captureBtn, 30, "preview/CtrBar_snap", 24, 32, 6},
        {m_soundBtn, 256, "playback/Controlbar_mute", 24, 32, 6},
        {m_fishBtn, 88, "preview/CtrBar_fisheye", 24, 32, 6},
        {m_addRecFile, 1139, "playback/Zoom+Timeline", 20, 20, 6},
        {m_showOrHideBtn, 1140, "playback/RightTimeline", 20, 20, 6},
        {m_openRecDir, -1, "playback/openfile", 20, 20, 6},
        {m_clearRecFiles, 1068, "Equipmentmanagement/delete", 20, 20, 6},
    };
    for (const Look &look : looks) {
        look.button->setToolTip(look.tip < 0 ? QStringLiteral("Open Dir") : LanguageTable::text(look.tip));
        openvideo::styleButton(look.button, look.image, look.iconSize, look.slice, look.type);
    }
}

void Widget_Menu_OpenVideo::connectControls()
{
    connect(&m_positionTimer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::OnTimer);
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::SearchItem);
    connect(m_slider, &QSlider::sliderPressed, this, &Widget_Menu_OpenVideo::videoSliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &Widget_Menu_OpenVideo::videoSliderReleased);
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) { m_sliderDragValue = value; });
    connect(m_list, &QListWidget::doubleClicked, this, &Widget_Menu_OpenVideo::itemDoubleClicked);
    connect(m_list, &QListWidget::entered, this, &Widget_Menu_OpenVideo::itemEnterEvent);
    connect(m_playBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::play);
    connect(m_stopBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::stop);
    connect(m_slowBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::slow);
    connect(m_fastBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::fast);
    connect(m_singleStepBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::single_step);
    connect(m_captureBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::capture);
    connect(m_soundBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::sound);
    connect(m_openRecDir, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::SelectFileDir);
    connect(m_clearRecFiles, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::clearAllItems);
    connect(m_showOrHideBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::hideListWidget);
    connect(m_addRecFile, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::addNewFile);
    connect(m_zoomBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::zoom);
    connect(m_fishBtn, &SSToolButton::clicked, this, &Widget_Menu_OpenVideo::hideOrShowFishDlg);
    connect(m_fisheyePanel, &KTFisheyeModeWidget::setFisheyeModeReq, this, &Widget_Menu_OpenVideo::setFisheyeModeRsp);
    connect(m_volume, &KtVolumeWidget::setVolumeReq, this, &Widget_Menu_OpenVideo::setVolumeResp);
    connect(m_volume, &KtVolumeWidget::SoundControlReq, this, &Widget_Menu_OpenVideo::setSoundResp);
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this] { m_searchTimer.start(); });
}

// --- play state --------------------------------------------------------------

QString Widget_Menu_OpenVideo::speedLabelText(int index)
{
    static const char *const labels[] = {"1/16", "1/8", "1/4", "1/2", "", "x2", "x4", "x8", "x16"};
    if (index < 1 || index > 9)
        index = 5;
    return QLatin1String(labels[index - 1]);
}

QString Widget_Menu_OpenVideo::speedOperationText(int index)
{
    return Widget_LocalPlayback_Video::speedOperation(index);
}

void Widget_Menu_OpenVideo::setPlayState(int state)
{
    const bool others = state == Playing || state == Stepped;
    m_playBtn->setEnabled(true);
    m_stopBtn->setEnabled(state != Stopped);
    for (QWidget *control : {static_cast<QWidget *>(m_fastBtn), static_cast<QWidget *>(m_slowBtn),
                             static_cast<QWidget *>(m_singleStepBtn), static_cast<QWidget *>(m_zoomBtn),
                             static_cast<QWidget *>(m_captureBtn), static_cast<QWidget *>(m_soundBtn),
                             static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_fishBtn)})
        control->setEnabled(others);
    // Zoom and the fisheye view exclude each other in every state.
    if (m_zoomMode)
        m_fishBtn->setEnabled(false);
    if (m_fisheyeMode) {
        m_zoomBtn->setEnabled(false);
        m_singleStepBtn->setEnabled(false);
    }
    // A paused picture can still be moved to another place of the file.
    if (state == Paused)
        m_slider->setEnabled(true);
    if (state == Playing || state == Stopped)
        m_speedLabel->clear();
    const bool playing = state == Playing;
    m_playBtn->setToolTip(LanguageTable::text(playing ? 178 : 193));
    openvideo::styleButton(m_playBtn, playing ? "playback/Controlbar_pause" : "playback/Controlbar_play", 24, 32, 6);
    m_playState = state;
}

int Widget_Menu_OpenVideo::sendPlayOperation(const QString &operation)
{
    const QByteArray request = openvideo::jsonText(QStringLiteral("operation type"), operation);
    return localPlayControl(m_fileKind, m_playHandle, request.constData());
}

int Widget_Menu_OpenVideo::applySpeed()
{
    m_speedLabel->setText(speedLabelText(m_speedIndex));
    const int result = sendPlayOperation(speedOperationText(m_speedIndex));
    if (result == 0)
        m_playBtn->setEnabled(true);
    return result;
}

// --- play, pause, stop -------------------------------------------------------

void Widget_Menu_OpenVideo::play()
{
    if (m_playHandle != nullptr) {
        switch (m_playState) {
        case Playing:
            if (sendPlayOperation(QStringLiteral("pause")) != 0)
                return;
            m_speedIndex = 5;
            setPlayState(Paused);
            return;
        case Paused:
            if (sendPlayOperation(QStringLiteral("normal")) != 0)
                return;
            m_speedIndex = 5;
            setPlayState(Playing);
            return;
        case Stepped: {
            if (applySpeed() != 0)
                return;
            const int before = m_speedIndex;
            m_speedIndex = 5;
            if (applySpeed() == -1)
                m_speedIndex = before;
            setPlayState(Playing);
            return;
        }
        default:
            return;
        }
    }

    const QString path = currentPath();
    if (path.isEmpty())
        return;
    m_fileKind = readRecordFileKind(path);
    if (m_fileKind == RecordFileUnreadable) {
        m_fileKind = 0;
        Model_MsgHelper::instance()->showMessage(LanguageTable::text(1230), NoticeKind::Failure);
        return;
    }
    m_zoomBtn->setVisible(m_fileKind == RecordFileOwn);

    const QByteArray request = openvideo::jsonText(QStringLiteral("file name"), path);
    LocalPlayOpenRequest open;
    open.receiver = this;
    open.user = this;
    open.requestJson = request.constData();
    open.window = reinterpret_cast<void *>(m_video->winId());
    open.drawCallback = &Widget_Menu_OpenVideo::playerDrawCallback;
    open.statusCallback = &playerStatusCallback;
    m_playHandle = localPlayOpen(m_fileKind, DevOpCode::LocalPlayback, &open);
    // The request names the user's file: its size only.
    qCDebug(lcLocalFiles) << "localplay:" << request.size() << "bytes";
    qCDebug(lcLocalFiles) << "m_playID:" << m_playHandle;

    if (m_playHandle != nullptr) {
        char reply[512] = {};
        const int result =
            localPlayGetFileTimeRange(m_fileKind, path.toUtf8().constData(), reply, int(sizeof reply));
        const QJsonObject range =
            result == 0 ? QJsonDocument::fromJson(QByteArray(reply, int(qstrnlen(reply, sizeof reply)))).object()
                        : QJsonObject();
        if (!range.isEmpty()) {
            if (!range.value(QStringLiteral("end time")).isNull()
                && !range.value(QStringLiteral("end time")).isUndefined()) {
                m_endText = range.value(QStringLiteral("end time")).toString();
                m_beginText = range.value(QStringLiteral("begin time")).toString();
                showPlayedTime(m_beginText);
            } else {
                m_totalLength = quint32(range.value(QStringLiteral("end time millisecond")).toDouble());
                qCDebug(lcLocalFiles) << "end:" << m_totalLength;
                showPlayedSeconds(0);
            }
            m_positionTimer.start();
            setSurfaceRender(true);
            setPlayState(Playing);
            publishSelection();
            return;
        }
        localPlayClose(m_fileKind, m_playHandle);
    }
    m_playHandle = nullptr;
    m_fileKind = 0;
    Model_MsgHelper::instance()->showMessage(
        LanguageTable::text(path.right(3).toLower() == QLatin1String("avi") ? 678 : 679),
        NoticeKind::Failure);
    setSurfaceRender(false);
}

void Widget_Menu_OpenVideo::pause()
{
    if (sendPlayOperation(QStringLiteral("pause")) != 0)
        return;
    m_paused = true;
    const int before = m_playState;
    setPlayState(Paused);
    if (before == Stepped)
        m_playState = Stepped;
}

void Widget_Menu_OpenVideo::stop()
{
    if (m_playHandle == nullptr)
        return;
    m_volume->setSoundState(false, 25, 0, 100);
    m_volume->hide();
    if (m_soundOn)
        setSoundResp(false);
    if (m_zoomMode)
        exitZoom();
    if (m_fisheyeMode) {
        m_fisheyePanel->resetModes();
        m_fisheyePanel->hide();
        localPlaySetFishMode(m_fileKind, m_playHandle, 41);
        m_fishBtn->setChecked(false);
    }
    m_positionTimer.stop();
    setSurfaceRender(false);

    // The snapshot goes first: the draw callback outlines nothing for a
    // playback being closed.
    void *handle = m_playHandle;
    m_playHandle = nullptr;
    publishSelection();
    localPlayClose(m_fileKind, handle);

    m_zoomMode = false;
    m_paused = false;
    m_singleStep = false;
    m_fisheyeMode = false;
    m_speedIndex = 5;
    m_slider->setValue(0);
    m_timeLabel->setText(LanguageTable::text(675));
    setPlayState(Stopped);
}

void Widget_Menu_OpenVideo::setSurfaceRender(bool on)
{
    setVideoWidgetRender(m_video, on);
    if (!on) {
        m_video->setAttribute(Qt::WA_PaintOnScreen, false);
        m_video->repaint();
    }
    qCDebug(lcLocalFiles) << "set render:" << on;
}

// --- speeds and single frame -------------------------------------------------

void Widget_Menu_OpenVideo::stepSpeed(bool faster)
{
    if (m_playHandle == nullptr)
        return;
    const int before = m_speedIndex;
    if (m_singleStep) {
        m_speedIndex = faster ? 6 : 4;
        m_singleStep = false;
    } else {
        const int next = m_speedIndex + (faster ? 1 : -1);
        if (next < 1 || next > 9)
            return;
        m_speedIndex = next;
    }
    if (applySpeed() == -1)
        m_speedIndex = before;
    else
        setPlayState(Stepped);
}

void Widget_Menu_OpenVideo::fast()
{
    stepSpeed(true);
}

void Widget_Menu_OpenVideo::slow()
{
    stepSpeed(false);
}

void Widget_Menu_OpenVideo::single_step()
{
    if (m_playHandle == nullptr)
        return;
    m_singleStep = false;
    if (sendPlayOperation(QStringLiteral("single frame")) != 0)
        return;
    m_singleStep = true;
    setPlayState(Stepped);
    m_speedLabel->setText(LanguageTable::text(247));
    m_fishBtn->setEnabled(false);
    m_playBtn->setEnabled(true);
}

// --- position ----------------------------------------------------------------

void Widget_Menu_OpenVideo::OnTimer()
{
    if (m_playHandle == nullptr)
        return;
    char buffer[64] = {};
    if (localPlayGetPlayedTimeText(m_fileKind, m_playHandle, buffer, int(sizeof buffer)) < 0)
        return;
    const QString text = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
    if (m_fileKind == RecordFileHikvision || m_fileKind == RecordFileDahua) {
        showPlayedSeconds(text.toUInt());
        return;
    }
    showPlayedTime(text);
    m_lastPlayedText = text;
}

void Widget_Menu_OpenVideo::showPosition(qint64 elapsed, qint64 total)
{
    const qint64 position = total > 0 ? elapsed * openvideo::sliderRange / total : 0;
    m_slider->setValue(position <= 0 ? 1 : int(qMin<qint64>(position, openvideo::sliderRange)));
    m_timeLabel->setText(
        QStringLiteral("%1/%2").arg(openvideo::clockText(qMax<qint64>(elapsed, 0)), openvideo::clockText(total)));
}

void Widget_Menu_OpenVideo::showPlayedTime(const QString &text)
{
    const QDateTime begin = openvideo::wallClock(m_beginText);
    const QDateTime end = openvideo::wallClock(m_endText);
    const QDateTime played = openvideo::wallClock(text);
    if (!begin.isValid() || !end.isValid() || !played.isValid())
        return;
    showPosition(begin.secsTo(played), begin.secsTo(end));
}

void Widget_Menu_OpenVideo::showPlayedSeconds(quint32 seconds)
{
    showPosition(seconds, m_totalLength);
}

void Widget_Menu_OpenVideo::videoSliderPressed()
{
    // A click moves the handle before it is held, without a sliderMoved:
    // released unmoved, the seek goes to where the click put it.
    m_sliderDragValue = m_slider->sliderPosition();
    m_timerWasRunning = m_positionTimer.isActive();
    if (m_timerWasRunning)
        m_positionTimer.stop();
}

void Widget_Menu_OpenVideo::videoSliderReleased()
{
    if (m_playHandle == nullptr)
        return;
    if (m_timerWasRunning)
        m_positionTimer.start();
    QString target;
    if (m_fileKind == RecordFileHikvision || m_fileKind == RecordFileDahua) {
        target = QString::number(quint64(m_sliderDragValue) * m_totalLength / openvideo::sliderRange);
    } else {
        const QDateTime begin = openvideo::wallClock(m_beginText);
        const QDateTime end = openvideo::wallClock(m_endText);
        if (!begin.isValid() || !end.isValid())
            return;
        const qint64 offset = qint64(m_sliderDragValue + 1) * begin.secsTo(end) / openvideo::sliderRange;
        target = begin.addSecs(offset).toString(QLatin1String(openvideo::timeFormat));
    }
    localPlaySeek(m_fileKind, m_playHandle, target.toUtf8().constData());
}

// --- snapshot and sound ------------------------------------------------------

void Widget_Menu_OpenVideo::capture()
{
    const QString captureFile = videoCaptureFilePath(currentPath(), m_lastPlayedText);
    if (captureFile.isEmpty()) {
        Model_MsgHelper::instance()->showMessage(LanguageTable::text(682), NoticeKind::Failure);
        return;
    }
    const QByteArray request = openvideo::jsonText(QStringLiteral("picture name"), captureFile);
    if (localPlayCapturePicture(m_fileKind, m_playHandle, request.constData()) != 0) {
        QFile::remove(captureFile);
        Model_MsgHelper::instance()->showMessage(LanguageTable::text(682), NoticeKind::Failure);
        return;
    }
    Model_MsgHelper::instance()->showTypedMessage(captureFile, NoticeContent::PictureFile,
                                                  NoticeKind::Success);
}

void Widget_Menu_OpenVideo::sound()
{
    if (m_playHandle == nullptr)
        return;
    const bool show = m_volume->isHidden();
    m_volume->setVisible(show);
    m_volume->shown = show;
}

void Widget_Menu_OpenVideo::setSoundResp(bool bOpen)
{
    localPlayEnableSound(m_fileKind, m_playHandle, bOpen);
    if (bOpen) {
        localPlaySetVolume(m_fileKind, m_playHandle, m_volume->slider()->value());
        m_soundBtn->setToolTip(LanguageTable::text(256));
    }
    m_soundOn = bOpen;
    openvideo::styleButton(m_soundBtn, bOpen ? "playback/Controlbar_volume" : "playback/Controlbar_mute", 24, 32, 6);
}

void Widget_Menu_OpenVideo::setVolumeResp(int value)
{
    localPlaySetVolume(m_fileKind, m_playHandle, value);
}

// --- engine statuses, closing ------------------------------------------------

void Widget_Menu_OpenVideo::customEvent(QEvent *event)
{
    if (int(event->type()) != DevOpCode::LocalPlayback)
        return;
    // The player does not go on to the next file of the list.
    QString status;
    if (PlaybackControl::readStatus(event, &status) && status == QLatin1String("file play end"))
        stop();
}

void Widget_Menu_OpenVideo::itemDoubleClicked()
{
    stop();
    play();
}

void Widget_Menu_OpenVideo::closeRsp()
{
    stop();
    m_filePaths.clear();
    m_rowMap.clear();
    m_list->clear();
}
