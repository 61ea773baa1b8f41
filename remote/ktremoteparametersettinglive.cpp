#include "remote/ktremoteparametersettinglive.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qpicdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "remote/webpicturepacer.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewpicstream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOnvifLive, "zelvo.remote.onviflive", QtWarningMsg)

namespace {

constexpr int liveOsdTickMs = 1000;
// No live picture comes near this; a larger length is not copied.
constexpr int32_t liveMaxPictureBytes = 32 * 1024 * 1024;

// Between the preview's pixels and the device's OSD frame, truncating toward
// zero both ways as the device does; 64-bit so that no value a device sends
// overflows. A preview without size keeps the value unscaled.
int scaled(int value, int to, int from)
{
    if (from <= 0)
        return value;
    return int(qint64(value) * to / from);
}

} // namespace

ktRemoteParameterSettingLive::ktRemoteParameterSettingLive(QWidget *parent)
    : QWidget(parent)
{
    resize(661, 519);

    m_pLabName = new QLabel(LanguageTable::text(761), this);
    m_pLineName = new QLineEdit(this);
    m_pLabHourSys = new QLabel(LanguageTable::text(1806), this);
    m_pComHourSys = new QComboBox(this);
    m_pComHourSys->addItems({LanguageTable::text(1809), LanguageTable::text(1808)});
    m_pLabDateMode = new QLabel(LanguageTable::text(1807), this);
    m_pComDateMode = new QComboBox(this);
    m_pComDateMode->addItems({QStringLiteral("MM/dd/yyyy"), QStringLiteral("yyyy-MM-dd"),
                              QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy/MM/dd")});
    m_pLabShowName = new QLabel(LanguageTable::text(859), this);
    m_pChkShowName = new QCheckBox(this);
    m_pLabShowTime = new QLabel(LanguageTable::text(860), this);
    m_pChkShowTime = new QCheckBox(this);
    m_preview = new PreviewPicStream(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLineName->setObjectName(QStringLiteral("m_pLineName"));
    m_pLabHourSys->setObjectName(QStringLiteral("m_pLabHourSys"));
    m_pComHourSys->setObjectName(QStringLiteral("m_pComHourSys"));
    m_pLabDateMode->setObjectName(QStringLiteral("m_pLabDateMode"));
    m_pComDateMode->setObjectName(QStringLiteral("m_pComDateMode"));
    m_pLabShowName->setObjectName(QStringLiteral("m_pLabShowName"));
    m_pChkShowName->setObjectName(QStringLiteral("m_pChkShowName"));
    m_pLabShowTime->setObjectName(QStringLiteral("m_pLabShowTime"));
    m_pChkShowTime->setObjectName(QStringLiteral("m_pChkShowTime"));
    m_preview->setObjectName(QStringLiteral("widget"));
    // A fixed preview keeps the conversion to the OSD frame the same for
    // every window: (352, 288) shows at (187, 150) and saves as (351, 287).
    m_preview->setFixedSize(375, 301);

    auto *form = new QGridLayout;
    const QList<QPair<QWidget *, QWidget *>> rows{{m_pLabName, m_pLineName},
                                                  {m_pLabHourSys, m_pComHourSys},
                                                  {m_pLabDateMode, m_pComDateMode},
                                                  {m_pLabShowName, m_pChkShowName},
                                                  {m_pLabShowTime, m_pChkShowTime}};
    for (int row = 0; row < rows.size(); ++row) {
        rows.at(row).first->setMinimumSize(120, 24);
        rows.at(row).second->setMinimumSize(120, 24);
        form->addWidget(rows.at(row).first, row, 0);
        form->addWidget(rows.at(row).second, row, 1);
    }
    form->setRowStretch(rows.size(), 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);

    // The labels follow the boxes, which start unticked: nothing is drawn on
    // the picture before a record says so.
    m_preview->nameLabel()->hide();
    m_preview->dateTimeLabel()->hide();
    connect(m_pChkShowName, &QCheckBox::stateChanged, this,
            [this](int state) { m_preview->nameLabel()->setVisible(state != Qt::Unchecked); });
    connect(m_pChkShowTime, &QCheckBox::stateChanged, this,
            [this](int state) { m_preview->dateTimeLabel()->setVisible(state != Qt::Unchecked); });
    connect(m_pComDateMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktRemoteParameterSettingLive::modifyDataFormat);
    connect(m_pComHourSys, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktRemoteParameterSettingLive::modifyTimeFormat);

    m_osdTimer.setInterval(liveOsdTickMs);
    connect(&m_osdTimer, &QTimer::timeout, this, &ktRemoteParameterSettingLive::onOsdTick);

    showPlaceholder();
    m_preview->setPicture(m_lastPicture);
}

ktRemoteParameterSettingLive::~ktRemoteParameterSettingLive()
{
    stopPreview();
}

void ktRemoteParameterSettingLive::setDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    if (m_device != nullptr && m_device != device)
        disconnect(m_device.data(), &DeviceIteminfo::DevLogout, this,
                   &ktRemoteParameterSettingLive::logoutStreamstop);
    connect(device, &DeviceIteminfo::DevLogout, this, &ktRemoteParameterSettingLive::logoutStreamstop,
            Qt::UniqueConnection);
    m_device = device;

    m_channels.clear();
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        m_channels = tree->channelsOfDevice(device->ID);
    // A channel that plays elsewhere already, or is offline, gets no second
    // stream; its OSD can still be edited.
    if (!m_channels.isEmpty() && m_channels.first()->m_previewStatus == 1)
        startPreview(int(m_channels.first()->m_channelNo));
}

void ktRemoteParameterSettingLive::startPreview(int channel)
{
    if (m_previewHandle != nullptr)
        stopPreview();

    devBase *connection = m_device != nullptr ? m_device->m_conn : nullptr;
    if (connection == nullptr)
        return;
    int channelCount = 0;
    int second = 0;
    if (!connection->getAbility(&channelCount, &second))
        channelCount = 0;
    if (channel < 0 || channel >= channelCount)
        return;

    QString streamType = QStringLiteral("sub stream");
    if (m_device->m_ParamWrap != nullptr && !m_device->m_ParamWrap->supportSubStream(channel))
        streamType = QStringLiteral("main stream");
    const QJsonObject options{{QStringLiteral("channel"), channel},
                              {QStringLiteral("stream type"), streamType},
                              {QStringLiteral("auto connect"), true}};
    const QByteArray optionText = QJsonDocument(options).toJson(QJsonDocument::Compact);

    // The pictures of all streams of the process share one pace; the new
    // stream's first picture waits its turn like any other.
    WebPicturePacer::restart();

    ++m_streamGeneration;
    StreamOpenRequest request;
    request.receiver = this;
    request.user = reinterpret_cast<void *>(m_streamGeneration);
    request.options = optionText.constData();
    request.frameCallback = &ktRemoteParameterSettingLive::livePictureCallback;
    m_previewHandle = connection->openPreview(&request);
    qCDebug(lcOnvifLive) << "live picture: channel" << channel << streamType
                         << (m_previewHandle != nullptr ? "open" : "refused");
    if (m_previewHandle != nullptr) {
        m_osdTimer.start();
        return;
    }
    // Nothing on this page works without its picture: it stays disabled for
    // as long as the window is open.
    setEnabled(false);
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(LanguageTable::text(165), NoticeContent::Text, NoticeKind::Failure);
}

void ktRemoteParameterSettingLive::stopPreview()
{
    if (m_previewHandle == nullptr)
        return;
    // Closed through the device object that opened it; a device object that
    // went with a logout took the stream with it.
    if (m_device != nullptr && m_device->m_conn != nullptr)
        m_device->m_conn->closePreview(m_previewHandle);
    m_previewHandle = nullptr;
    showPlaceholder();
    qCDebug(lcOnvifLive) << "close video";
}

void ktRemoteParameterSettingLive::setLiveParam(OnvifLiveParam *record)
{
    if (record != nullptr && record != m_liveParam.get())
        m_liveParam.reset(record);
    const OnvifLiveParam *shown = m_liveParam.get();
    if (shown == nullptr)
        return;

    m_pLineName->setText(shown->chnName);
    m_pComHourSys->setCurrentIndex(shown->timeMode);
    m_pComDateMode->setCurrentIndex(shown->dateMode);
    m_pChkShowName->setCheckState(shown->showChnName != 0 ? Qt::Checked : Qt::Unchecked);
    m_pChkShowTime->setCheckState(shown->showDateTime != 0 ? Qt::Checked : Qt::Unchecked);

    const int width = m_preview->width();
    const int height = m_preview->height();
    const QPoint namePos(scaled(shown->chnNamePosX, width, kOnvifOsdFrameWidth),
                         scaled(shown->chnNamePosY, height, kOnvifOsdFrameHeight));
    const QPoint dateTimePos(scaled(shown->dateTimePosX, width, kOnvifOsdFrameWidth),
                             scaled(shown->dateTimePosY, height, kOnvifOsdFrameHeight));
    m_preview->setOsdLayout(shown->chnName, namePos, dateTimePos);
    m_preview->setFormats(shown->dateMode, shown->timeMode);
    m_preview->setDateTime(QDateTime::currentDateTime());
    // What the operator now sees; an index the combos lack shows blank.
    qCDebug(lcOnvifLive).noquote() << QStringLiteral("shown: hour system %1 \"%2\", date mode %3 \"%4\", name at %5,%6 "
                                                     "on a preview of %7x%8")
                                          .arg(m_pComHourSys->currentIndex())
                                          .arg(m_pComHourSys->currentText())
                                          .arg(m_pComDateMode->currentIndex())
                                          .arg(m_pComDateMode->currentText())
                                          .arg(m_preview->namePosition().x())
                                          .arg(m_preview->namePosition().y())
                                          .arg(width)
                                          .arg(height);
}

OnvifLiveParam *ktRemoteParameterSettingLive::liveParam()
{
    OnvifLiveParam *record = m_liveParam.get();
    if (record == nullptr)
        return nullptr;

    const int width = m_preview->width();
    const int height = m_preview->height();
    if (width > 0 && height > 0) {
        const QPoint namePos = m_preview->namePosition();
        const QPoint dateTimePos = m_preview->dateTimePosition();
        record->chnNamePosX = scaled(namePos.x(), kOnvifOsdFrameWidth, width);
        record->chnNamePosY = scaled(namePos.y(), kOnvifOsdFrameHeight, height);
        record->dateTimePosX = scaled(dateTimePos.x(), kOnvifOsdFrameWidth, width);
        record->dateTimePosY = scaled(dateTimePos.y(), kOnvifOsdFrameHeight, height);
    }
    record->chnName = m_pLineName->text();
    record->timeMode = m_pComHourSys->currentIndex();
    record->dateMode = m_pComDateMode->currentIndex();
    record->showChnName = m_pChkShowName->checkState() == Qt::Checked ? 1 : 0;
    record->showDateTime = m_pChkShowTime->checkState() == Qt::Checked ? 1 : 0;
    return record;
}

bool ktRemoteParameterSettingLive::hasChannelName() const
{
    return !m_pLineName->text().trimmed().isEmpty();
}

void ktRemoteParameterSettingLive::logoutStreamstop(qulonglong id, int reason)
{
    Q_UNUSED(id)
    Q_UNUSED(reason)
    stopPreview();
}

void ktRemoteParameterSettingLive::modifyDataFormat(int index)
{
    m_preview->setFormats(index, m_pComHourSys->currentIndex());
    // The clock shows the new order at once rather than at the next tick.
    m_preview->setDateTime(QDateTime::currentDateTime());
}

void ktRemoteParameterSettingLive::modifyTimeFormat(int index)
{
    m_preview->setFormats(m_pComDateMode->currentIndex(), index);
    m_preview->setDateTime(QDateTime::currentDateTime());
}

void ktRemoteParameterSettingLive::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(DevOpCode::DecodedPicture))
        return;
    const auto *picture = static_cast<const QPicDataEvent *>(event);
    // A picture still queued when its stream closed or was replaced belongs
    // to no stream the page shows.
    if (m_previewHandle == nullptr || reinterpret_cast<quintptr>(picture->user()) != m_streamGeneration)
        return;
    if (picture->data() == nullptr || picture->length() <= 0)
        return;
    const QImage decoded = OutsidePicture::decode(QByteArray::fromRawData(picture->data(), picture->length()),
                                                  OutsidePicture::DevicePicture);
    if (decoded.isNull())
        return;
    m_lastPicture = decoded;
    m_preview->setPicture(decoded);
}

void ktRemoteParameterSettingLive::onOsdTick()
{
    if (m_lastPicture.isNull())
        return;
    m_preview->setPicture(m_lastPicture);
    m_preview->setDateTime(QDateTime::currentDateTime());
}

void ktRemoteParameterSettingLive::livePictureCallback(const uint8_t *data, int32_t length, int64_t value,
                                                       void *context)
{
    Q_UNUSED(value)
    if (data == nullptr || length <= 0 || length > liveMaxPictureBytes)
        return;
    // Most pictures end here, before anything is copied.
    if (!WebPicturePacer::tryPost(context))
        return;
    withStreamContext(context, [data, length](DevCallbackContext *registered) {
        QCoreApplication::postEvent(registered->receiver, new QPicDataEvent(DevOpCode::DecodedPicture, data, length,
                                                                            registered->user, nullptr));
    });
}

void ktRemoteParameterSettingLive::showPlaceholder()
{
    const QString path = skinImagePath(QStringLiteral("file/black"), true, QStringLiteral("png"));
    QImage placeholder;
    if (path.isEmpty() || !placeholder.load(path)) {
        // Without the skin's picture the frame still goes black, so that the
        // last camera picture does not stand for a stream that has closed.
        placeholder = QImage(kOnvifOsdFrameWidth, kOnvifOsdFrameHeight, QImage::Format_RGB32);
        placeholder.fill(Qt::black);
    }
    m_lastPicture = placeholder;
}
