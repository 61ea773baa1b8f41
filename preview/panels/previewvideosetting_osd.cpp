#include "preview/panels/previewvideosetting.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/panels/orderedjson.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewpicstream.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>

#include <cstring>

namespace {

// The device draws on-screen text in this space on both roads.
constexpr int kOsdSpaceWidth = 704;
constexpr int kOsdSpaceHeight = 576;
constexpr int kOsdLongNameFlag = 0xA5;

QString osdRequestText(int type)
{
    const QJsonObject request{{QStringLiteral("message"), int(PreviewVideoSetting::OsdMessage)},
                              {QStringLiteral("type"), type},
                              {QStringLiteral("data"), QString()}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

// The keys of page 573 the dialog does not edit but sends back as it read them.
const QStringList &osdEchoedKeys()
{
    static const QStringList keys{
        QStringLiteral("Covert"),           QStringLiteral("FlickerCtrl"),
        QStringLiteral("Transparent"),      QStringLiteral("DisplayRule"),
        QStringLiteral("WaterMark"),        QStringLiteral("WaterMaskPosX"),
        QStringLiteral("WaterMaskPosY"),    QStringLiteral("AHD_QESwitch"),
        QStringLiteral("ChnName2Enable"),   QStringLiteral("NewOsdLenEnable"),
        QStringLiteral("NewChNameStrlen"),  QStringLiteral("ChnNamePosX2"),
        QStringLiteral("ChnNamePosY2"),     QStringLiteral("ShowChnNameFlag2"),
        QStringLiteral("MulitRowOsdPosX"),  QStringLiteral("MulitRowOsdPosY"),
        QStringLiteral("ShowMulitRowOsdEnable"), QStringLiteral("ShowMulitRowOsdFlag"),
        QStringLiteral("TypeAlignment"),    QStringLiteral("FontSize"),
        QStringLiteral("ChnName2"),         QStringLiteral("MulitRowOsdContent"),
        QStringLiteral("MulitRowOsdContent2"), QStringLiteral("ColorArr")};
    return keys;
}

// The name bytes into a fixed field: the rest of the field zero.
template <std::size_t Width>
void osdPutName(char (&field)[Width], const QByteArray &bytes)
{
    std::memset(field, 0, Width);
    std::memcpy(field, bytes.constData(), std::size_t(qMin(bytes.size(), int(Width) - 1)));
}

template <std::size_t Width>
QString osdFieldText(const char (&field)[Width])
{
    return QString::fromUtf8(field, int(qstrnlen(field, Width)));
}

QPoint osdPosition(const QJsonObject &block)
{
    const QJsonObject pos = block.value(QLatin1String("pos")).toObject();
    return QPoint(pos.value(QLatin1String("x")).toInt(), pos.value(QLatin1String("y")).toInt());
}

} // namespace

void PreviewVideoSetting::queryOsd()
{
    if (m_pChannel == nullptr || m_pDevice == nullptr)
        return;
    // Apply sends back what this load keeps, so it waits for a load that worked.
    m_osdReady = false;
    if (ui->m_pBtnApply != nullptr)
        ui->m_pBtnApply->setEnabled(false);
    if (!usesParamRoad()) {
        m_pDevice->getChannelOsd(m_channelBody, 1);
        return;
    }
    if (m_pDev != nullptr)
        m_pDev->webGetParam(osdRequestText(1000), OsdMessage, this);
}

void PreviewVideoSetting::osdParamReply(QDevDataEvent *event)
{
    const QByteArray text(event->data() != nullptr ? event->data() : "");
    m_osdArray = QJsonDocument::fromJson(text).array();
    const int channel = m_pChannel != nullptr ? int(m_pChannel->channelNo()) : -1;
    m_osdElement = channel >= 0 && channel < m_osdArray.size() ? m_osdArray.at(channel).toObject() : QJsonObject();
    if (m_osdElement.isEmpty()) {
        partLoaded(&m_osdLoaded, true);
        return;
    }

    m_osdRecord = OsdRecord();
    const auto number = [this](const char *key) { return m_osdElement.value(QLatin1String(key)).toInt(); };
    m_osdRecord.ChnNameFlag = quint8(number("ChnNameFlag"));
    m_osdRecord.PreviewTimeFlag = quint8(number("PreviewTimeFlag"));
    m_osdRecord.TimeMode = quint8(number("TimeMode") & 0x0F);
    m_osdRecord.DateMode = quint8(number("DateMode") & 0x0F);
    m_osdRecord.ChnNamePos_X = quint16(number("ChnNamePos_X"));
    m_osdRecord.ChnNamePos_Y = quint16(number("ChnNamePos_Y"));
    m_osdRecord.DateTimePos_X = quint16(number("DateTimePos_X"));
    m_osdRecord.DateTimePos_Y = quint16(number("DateTimePos_Y"));
    m_osdRecord.NewNameFlag = quint8(number("NewNameFlag"));
    m_osdRecord.RecTimeFlag = quint8(number("RecTimeFlag"));
    QString name;
    if (m_osdRecord.NewNameFlag == kOsdLongNameFlag) {
        const QString read = m_osdElement.value(QLatin1String("NewChName")).toString();
        osdPutName(m_osdRecord.NewChName, utf8Within(read, int(sizeof m_osdRecord.NewChName) - 1));
        name = osdFieldText(m_osdRecord.NewChName);
    } else {
        const QString read = m_osdElement.value(QLatin1String("ChnName")).toString();
        osdPutName(m_osdRecord.ChnName, utf8Within(read, int(sizeof m_osdRecord.ChnName) - 1));
        name = osdFieldText(m_osdRecord.ChnName);
    }
    ui->lineEdit_name->setText(name);

    const QPoint namePos = toPixel(QPoint(m_osdRecord.ChnNamePos_X, m_osdRecord.ChnNamePos_Y));
    const QPoint timePos = toPixel(QPoint(m_osdRecord.DateTimePos_X, m_osdRecord.DateTimePos_Y));
    ui->PictureStream->setOsdLayout(name, namePos, timePos);
    ui->PictureStream->setFormats(m_osdRecord.DateMode, m_osdRecord.TimeMode);

    ui->m_pChkShowName->setChecked(m_osdRecord.ChnNameFlag != 0);
    ui->m_pChkShowTime->setChecked(m_osdRecord.PreviewTimeFlag != 0);
    ui->combox_dateFormat->setCurrentIndex(m_osdRecord.DateMode);
    ui->combox_timeFormat->setCurrentIndex(m_osdRecord.TimeMode);

    ui->groupBox_name->setEnabled(true);
    m_osdReady = true;
    ui->m_pBtnApply->setEnabled(true);
    partLoaded(&m_osdLoaded, false);
}

void PreviewVideoSetting::analyzeLiveChannelInfo(QJsonObject obj, int res)
{
    const QJsonObject channelOsd = obj.value(QLatin1String("data"))
                                       .toObject()
                                       .value(QLatin1String("channel_info"))
                                       .toObject()
                                       .value(m_channelKey)
                                       .toObject();
    if (res != 0 || obj.isEmpty() || channelOsd.isEmpty()) {
        partLoaded(&m_osdLoaded, true);
        return;
    }
    m_osdObject = channelOsd;

    QString name;
    QPoint namePos;
    bool nameShown = true;
    const QJsonValue nameValue = m_osdObject.value(QLatin1String("name"));
    if (nameValue.isObject()) {
        const QJsonObject block = nameValue.toObject();
        name = block.value(QLatin1String("text")).toString();
        namePos = toPixel(osdPosition(block));
        nameShown = block.value(QLatin1String("show")).toBool(true);
    }
    m_nameText = name;
    ui->lineEdit_name->setText(name);

    QString dateFormat;
    QPoint timePos;
    bool twelveHour = false;
    bool timeShown = true;
    const QJsonValue timeValue = m_osdObject.value(QLatin1String("datetime"));
    if (timeValue.isObject()) {
        const QJsonObject block = timeValue.toObject();
        dateFormat = block.value(QLatin1String("date_format")).toString();
        timePos = toPixel(osdPosition(block));
        twelveHour = block.value(QLatin1String("time_format")).toInt() == 12;
        timeShown = block.value(QLatin1String("show")).toBool(true);
    }

    ui->PictureStream->setOsdLayout(name, namePos, timePos);
    ui->PictureStream->setDateFormatName(twelveHour ? 1 : 0, dateFormat);

    ui->m_pChkShowName->setChecked(nameShown);
    ui->m_pChkShowTime->setChecked(timeShown);
    ui->combox_dateFormat->setCurrentIndex(qMax(0, ui->combox_dateFormat->findText(dateFormat)));
    ui->combox_timeFormat->setCurrentIndex(twelveHour ? 1 : 0);

    ui->groupBox_name->setEnabled(true);
    m_osdReady = true;
    ui->m_pBtnApply->setEnabled(true);
    partLoaded(&m_osdLoaded, false);
}

void PreviewVideoSetting::modifyDataFormat(int index)
{
    if (m_pDevice != nullptr && !usesParamRoad())
        ui->PictureStream->setDateFormatName(ui->combox_timeFormat->currentIndex(),
                                             ui->combox_dateFormat->currentText());
    else
        ui->PictureStream->setFormats(index, ui->combox_timeFormat->currentIndex());
}

void PreviewVideoSetting::modifyTimeFormat(int index)
{
    if (m_pDevice != nullptr && !usesParamRoad())
        ui->PictureStream->setDateFormatName(index, ui->combox_dateFormat->currentText());
    else
        ui->PictureStream->setFormats(ui->combox_dateFormat->currentIndex(), index);
}

void PreviewVideoSetting::setLiveInfo()
{
    // Without a load that worked there is no kept element or object to send
    // back; the button is disabled then, this covers a queued click.
    if (!m_osdReady || m_pChannel == nullptr || m_pDevice == nullptr)
        return;
    const bool paramRoad = usesParamRoad();
    if (paramRoad && m_pDev == nullptr)
        return;
    enableClose(false);
    m_osdApplyOutstanding = true;
    ui->m_pBtnApply->setEnabled(false);

    const QPoint namePos = toDevice(ui->PictureStream->namePosition());
    const QPoint timePos = toDevice(ui->PictureStream->dateTimePosition());
    if (paramRoad) {
        const bool recordTimeToo = (m_pDevice->m_ParamWrap != nullptr
                                    && (m_pDevice->m_ParamWrap->uiType() == 50 || m_pDevice->m_ParamWrap->uiType() == 52))
                                   || m_pDevice->m_DevKind == 6;
        m_osdRecord.ChnNameFlag = ui->m_pChkShowName->isChecked() ? 1 : 0;
        m_osdRecord.PreviewTimeFlag = ui->m_pChkShowTime->isChecked() ? 1 : 0;
        if (recordTimeToo)
            m_osdRecord.RecTimeFlag = m_osdRecord.PreviewTimeFlag;
        m_osdRecord.TimeMode = quint8(qBound(0, ui->combox_timeFormat->currentIndex(), 15));
        m_osdRecord.DateMode = quint8(qBound(0, ui->combox_dateFormat->currentIndex(), 15));
        m_osdRecord.ChnNamePos_X = quint16(qBound(0, namePos.x(), 0xFFFF));
        m_osdRecord.ChnNamePos_Y = quint16(qBound(0, namePos.y(), 0xFFFF));
        m_osdRecord.DateTimePos_X = quint16(qBound(0, timePos.x(), 0xFFFF));
        m_osdRecord.DateTimePos_Y = quint16(qBound(0, timePos.y(), 0xFFFF));
        const bool longName = m_osdRecord.NewNameFlag == kOsdLongNameFlag;
        QString name;
        if (longName) {
            osdPutName(m_osdRecord.NewChName,
                       utf8Within(ui->lineEdit_name->text(), int(sizeof m_osdRecord.NewChName) - 1));
            name = osdFieldText(m_osdRecord.NewChName);
        } else {
            osdPutName(m_osdRecord.ChnName, utf8Within(ui->lineEdit_name->text(), int(sizeof m_osdRecord.ChnName) - 1));
            name = osdFieldText(m_osdRecord.ChnName);
        }
        m_nameText = name;

        QList<QPair<QString, QJsonValue>> members{
            {QStringLiteral("ChnNameFlag"), int(m_osdRecord.ChnNameFlag)},
            {QStringLiteral("PreviewTimeFlag"), int(m_osdRecord.PreviewTimeFlag)},
            {QStringLiteral("RecTimeFlag"), int(m_osdRecord.RecTimeFlag)},
            {QStringLiteral("TimeMode"), int(m_osdRecord.TimeMode)},
            {QStringLiteral("DateMode"), int(m_osdRecord.DateMode)},
            {QStringLiteral("ChnNamePos_X"), int(m_osdRecord.ChnNamePos_X)},
            {QStringLiteral("ChnNamePos_Y"), int(m_osdRecord.ChnNamePos_Y)},
            {QStringLiteral("DateTimePos_X"), int(m_osdRecord.DateTimePos_X)},
            {QStringLiteral("DateTimePos_Y"), int(m_osdRecord.DateTimePos_Y)}};
        for (const QString &key : osdEchoedKeys()) {
            const QJsonValue kept = m_osdElement.value(key);
            members.append({key, kept.isUndefined() ? QJsonValue(QJsonValue::Null) : kept});
        }
        members.append({longName ? QStringLiteral("NewChName") : QStringLiteral("ChnName"), name});

        // Every other channel goes back as it came; only this one's element is new.
        const int channel = int(m_pChannel->channelNo());
        QJsonObject element;
        for (const auto &member : qAsConst(members))
            element.insert(member.first, member.second);
        m_osdArray.replace(channel, element);
        QByteArray data("[");
        for (int i = 0; i < m_osdArray.size(); ++i) {
            if (i > 0)
                data += ',';
            data += i == channel ? orderedjson::objectText(members) : orderedjson::valueText(m_osdArray.at(i));
        }
        data += ']';
        m_pDev->webSetParam(osdRequestText(2000), QString::fromUtf8(data), OsdMessage, this);
    } else {
        QJsonObject name = m_osdObject.value(QLatin1String("name")).toObject();
        if (!name.isEmpty()) {
            m_nameText = ui->lineEdit_name->text();
            name.insert(QStringLiteral("text"), m_nameText);
            QJsonObject pos = name.value(QLatin1String("pos")).toObject();
            pos.insert(QStringLiteral("x"), namePos.x());
            pos.insert(QStringLiteral("y"), namePos.y());
            name.insert(QStringLiteral("pos"), pos);
            name.insert(QStringLiteral("show"), ui->m_pChkShowName->isChecked());
            m_osdObject.insert(QStringLiteral("name"), name);
        }
        QJsonObject dateTime = m_osdObject.value(QLatin1String("datetime")).toObject();
        if (!dateTime.isEmpty()) {
            dateTime.insert(QStringLiteral("date_format"), ui->combox_dateFormat->currentText());
            dateTime.insert(QStringLiteral("pos"),
                            QJsonObject{{QStringLiteral("x"), timePos.x()}, {QStringLiteral("y"), timePos.y()}});
            dateTime.insert(QStringLiteral("show"), ui->m_pChkShowTime->isChecked());
            dateTime.insert(QStringLiteral("time_format"), ui->combox_timeFormat->currentIndex() == 1 ? 12 : 24);
            m_osdObject.insert(QStringLiteral("datetime"), dateTime);
        }
        const QJsonObject body{
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{m_channelKey, m_osdObject}}}}}};
        m_pDevice->setChannelOsd(body);
    }
    showInfo(LanguageTable::text(19));
}

void PreviewVideoSetting::analyzeLiveRes(QJsonObject obj, int res)
{
    // The device session also reports the sets of its own name sync here.
    if (!m_osdApplyOutstanding)
        return;
    m_osdApplyOutstanding = false;
    ui->m_pBtnApply->setEnabled(m_osdReady);
    if (res == 0 && !obj.isEmpty() && obj.value(QLatin1String("result")).toString() == QLatin1String("success"))
        ui->PictureStream->setChannelNameText(m_nameText);
    else
        m_lastSetFailed = true;
    finishApply();
}

void PreviewVideoSetting::osdParamSetReply(QDevDataEvent *event)
{
    if (!m_osdApplyOutstanding)
        return;
    m_osdApplyOutstanding = false;
    ui->m_pBtnApply->setEnabled(m_osdReady);
    if (event->result() == 0)
        ui->PictureStream->setChannelNameText(m_nameText);
    else
        m_lastSetFailed = true;
    finishApply();
}

void PreviewVideoSetting::modifyChannelName(QString Name)
{
    if (m_pChannel == nullptr)
        return;
    m_pChannel->setName(Name);
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model != nullptr && model->saveChannelRecord(m_pChannel)) {
        ui->lineEdit_LocalName->setText(Name);
        showInfo(LanguageTable::text(145));
    } else {
        showInfo(LanguageTable::text(141));
    }
}

void PreviewVideoSetting::syncNameClicked()
{
    const QString name = ui->lineEdit_name->text();
    if (name.isEmpty()) {
        QToolTip::showText(ui->lineEdit_name->mapToGlobal(QPoint(0, 0)), LanguageTable::text(36), ui->lineEdit_name);
        return;
    }
    modifyChannelName(name);
}

void PreviewVideoSetting::localNameClicked()
{
    const QString name = ui->lineEdit_LocalName->text();
    if (name.isEmpty()) {
        QToolTip::showText(ui->lineEdit_LocalName->mapToGlobal(QPoint(0, 0)), LanguageTable::text(36),
                           ui->lineEdit_LocalName);
        return;
    }
    modifyChannelName(name);
}

QByteArray PreviewVideoSetting::utf8Within(const QString &text, int maxBytes)
{
    const QByteArray bytes = text.toUtf8();
    if (maxBytes <= 0)
        return QByteArray();
    if (bytes.size() <= maxBytes)
        return bytes;
    // The byte at the cut starts the first character left out unless it is a
    // continuation byte; then that character is left out whole.
    int length = maxBytes;
    while (length > 0 && (quint8(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    return bytes.left(length);
}

QPoint PreviewVideoSetting::toDevice(const QPoint &pixel) const
{
    const int width = ui != nullptr && ui->PictureStream != nullptr ? ui->PictureStream->width() : 0;
    const int height = ui != nullptr && ui->PictureStream != nullptr ? ui->PictureStream->height() : 0;
    if (width <= 0 || height <= 0)
        return QPoint();
    return QPoint(pixel.x() * kOsdSpaceWidth / width, pixel.y() * kOsdSpaceHeight / height);
}

QPoint PreviewVideoSetting::toPixel(const QPoint &device) const
{
    const int width = ui != nullptr && ui->PictureStream != nullptr ? ui->PictureStream->width() : 0;
    const int height = ui != nullptr && ui->PictureStream != nullptr ? ui->PictureStream->height() : 0;
    return QPoint(device.x() * width / kOsdSpaceWidth, device.y() * height / kOsdSpaceHeight);
}
