#include "preview/panels/previewvideosetting.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "services/ktlog.h"

#include <QGroupBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <array>

namespace previewcolour {

const char rangePath[] = "/API/ChannelConfig/Color/Range";
const char getPath[] = "/API/ChannelConfig/Color/Get";
const char defaultPath[] = "/API/ChannelConfig/Color/Default";

// Which value a parameter-road set changed; the device reads it from "key".
enum Key { KeyBrightness = 1, KeyContrast = 2, KeySaturation = 3, KeyHue = 4, KeyFactory = 6 };

// UI texts of the status line.
enum Text { TextSetFailed = 17, TextSetDone = 18, TextSending = 19 };

// Vendor type of Hikvision devices.
const int hikvisionVendor = 1;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QList<QSlider *> sliders(const Ui::PreviewVideoSetting *form)
{
    return {form->mColorSlider, form->mBrightnessSlider, form->mContrastSlider, form->mSaturationSlider};
}

QList<QSpinBox *> spinBoxes(const Ui::PreviewVideoSetting *form)
{
    return {form->mColorSpinBox, form->mBrightnessSpinBox, form->mContrastSpinBox, form->mSaturationSpinbox};
}

// Hue, brightness, contrast, saturation into the sliders, then the spin boxes.
void showValues(const Ui::PreviewVideoSetting *form, const std::array<int, 4> &values)
{
    const QList<QSlider *> slider = sliders(form);
    const QList<QSpinBox *> spinBox = spinBoxes(form);
    for (int i = 0; i < 4; ++i)
        slider.at(i)->setValue(values[std::size_t(i)]);
    for (int i = 0; i < 4; ++i)
        spinBox.at(i)->setValue(values[std::size_t(i)]);
}

// Blocks the four sliders' signals while it lives: values the dialog puts
// there are the device's and must not go back to it.
class SliderSilence
{
public:
    explicit SliderSilence(const Ui::PreviewVideoSetting *form)
        : m_hue(form->mColorSlider), m_brightness(form->mBrightnessSlider), m_contrast(form->mContrastSlider),
          m_saturation(form->mSaturationSlider)
    {
    }

private:
    QSignalBlocker m_hue;
    QSignalBlocker m_brightness;
    QSignalBlocker m_contrast;
    QSignalBlocker m_saturation;
};

} // namespace previewcolour

void PreviewVideoSetting::SetColor()
{
    colourChanged(previewcolour::KeyHue, ui->mColorSlider);
}

void PreviewVideoSetting::SetBrightness()
{
    colourChanged(previewcolour::KeyBrightness, ui->mBrightnessSlider);
}

void PreviewVideoSetting::SetContrast()
{
    colourChanged(previewcolour::KeyContrast, ui->mContrastSlider);
}

void PreviewVideoSetting::SetSaturation()
{
    colourChanged(previewcolour::KeySaturation, ui->mSaturationSlider);
}

void PreviewVideoSetting::SetDefault()
{
    ui->m_pBtnDefault->setEnabled(false);
    m_defaultPending = true;
    if (usesParamRoad()) {
        if (m_pChannel != nullptr && m_pDevice != nullptr) {
            m_pendingColourText = colourSetText(previewcolour::KeyFactory);
            enableClose(false);
        }
        return;
    }
    // A slide not sent yet would undo the factory colour at the next tick.
    m_colourDirty = false;
    postHttp(QLatin1String(previewcolour::defaultPath), m_channelBody, ColourDefault);
    showInfo(LanguageTable::text(previewcolour::TextSending));
}

void PreviewVideoSetting::queryColour()
{
    if (!usesParamRoad()) {
        postHttp(QLatin1String(previewcolour::rangePath), m_channelBody, ColourRange);
        return;
    }
    m_colourValid = false;
    m_colourRecord = ColourRecord();
    if (m_pDev == nullptr || m_pChannel == nullptr)
        return;
    const QJsonObject request{{QStringLiteral("data"), QString()},
                              {QStringLiteral("type"), int(m_pChannel->channelNo())},
                              {QStringLiteral("message"), int(ColourMessage)}};
    m_pDev->webGetParam(previewcolour::compact(request), ColourMessage, this);
}

int PreviewVideoSetting::colourRangeMaximum(int vendorType, int deviceKind, int chroma, int current)
{
    if (vendorType == previewcolour::hikvisionVendor)
        return 63;
    switch (deviceKind) {
    case 0:
        return 63;
    case 1:
        if (chroma == 1)
            return 255;
        return chroma != 0 ? 100 : 63;
    case 3:
    case 4:
    case 6:
        return 255;
    default:
        return current;
    }
}

void PreviewVideoSetting::colourParamReply(QDevDataEvent *event)
{
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(event->data(), event->length())).object();
    const bool failed = reply.isEmpty();
    if (!failed) {
        const auto byte = [&reply](const char *key) { return quint8(reply.value(QLatin1String(key)).toInt()); };
        m_colourRecord.Chroma = byte("Chroma");
        m_colourRecord.Brightness = byte("Brightness");
        m_colourRecord.contrast = byte("contrast");
        m_colourRecord.saturation = byte("saturation");
        m_colourValid = true;
        const QList<QSlider *> sliders = previewcolour::sliders(ui);
        const QList<QSpinBox *> spinBoxes = previewcolour::spinBoxes(ui);
        {
            const previewcolour::SliderSilence silence(ui);
            const int vendor = m_pDev != nullptr ? m_pDev->vendorType() : -1;
            const int kind = m_pDevice != nullptr ? m_pDevice->m_DevKind : -1;
            // The raw value: a kind 1 device tells its scale by it.
            const int chroma = reply.value(QLatin1String("Chroma")).toInt();
            for (int i = 0; i < 4; ++i) {
                const int maximum = colourRangeMaximum(vendor, kind, chroma, sliders.at(i)->maximum());
                sliders.at(i)->setMaximum(maximum);
                spinBoxes.at(i)->setMaximum(maximum);
            }
            if (m_colourValid) {
                previewcolour::showValues(ui, {m_colourRecord.Chroma, m_colourRecord.Brightness, m_colourRecord.contrast,
                                  m_colourRecord.saturation});
            }
        }
        ui->groupBox_rgb->setEnabled(true);
    }
    if (m_defaultPending) {
        m_defaultPending = false;
        ui->m_pBtnDefault->setEnabled(true);
    }
    partLoaded(&m_colourLoaded, failed);
}

void PreviewVideoSetting::colourParamSetReply(QDevDataEvent *event)
{
    if (m_pendingSets > 0)
        --m_pendingSets;
    if (event->result() != 0)
        m_lastSetFailed = true;
    else if (m_defaultPending)
        queryColour();
    finishApply();
}

void PreviewVideoSetting::colourHttpReply(int index, const QJsonObject &obj)
{
    const QJsonObject channelInfo =
        obj.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    const bool success = obj.value(QLatin1String("result")).toString() == QLatin1String("success");
    switch (index) {
    case ColourRange: {
        const QJsonObject items = channelInfo.value(QLatin1String("items"))
                                      .toObject()
                                      .value(m_channelKey)
                                      .toObject()
                                      .value(QLatin1String("items"))
                                      .toObject();
        if (items.isEmpty()) {
            partLoaded(&m_colourLoaded, true);
            return;
        }
        const char *names[] = {"hue", "bright", "contrast", "saturation"};
        const QList<QSlider *> sliders = previewcolour::sliders(ui);
        const QList<QSpinBox *> spinBoxes = previewcolour::spinBoxes(ui);
        {
            const previewcolour::SliderSilence silence(ui);
            for (int i = 0; i < 4; ++i) {
                const QJsonObject range = items.value(QLatin1String(names[i])).toObject();
                const int minimum = range.value(QLatin1String("min")).toInt();
                const int maximum = range.value(QLatin1String("max")).toInt();
                sliders.at(i)->setRange(minimum, maximum);
                spinBoxes.at(i)->setRange(minimum, maximum);
            }
        }
        m_colourValid = false;
        postHttp(QLatin1String(previewcolour::getPath), m_channelBody, ColourGet);
        return;
    }
    case ColourGet:
        partLoaded(&m_colourLoaded, !applyColourValues(channelInfo));
        return;
    case ColourDefault:
        if (success) {
            applyColourValues(channelInfo);
            showInfo(LanguageTable::text(previewcolour::TextSetDone));
        } else {
            showInfo(LanguageTable::text(previewcolour::TextSetFailed));
        }
        KTLog::instance()->logVideoSetting(m_pChannel);
        return;
    case ColourSet:
        showInfo(LanguageTable::text(success ? previewcolour::TextSetDone : previewcolour::TextSetFailed));
        KTLog::instance()->logVideoSetting(m_pChannel);
        return;
    default:
        return;
    }
}

bool PreviewVideoSetting::applyColourValues(const QJsonObject &channelInfo)
{
    if (channelInfo.isEmpty())
        return false;
    const QJsonObject values = channelInfo.value(m_channelKey).toObject();
    const bool applied = !values.isEmpty();
    if (applied) {
        m_colourValid = true;
        m_colourObject = values;
        const auto number = [&values](const char *key) { return values.value(QLatin1String(key)).toInt(); };
        {
            const previewcolour::SliderSilence silence(ui);
            previewcolour::showValues(ui, {number("hue"), number("bright"), number("contrast"), number("saturation")});
        }
        m_colourLoaded = true;
        ui->groupBox_rgb->setEnabled(true);
        ui->m_pBtnDefault->setVisible(values.value(QLatin1String("support_default")).toBool());
    }
    if (m_defaultPending) {
        m_defaultPending = false;
        ui->m_pBtnDefault->setEnabled(true);
    }
    return applied;
}

QString PreviewVideoSetting::colourSetText(int key) const
{
    const QJsonObject data{{QStringLiteral("key"), key},
                           {QStringLiteral("Chroma"), int(m_colourRecord.Chroma)},
                           {QStringLiteral("Brightness"), int(m_colourRecord.Brightness)},
                           {QStringLiteral("contrast"), int(m_colourRecord.contrast)},
                           {QStringLiteral("saturation"), int(m_colourRecord.saturation)}};
    return previewcolour::compact(data);
}

void PreviewVideoSetting::colourChanged(int key, QSlider *slider)
{
    const quint8 value = quint8(slider->value());
    if (usesParamRoad()) {
        switch (key) {
        case previewcolour::KeyHue:
            m_colourRecord.Chroma = value;
            break;
        case previewcolour::KeyBrightness:
            m_colourRecord.Brightness = value;
            break;
        case previewcolour::KeyContrast:
            m_colourRecord.contrast = value;
            break;
        default:
            m_colourRecord.saturation = value;
            break;
        }
        if (m_pChannel != nullptr && m_pDevice != nullptr) {
            m_pendingColourText = colourSetText(key);
            enableClose(false);
        }
        return;
    }
    const char *name = key == previewcolour::KeyHue          ? "hue"
                       : key == previewcolour::KeyBrightness ? "bright"
                       : key == previewcolour::KeyContrast   ? "contrast"
                                                             : "saturation";
    m_colourObject.insert(QLatin1String(name), int(value));
    m_colourDirty = true;
}
