/*
 * Runs a dialog that shows pictures of one channel and loads and changes its OSD, colour and light
 * settings. setChannel fixes the channel, starts the loads and opens the picture stream; closing
 * is held back until the three loaded flags are set. Settings travel by one of two roads:
 * parameter messages answered as events in customEvent, or HTTP posts answered in RevHttpRes. A
 * timer runs setAllInfo, which sends the changes waiting at that moment. Pictures are thinned out
 * in pictureCallback and cross to the GUI thread as posted events.
 */
#include "preview/panels/previewvideosetting.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "comm/qpicdataevent.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "services/ktlog.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewpicstream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <chrono>

namespace previewvideosettingframe {

// Pictures reach the GUI thread at most this often per dialog.
constexpr qint64 PicturePostGapMs = 200;
// The picture counts as stalled once none came for this long.
constexpr int StallGapMs = 400;
// 86,400,000 ms, added in stallTick when a time difference runs over midnight.
constexpr int MsPerDay = 24 * 60 * 60 * 1000;

// The steady clock does not follow changes of the system time, so the gap between two pictures
// cannot jump when the clock is set.
qint64 processClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Does nothing when there is no message helper.
void showNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// Relay links of these devices are paid by the minute: a stream over one is
// cut after a while.
bool relayLimited(const DeviceIteminfo *device)
{
    if (device == nullptr || device->m_bRelayMode == 0)
        return false;
    const QString &id = device->P2PID;
    // Both conditions have to hold, and letter case is ignored: an ID such as "ktv-12345", with 9
    // characters, is limited, while one with the same prefix and 20 or more characters is not.
    return id.startsWith(QLatin1String("KTV"), Qt::CaseInsensitive) && id.size() < 20;
}

// The stream the still picture is taken from. One model of the BRAND_001
// range sends a sub stream the picture cannot use and takes the main stream
// instead; no device this client knows reports that model, so the rule has
// no member yet.
QString pictureStreamType(const DeviceIteminfo *device)
{
    Q_UNUSED(device)
    return QStringLiteral("sub stream");
}

} // namespace previewvideosettingframe

PreviewVideoSetting::PreviewVideoSetting(QWidget *parent)
    : Widget_DialogBase(parent), ui(new Ui::PreviewVideoSetting), m_pFlushTimer(new QTimer(this)),
      m_pStallTimer(new QTimer(this)), m_pRelayTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    // Names the style sheet draws by.
    ui->m_pBtnApply->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pModifyLoaclName->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnDefault->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnSync->setObjectName(QStringLiteral("tablebtn"));
    for (QWidget *button : {static_cast<QWidget *>(ui->toolButton_rbg), static_cast<QWidget *>(ui->toolButton_brightness),
                            static_cast<QWidget *>(ui->toolButton_contrast),
                            static_cast<QWidget *>(ui->toolButton_saturation)})
        button->setObjectName(QStringLiteral("toolbutton"));
    setObjectName(QStringLiteral("Mydialogwidget"));

    // At most one colour request leaves per tick, so dragging a slider through many values does
    // not send each of them.
    m_pFlushTimer->setInterval(300);
    connect(m_pFlushTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
    // Runs before a channel is set; setAllInfo returns at once until setChannel has supplied the
    // device and channel.
    m_pFlushTimer->start();
    m_pStallTimer->setInterval(500);
    connect(m_pStallTimer, &QTimer::timeout, this, &PreviewVideoSetting::stallTick);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideoSetting::relayLimitReached);

    // Gives stallTick something to show before the first picture is decoded. If it cannot be
    // loaded, m_lastPicture stays null and stallTick draws nothing.
    const QString placeholder = skinImagePath(QStringLiteral("file/black"));
    if (!placeholder.isEmpty())
        m_lastPicture.load(placeholder);

    // valueChanged also fires when code moves a slider, so these slots run as well when a slider
    // is filled from a reply, unless its signals are blocked.
    connect(ui->mColorSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetColor);
    connect(ui->mBrightnessSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetBrightness);
    connect(ui->mContrastSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetContrast);
    connect(ui->mSaturationSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetSaturation);
    connect(ui->m_pBtnDefault, &QPushButton::clicked, this, &PreviewVideoSetting::SetDefault);
    for (KTXPComboBox *box : {ui->combox_lightMode, ui->combox_Lightlevel, ui->combox_StrobeFrequency})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PreviewVideoSetting::SetLightComboxParams);
    connect(ui->m_pLightControl, &QComboBox::currentTextChanged, this, &PreviewVideoSetting::lightSwitchChanged);
    connect(ui->m_pSirenControl, &QComboBox::currentTextChanged, this, &PreviewVideoSetting::sirenSwitchChanged);
    connect(ui->m_pSetLightValue, &QSlider::valueChanged, this, &PreviewVideoSetting::lightValueChanged);
    connect(ui->m_pSetSirenValue, &QSlider::valueChanged, this, &PreviewVideoSetting::sirenValueChanged);
    connect(ui->m_pBtnApply, &QPushButton::clicked, this, &PreviewVideoSetting::setLiveInfo);
    connect(ui->combox_dateFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewVideoSetting::modifyDataFormat);
    connect(ui->combox_timeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewVideoSetting::modifyTimeFormat);
    connect(ui->m_pBtnSync, &QPushButton::clicked, this, &PreviewVideoSetting::syncNameClicked);
    connect(ui->m_pModifyLoaclName, &QPushButton::clicked, this, &PreviewVideoSetting::localNameClicked);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &PreviewVideoSetting::tabChanged);
    // The filter makes a click on the groove jump to that spot; see eventFilter.
    for (QSlider *slider : {ui->mColorSlider, ui->mBrightnessSlider, ui->mContrastSlider, ui->mSaturationSlider,
                            ui->m_pSetLightValue, ui->m_pSetSirenValue})
        slider->installEventFilter(this);
}

// The order matters: the timers stop first, then the stream closes while the dialog is still
// whole, then the request receiver is removed, and the ui structure goes last.
PreviewVideoSetting::~PreviewVideoSetting()
{
    m_pFlushTimer->stop();
    m_pStallTimer->stop();
    m_pRelayTimer->stop();
    // Returns once the stream's thread has left the picture callback, so no
    // callback reads this dialog afterwards.
    if (m_pChannel != nullptr && m_pStream != nullptr)
        closePictureStream();
    // Asks for the existing instance, so that closing a dialog does not create the request object
    // just to unregister from it.
    if (ktDevWrap *requests = ktDevWrap::existingInstance())
        requests->unregisterReceiver(this);
    // Frees the structure of pointers; the widgets themselves are children of the dialog and are
    // deleted by Qt.
    delete ui;
    ui = nullptr;
}

// Meant to be called once per dialog: the connections are not unique, so a second call with the
// same device would run each reply slot twice. If the device, the channel or the channel's device
// is missing, the dialog is disabled and nothing is loaded or opened.
void PreviewVideoSetting::setChannel(devBase *device, ktChannelData *channel)
{
    m_pDev = device;
    m_pChannel = channel;
    m_pDevice = channel != nullptr ? channel->device() : nullptr;
    if (m_pDev == nullptr || m_pChannel == nullptr || m_pDevice == nullptr) {
        previewvideosettingframe::showNotice(LanguageTable::text(166), NoticeKind::Failure);
        setEnabled(false);
        return;
    }

    connect(m_pDevice, &DeviceIteminfo::SendOSDChannelInfo, this, &PreviewVideoSetting::analyzeLiveChannelInfo);
    connect(m_pDevice, &DeviceIteminfo::SendOSDChannelRes, this, &PreviewVideoSetting::analyzeLiveRes);
    connect(m_pDevice, &DeviceIteminfo::sendHttpObjSigVideoSetting, this, &PreviewVideoSetting::RevHttpRes);

    // The wrapper may be null; the device then counts as neither an IPC nor one with a floodlight.
    const KTDevParamWrap *wrap = m_pDevice->m_ParamWrap;
    const int number = int(m_pChannel->channelNo());
    m_isIpc = wrap != nullptr && wrap->isIpc();
    const bool floodlight = wrap != nullptr && wrap->supportFloodLight(number);

    // This name is the key under which HTTP bodies address the channel, for instance in the colour
    // body built by setAllInfo.
    m_channelKey = m_pDevice->defaultChannelName(number);
    // This body carries the channel as an array with one entry, while the light query below takes
    // the plain string; the two forms are not interchangeable.
    m_channelBody = QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel"),
                                                                       QJsonArray{m_channelKey}}}},
                                {QStringLiteral("version"), QStringLiteral("1.0")}};
    m_lightQueryBody = QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel"), m_channelKey}}}};

    // The loads are started before the stream opens, since a refused stream disables the whole
    // dialog.
    arrangeTabsAndLoad(floodlight);
    openPictureStream();
}

void PreviewVideoSetting::showInfo(const QString &text)
{
    ui->mInfoLabel->setText(text);
    // Repaints at once instead of waiting for the event loop, so the text is visible even if the
    // caller keeps the thread busy afterwards.
    ui->mInfoLabel->repaint();
}

// True for the parameter messages and false for HTTP. An m_IsHttps of 2 selects the parameter
// road, and so does a missing device.
bool PreviewVideoSetting::usesParamRoad() const
{
    return m_pDevice == nullptr || m_pDevice->m_IsHttps == 2;
}

bool PreviewVideoSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *slider = qobject_cast<QSlider *>(watched);
        auto *press = static_cast<QMouseEvent *>(event);
        if (slider != nullptr && press->button() == Qt::LeftButton) {
            const int value = sliderValueAt(slider, press->pos().x());
            // The value is set before the slider sees the press, which brings the handle under the
            // pointer first. A result of -1 means the slider has no width yet.
            if (value >= 0 && value != slider->sliderPosition())
                slider->setValue(value);
        }
    }
    // The press goes on, so the slider's own handling still runs.
    return Widget_DialogBase::eventFilter(watched, event);
}

// Runs on a thread of the stream, so it touches no widget: it reads and writes the atomic time and
// posts an event.
void PreviewVideoSetting::pictureCallback(const uint8_t *data, int32_t length, int64_t value, void *user)
{
    Q_UNUSED(value)
    const auto *context = static_cast<const DevCallbackContext *>(user);
    if (context == nullptr || data == nullptr || length <= 0)
        return;
    // Closing the stream waits for a running callback, and the dialog closes
    // its stream before anything of it goes, so the receiver is alive here.
    auto *dialog = qobject_cast<PreviewVideoSetting *>(context->receiver);
    if (dialog == nullptr)
        return;
    const qint64 now = previewvideosettingframe::processClockMs();
    qint64 last = dialog->m_lastPostMs.load();
    // With the last post at 1000, pictures at 1150 and 1200 are dropped and one at 1201 goes on. A
    // negative value lets the next picture through without a wait.
    if (last >= 0 && now - last <= previewvideosettingframe::PicturePostGapMs)
        return;
    // Two decode threads may deliver at once; only one of them posts.
    if (!dialog->m_lastPostMs.compare_exchange_strong(last, now))
        return;
    // postEvent may be called from another thread and takes ownership of the event; customEvent
    // receives it on the GUI thread and calls handlePicture.
    QCoreApplication::postEvent(dialog, new QPicDataEvent(DevOpCode::DecodedPicture, data, length,
                                                          context->user, const_cast<DevCallbackContext *>(context)));
}

// Sends the changes that wait on the road the device uses. On the parameter road, colour and light
// are separate messages and may both leave in one tick.
void PreviewVideoSetting::setAllInfo()
{
    if (m_pDev == nullptr || m_pChannel == nullptr || m_pDevice == nullptr)
        return;
    const int number = int(m_pChannel->channelNo());
    if (usesParamRoad()) {
        if (!m_pendingColourText.isEmpty()) {
            // In this header the "type" field carries the channel number and "message" names the
            // kind of setting.
            const QJsonObject header{{QStringLiteral("message"), int(ColourMessage)},
                                     {QStringLiteral("type"), number},
                                     {QStringLiteral("data"), QString()}};
            m_pDev->webSetParam(previewvideosettingframe::compactJson(header), m_pendingColourText, ColourMessage,
                                this);
            // Emptied once sent, so the next tick does not repeat it. The count goes up because
            // finishApply holds back its result until m_pendingSets is 0.
            m_pendingColourText.clear();
            ++m_pendingSets;
            showInfo(LanguageTable::text(19));
            KTLog::instance()->logVideoSetting(m_pChannel);
        }
        if (!m_pendingLightText.isEmpty()) {
            const QJsonObject header{{QStringLiteral("type"), number},
                                     {QStringLiteral("message"), int(LightMessage)}};
            m_pDev->webSetParam(previewvideosettingframe::compactJson(header), m_pendingLightText, LightMessage,
                                this);
            m_pendingLightText.clear();
            ++m_pendingSets;
            showInfo(LanguageTable::text(19));
        }
        return;
    }
    if (m_colourDirty) {
        // Cleared before the post, so later ticks send nothing until another change sets the flag.
        m_colourDirty = false;
        const QJsonObject body{
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{m_channelKey, m_colourObject}}}}},
            {QStringLiteral("version"), QStringLiteral("1.0")}};
        postHttp(QStringLiteral("/API/ChannelConfig/Color/Set"), body, ColourSet);
        showInfo(LanguageTable::text(19));
    }
}

void PreviewVideoSetting::RevHttpRes(int index, QJsonObject obj, int res)
{
    // The signal comes from the device and not from one request, so replies with an index outside
    // this dialog's range are left alone.
    if (index < ColourRange || index > LightSet)
        return;
    if (res != 0 || obj.isEmpty()) {
        previewvideosettingframe::showNotice(LanguageTable::text(1515), NoticeKind::Failure);
        m_loadError = true;
        // A failed load still counts as finished. Otherwise checkLoadsDone would wait for it for
        // good and closing would stay disabled.
        if (index == ColourRange || index == ColourGet)
            partLoaded(&m_colourLoaded, true);
        else if (index == LightGet)
            partLoaded(&m_lightLoaded, true);
        return;
    }
    // Relies on the order of the indexes: those up to ColourSet belong to colour, the rest up to
    // LightSet to light.
    if (index <= ColourSet)
        colourHttpReply(index, obj);
    else
        lightHttpReply(index, obj);
}

// Sorts replies first by event type and then by message, with get and set replies going to
// separate handlers. Unknown message numbers are dropped, and other event types go to the base
// class.
void PreviewVideoSetting::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == DevOpCode::ParamGetReply || type == DevOpCode::ParamSetReply) {
        auto *reply = static_cast<QDevDataEvent *>(event);
        const bool get = type == DevOpCode::ParamGetReply;
        switch (reply->msgId()) {
        case OsdMessage:
            get ? osdParamReply(reply) : osdParamSetReply(reply);
            break;
        case ColourMessage:
            get ? colourParamReply(reply) : colourParamSetReply(reply);
            break;
        case LightMessage:
            get ? lightParamReply(reply) : lightParamSetReply(reply);
            break;
        default:
            break;
        }
        return;
    }
    if (type == DevOpCode::DecodedPicture) {
        handlePicture(static_cast<QPicDataEvent *>(event));
        return;
    }
    if (type == DevOpCode::Preview) {
        // The device may refuse the stream after the open handed back its
        // handle (no video on the channel): the same as a refused open.
        const auto *status = static_cast<const QDevDataEvent *>(event);
        const QJsonObject text =
            QJsonDocument::fromJson(QByteArray(status->data() != nullptr ? status->data() : "")).object();
        // The stream pointer is tested so that a refusal arriving after the stream was closed does
        // not disable the dialog. Closing clears the pointer, so a repeated refusal has no effect
        // either.
        if (m_pStream != nullptr && text.value(QStringLiteral("status")).toString() == QLatin1String("open stream failed")) {
            closePictureStream();
            pictureStreamRefused();
        }
        return;
    }
    Widget_DialogBase::customEvent(event);
}

// Decides which controls fit the device, then sends the queries. Each loaded flag is set to false
// before its query, so a reply handled during the call is not overwritten.
void PreviewVideoSetting::arrangeTabsAndLoad(bool floodlight)
{
    const bool deviceLogin = deviceLoginMode == 1;

    // The light controls need a floodlight and a login mode other than 1; otherwise the whole tab
    // goes.
    if (floodlight && !deviceLogin) {
        // An IPC keeps the level sliders and hides the combo boxes; other devices keep the combo
        // boxes and hide the sliders.
        if (m_isIpc) {
            for (QWidget *w : {static_cast<QWidget *>(ui->label_lightLevel), static_cast<QWidget *>(ui->combox_Lightlevel),
                               static_cast<QWidget *>(ui->label_lightMode), static_cast<QWidget *>(ui->combox_lightMode),
                               static_cast<QWidget *>(ui->label_lightFrequency),
                               static_cast<QWidget *>(ui->combox_StrobeFrequency)})
                w->hide();
        } else {
            for (QWidget *w : {static_cast<QWidget *>(ui->m_pLabLightSlider), static_cast<QWidget *>(ui->m_pSirenLevelFrame),
                               static_cast<QWidget *>(ui->m_pLabSirenSlider),
                               static_cast<QWidget *>(ui->m_pLightLevelFrame)})
                w->hide();
        }
        // Has to follow the choice above, because on the HTTP road the sliders come back even for
        // devices that just had them hidden, and the level combo box goes instead.
        if (!usesParamRoad()) {
            ui->label_lightLevel->hide();
            ui->combox_Lightlevel->hide();
            for (QWidget *w : {static_cast<QWidget *>(ui->m_pLabLightSlider), static_cast<QWidget *>(ui->m_pSirenLevelFrame),
                               static_cast<QWidget *>(ui->m_pLabSirenSlider),
                               static_cast<QWidget *>(ui->m_pLightLevelFrame)})
                w->show();
        }
        m_lightLoaded = false;
        ui->groupBox_light->setEnabled(false);
        queryLight();
    } else {
        ui->groupBox_light->hide();
        // removeTab takes the page out of the tab widget without deleting it, so the ui pointers
        // to its controls stay valid.
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tabLight));
    }
    if (deviceLogin)
        ui->m_pBtnSync->hide();

    if (!m_isIpc) {
        const KTDevParamWrap *wrap = m_pDevice->m_ParamWrap;
        const int analogChannels =
            wrap != nullptr ? wrap->m_LoginRsp.value(QLatin1String("AnalogChNum")).toVariant().toInt() : 0;
        // Channel numbers count from 0 with the analog ones first: with 8 analog channels, 0 to 7
        // hide the date and time formats and 8 shows them. Without a wrapper the count is 0, so no
        // channel is analog.
        const bool analog = int(m_pChannel->channelNo()) < analogChannels;
        for (QWidget *w : {static_cast<QWidget *>(ui->label_dateFormat), static_cast<QWidget *>(ui->label_timeFormat),
                           static_cast<QWidget *>(ui->combox_dateFormat),
                           static_cast<QWidget *>(ui->combox_timeFormat)})
            w->setVisible(!analog);
    }
    m_osdLoaded = false;
    ui->groupBox_name->setEnabled(false);
    queryOsd();

    // The local name comes from the model, so it is there at once and needs no loaded flag.
    ui->lineEdit_LocalName->setText(m_pChannel->name());

    m_colourLoaded = false;
    queryColour();

    // Closing stays off until checkLoadsDone has seen the three parts finish.
    enableClose(false);
    ui->groupBox_rgb->setEnabled(false);
}

void PreviewVideoSetting::openPictureStream()
{
    if (m_pDev == nullptr || m_pChannel == nullptr || m_pDevice == nullptr)
        return;
    const QJsonObject options{{QStringLiteral("channel"), int(m_pChannel->channelNo())},
                              {QStringLiteral("stream type"), previewvideosettingframe::pictureStreamType(m_pDevice)},
                              {QStringLiteral("auto connect"), true}};
    // Held in a variable of its own, because request.options points into it while openPreview
    // runs.
    const QByteArray optionText = QJsonDocument(options).toJson(QJsonDocument::Compact);

    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.options = optionText.constData();
    // No window is given; the pictures arrive through pictureCallback instead.
    request.window = nullptr;
    request.pictureCallback = &PreviewVideoSetting::pictureCallback;
    request.pictureParam = 1;
    // Counts the opening as a post, so pictures from the first 200 ms are dropped.
    m_lastPostMs.store(previewvideosettingframe::processClockMs());
    m_pStream = m_pDev->openPreview(&request);
    if (m_pStream == nullptr) {
        pictureStreamRefused();
        return;
    }
    // Starts the stall measurement now, which gives the first picture 400 ms before stallTick
    // falls back to the stored one.
    m_lastPictureTime = QTime::currentTime();
    m_pStallTimer->start();
    if (previewvideosettingframe::relayLimited(m_pDevice))
        m_pRelayTimer->start(m_relayLimitMs);
}

// Serves both a refused open and a refusal reported later by the device. The dialog stays on
// screen but disabled, and the stall timer stops so that it draws no further pictures.
void PreviewVideoSetting::pictureStreamRefused()
{
    m_pStallTimer->stop();
    setEnabled(false);
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(LanguageTable::text(165), NoticeContent::Text, NoticeKind::Failure);
}

void PreviewVideoSetting::closePictureStream()
{
    void *stream = m_pStream;
    // Cleared before the close call, so anything that runs during it, or a second call, already
    // finds no stream. The stall timer is left running and goes on showing the last picture.
    m_pStream = nullptr;
    m_pRelayTimer->stop();
    if (stream != nullptr && m_pDev != nullptr)
        m_pDev->closePreview(stream);
}

// The index tells RevHttpRes which request a reply belongs to. Without a device or an HTTP object
// nothing is sent.
void PreviewVideoSetting::postHttp(const QString &path, const QJsonObject &body, int index)
{
    if (m_pDevice == nullptr || m_pDevice->m_httpObj == nullptr)
        return;
    m_pDevice->m_httpObj->postJson(path, body, index, 20, -1);
}

// The flag may be null, in which case the call just records a failure and checks again.
void PreviewVideoSetting::partLoaded(bool *loadedFlag, bool failed)
{
    if (loadedFlag != nullptr)
        *loadedFlag = true;
    if (failed)
        m_loadError = true;
    checkLoadsDone();
}

void PreviewVideoSetting::checkLoadsDone()
{
    if (!m_osdLoaded || !m_colourLoaded || !m_lightLoaded)
        return;
    // One failed part is enough to show the error text; when none failed, the line is emptied.
    showInfo(m_loadError ? LanguageTable::text(51) : QString());
    m_loadError = false;
    // Cleared so that the check fires once; a later reload does not run it.
    m_osdLoaded = false;
    m_colourLoaded = false;
    m_lightLoaded = false;
    enableClose(true);
}

// Reports once the counted sets and the OSD apply are both finished. If one of two sets failed,
// nothing is shown while the count is still 1; at 0 the failure text 17 appears instead of 18. The
// failure mark is then cleared for the next apply.
void PreviewVideoSetting::finishApply()
{
    if (m_pendingSets != 0 || m_osdApplyOutstanding)
        return;
    enableClose(true);
    showInfo(LanguageTable::text(m_lastSetFailed ? 17 : 18));
    m_lastSetFailed = false;
}

// Emits the signal without changing the dialog itself; the receiver has to block or allow closing.
void PreviewVideoSetting::enableClose(bool enable)
{
    emit doneClose(enable);
}

void PreviewVideoSetting::handlePicture(QPicDataEvent *event)
{
    if (event->length() <= 0 || event->data() == nullptr)
        return;
    ui->PictureStream->setPictureData(event->data(), event->length());
    ui->PictureStream->showDateTime(QDateTime::currentDateTime());
    // fromRawData does not copy, so this array is usable just as long as the event lives.
    const QImage picture =
        OutsidePicture::decode(QByteArray::fromRawData(event->data(), event->length()), OutsidePicture::DevicePicture);
    // A picture that cannot be decoded leaves the last good one in place, but its arrival time
    // below still counts.
    if (!picture.isNull())
        m_lastPicture = picture;
    m_lastPictureTime = QTime::currentTime();
}

void PreviewVideoSetting::stallTick()
{
    if (m_lastPicture.isNull())
        return;
    // QTime has no date, so the difference turns negative after midnight. From 23:59:59.900 to
    // 00:00:00.400 it is -86,399,500; adding a day gives 500, which is above 400 and counts as
    // stalled.
    int elapsed = m_lastPictureTime.isValid() ? m_lastPictureTime.msecsTo(QTime::currentTime()) : 0;
    if (elapsed < 0)
        elapsed += previewvideosettingframe::MsPerDay; // past midnight
    if (m_lastPictureTime.isValid() && elapsed <= previewvideosettingframe::StallGapMs)
        return;
    // Draws the stored picture again with the current time, so the clock on it runs on while no
    // new picture comes.
    ui->PictureStream->setPicture(m_lastPicture.copy());
    ui->PictureStream->showDateTime(QDateTime::currentDateTime());
}

void PreviewVideoSetting::relayLimitReached()
{
    // The stream may have been closed or refused since the timer started; there is then nothing to
    // announce.
    if (m_pStream == nullptr)
        return;
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showLongMessage(LanguageTable::text(996), NoticeKind::Information);
    closePictureStream();
}

void PreviewVideoSetting::tabChanged(int index)
{
    // The labels on the picture belong to the first tab and are hidden on the others.
    ui->PictureStream->setLabelsVisible(index == 0);
}

// Maps a horizontal position to a slider value by its share of the width. With a width of 200 and
// a range of 0 to 100, x = 50 gives 25; x = 51 gives 25.5, which is cut to 25.
int PreviewVideoSetting::sliderValueAt(const QSlider *slider, int x)
{
    // A slider not laid out yet has no groove to press on.
    if (slider == nullptr || slider->width() <= 0)
        return -1;
    const double fraction = double(x) / double(slider->width());
    return slider->minimum() + int(fraction * double(slider->maximum() - slider->minimum()));
}
