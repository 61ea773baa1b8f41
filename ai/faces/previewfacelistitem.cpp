#include "ai/faces/previewfacelistitem.h"

#include "ai/faces/facepagenames.h"
#include "ai/faces/ktfacepicwidget.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/ktequipmentmodel.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {

const char kDarkHeader[] = "color:white;background:rgb(22,25,30);";
const char kCaptionStyle[] = "color: rgb(22, 25, 30);";

// What the device could not tell.
QString unknownText()
{
    return LanguageTable::text(1096);
}

QString cardBorder(const QString &colour)
{
    return QStringLiteral("QFrame#faceListItem{border-left:2px solid %1;border-top: 2px solid %1;"
                          "border-right:2px solid %1;border-bottom:2px solid %1;}")
        .arg(colour);
}

struct GroupLook
{
    const char *valueStyle;
    const char *headerStyle;
    const char *border;
};

GroupLook groupLook(qint64 groupId)
{
    // The allowed group's green: a darker one for the values on the panel's
    // light ground, and dark text on the bright header.
    if (groupId == 2)
        return {"color:#1d7d1d;", "color:#16191e;background:rgb(51,228,51);", "#33e433"};
    if (groupId == 3)
        return {"color:#e43333;", "color:white;background:rgb(228,51,51);", "#e43333"};
    return {"color:#000000;", kDarkHeader, "#16191e"};
}

QLabel *makeLabel(const QString &name, QWidget *parent, int height = 24)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedHeight(height);
    return label;
}

// "Unknown" for -1 (not determined), a yes text for other non-zero values, the
// none text for 0.
QString presenceText(int value)
{
    if (value == -1)
        return unknownText();
    return LanguageTable::text(value != 0 ? 1478 : 158);
}

bool hasValue(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

PreViewFaceListItem::DeviceSource &deviceSource()
{
    static PreViewFaceListItem::DeviceSource source;
    return source;
}

} // namespace

PreViewFaceListItem::PreViewFaceListItem(QJsonObject record, QWidget *parent)
    : QFrame(parent), m_record(std::move(record))
{
    setObjectName(QStringLiteral("faceListItem"));
    buildForm();
    fillFromRecord();
}

DeviceIteminfo *PreViewFaceListItem::device() const
{
    return m_device.data();
}

void PreViewFaceListItem::setDeviceSource(DeviceSource source)
{
    deviceSource() = std::move(source);
}

QList<DeviceIteminfo *> PreViewFaceListItem::configuredDevices()
{
    if (deviceSource())
        return deviceSource()();
    if (KTEquipmentModel *model = Model_ServiceLocator::getEquipmentModel())
        return model->devices();
    return {};
}

qulonglong PreViewFaceListItem::deviceIdOf(const QJsonObject &record)
{
    const QString unique = record.value(QLatin1String("UniquelyId")).toString();
    bool ok = false;
    const qulonglong id = unique.section(QLatin1Char('-'), 0, 0).toULongLong(&ok, 10);
    return ok ? id : 0;
}

int PreViewFaceListItem::alarmCodeFor(const QString &alarmType, int objectType)
{
    if (alarmType == QLatin1String("FaceInfo"))
        return FaceAlarm;
    if (alarmType != QLatin1String("SnapedObjInfo"))
        return NoAlarm;
    switch (objectType) {
    case 1:
    case 2:
        return HumanVehicleAlarm;
    case 3:
    case 4:
        return NonMotorAlarm;
    case 5:
    case 6:
        return PetParcelAlarm;
    default:
        return NoAlarm;
    }
}

void PreViewFaceListItem::buildForm()
{
    setFixedWidth(240);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));

    m_pTitleFrame = new QFrame(this);
    m_pTitleFrame->setObjectName(QStringLiteral("m_pTitleFrame"));
    m_pTitleFrame->setFrameShape(QFrame::StyledPanel);
    m_pTitleFrame->setFrameShadow(QFrame::Raised);
    auto *header = new QHBoxLayout(m_pTitleFrame);
    header->setObjectName(QStringLiteral("horizontalLayout_2"));
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(0);
    m_pLabFaceName = makeLabel(QStringLiteral("m_pLabFaceName"), m_pTitleFrame, 28);
    m_pLabFaceName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLabItemTitle = makeLabel(QStringLiteral("m_pLabItemTitle"), m_pTitleFrame, 28);
    m_pLabItemTitle->setMinimumWidth(90);
    header->addWidget(m_pLabFaceName);
    header->addItem(new QSpacerItem(167, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    header->addWidget(m_pLabItemTitle);
    grid->addWidget(m_pTitleFrame, 0, 0);

    auto *pictures = new QHBoxLayout;
    pictures->setObjectName(QStringLiteral("horizontalLayout"));
    pictures->setSpacing(6);
    m_pFaceCapture = new KTFacePicWidget(this);
    m_pFaceCapture->setObjectName(QStringLiteral("m_pFaceCapture"));
    m_pFaceCapture->setMinimumSize(96, 96);
    m_pFaceCapture->setMaximumWidth(200);
    m_pFaceMatch = new KTFacePicWidget(this);
    m_pFaceMatch->setObjectName(QStringLiteral("m_pFaceMatch"));
    m_pFaceMatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pFaceMatch->setMinimumSize(96, 96);
    pictures->addWidget(m_pFaceCapture);
    pictures->addWidget(m_pFaceMatch);
    grid->addLayout(pictures, 1, 0);

    auto *facts = new QGridLayout;
    facts->setObjectName(QStringLiteral("gridLayout"));
    facts->setSpacing(0);
    facts->setContentsMargins(4, 0, 4, 0);
    m_pLabCh = makeLabel(QStringLiteral("m_pLabCh"), this);
    m_pLabTime = makeLabel(QStringLiteral("m_pLabTime"), this);
    // Its quiet grey and its smaller size, which keeps the whole time in
    // the card, are the style sheet's.
    m_pLabTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabSimilar = makeLabel(QStringLiteral("m_pLabSimilar"), this);
    m_pLabSimilarValue = makeLabel(QStringLiteral("m_pLabSimilarValue"), this);
    m_pLabSimilarValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabGroup = makeLabel(QStringLiteral("m_pLabGroup"), this);
    m_pLabGroupValue = makeLabel(QStringLiteral("m_pLabGroupValue"), this);
    m_pLabGroupValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *caption : {m_pLabCh, m_pLabSimilar, m_pLabGroup})
        caption->setStyleSheet(QString::fromLatin1(kCaptionStyle));
    facts->addWidget(m_pLabCh, 0, 0);
    facts->addWidget(m_pLabTime, 0, 1);
    facts->addWidget(m_pLabSimilar, 1, 0);
    facts->addWidget(m_pLabSimilarValue, 1, 1);
    facts->addWidget(m_pLabGroup, 2, 0);
    facts->addWidget(m_pLabGroupValue, 2, 1);
    grid->addLayout(facts, 2, 0);

    m_attributesWidget = new QWidget(this);
    m_attributesWidget->setObjectName(QStringLiteral("AttributesWidget"));
    auto *outer = new QGridLayout(m_attributesWidget);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto *attributes = new QGridLayout;
    attributes->setObjectName(QStringLiteral("gridLayout_2"));
    outer->addLayout(attributes, 0, 0);
    const struct
    {
        QLabel **caption;
        QLabel **value;
        const char *captionName;
        const char *valueName;
        int textId;
    } rows[] = {{&labGender, &genderattr, "labGender", "genderattr", 1463},
                {&labAge, &ageattr, "labAge", "ageattr", 1464},
                {&labMask, &maskattr, "labMask", "maskattr", 1465},
                {&labGlasses, &glassattr, "labGlasses", "glassattr", 1466}};
    int row = 0;
    for (const auto &entry : rows) {
        *entry.caption = makeLabel(QString::fromLatin1(entry.captionName), m_attributesWidget);
        (*entry.caption)->setText(LanguageTable::text(entry.textId));
        (*entry.caption)->setStyleSheet(QString::fromLatin1(kCaptionStyle));
        *entry.value = makeLabel(QString::fromLatin1(entry.valueName), m_attributesWidget);
        (*entry.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        attributes->addWidget(*entry.caption, row, 0);
        attributes->addWidget(*entry.value, row, 1);
        ++row;
    }
    grid->addWidget(m_attributesWidget, 3, 0);
}

void PreViewFaceListItem::hideMatchFields()
{
    for (QWidget *field : {static_cast<QWidget *>(m_pFaceMatch), static_cast<QWidget *>(m_pLabSimilar),
                           static_cast<QWidget *>(m_pLabSimilarValue), static_cast<QWidget *>(m_pLabGroup),
                           static_cast<QWidget *>(m_pLabGroupValue)})
        field->hide();
}

void PreViewFaceListItem::findDevice()
{
    DeviceIteminfo *found = nullptr;
    if (deviceLoginMode != 0) {
        found = Model_ServiceLocator::getLoginDevice();
    } else {
        const qulonglong id = deviceIdOf(m_record);
        const QList<DeviceIteminfo *> devices = configuredDevices();
        for (DeviceIteminfo *device : devices) {
            if (device != nullptr && device->ID == id)
                found = device;
        }
    }
    m_device = found;
    m_hadDevice = found != nullptr;
}

void PreViewFaceListItem::fillAttributes()
{
    const struct
    {
        const char *key;
        QLabel *caption;
        QLabel *value;
    } rows[] = {{"Gender", labGender, genderattr},
                {"fAttrAge", labAge, ageattr},
                {"MouthMask", labMask, maskattr},
                {"GlassesType", labGlasses, glassattr}};
    for (const auto &entry : rows) {
        const bool present = hasValue(m_record, entry.key);
        entry.caption->setVisible(present);
        entry.value->setVisible(present);
        if (!present)
            continue;
        const int number = m_record.value(QLatin1String(entry.key)).toInt();
        QString text;
        if (entry.value == genderattr)
            text = LanguageTable::text(number != 0 ? 1470 : 1469);
        else if (entry.value == ageattr)
            text = number == -1 ? unknownText() : QString::number(number);
        else
            text = presenceText(number);
        entry.value->setText(text);
    }
}

void PreViewFaceListItem::fillFace()
{
    m_pLabSimilar->setText(LanguageTable::text(1015));
    m_pLabGroup->setText(LanguageTable::text(1016));
    m_pFaceCapture->setImageData(QByteArray::fromBase64(m_record.value(QLatin1String("Image2")).toString().toLatin1()));

    const qint64 groupId = m_record.value(QLatin1String("GrpId")).toVariant().toLongLong();
    QString groupName;
    if (m_device && groupId != -1)
        groupName = m_device->faceGroups.value(groupId).value(QLatin1String("Name")).toString();

    const qint64 faceId = m_record.value(QLatin1String("Id")).toVariant().toLongLong();
    if (faceId == -1) {
        hideMatchFields();
        m_kind = UnmatchedFace;
        m_pLabItemTitle->setText(LanguageTable::text(1135));
        m_pTitleFrame->setStyleSheet(QString::fromLatin1(kDarkHeader));
        setStyleSheet(cardBorder(QStringLiteral("#16191e")));
    } else {
        resize(240, 350);
        m_kind = MatchedFace;
        m_pFaceMatch->setImageData(
            QByteArray::fromBase64(m_record.value(QLatin1String("Image1")).toString().toLatin1()));
        const double similarity = m_record.value(QLatin1String("Similarity")).toDouble();
        m_pLabSimilarValue->setText(QStringLiteral("%1%").arg(similarity, 0, 'f', 2));
        m_pLabGroupValue->setText(groupName);
        m_pLabItemTitle->setText(LanguageTable::text(1136));
        m_pLabFaceName->setText(m_record.value(QLatin1String("Name")).toString());
        const GroupLook look = groupLook(groupId);
        m_pLabSimilarValue->setStyleSheet(QString::fromLatin1(look.valueStyle));
        m_pLabGroupValue->setStyleSheet(QString::fromLatin1(look.valueStyle));
        m_pTitleFrame->setStyleSheet(QString::fromLatin1(look.headerStyle));
        setStyleSheet(cardBorder(QString::fromLatin1(look.border)));
    }
}

void PreViewFaceListItem::fillObject()
{
    resize(240, 190);
    m_kind = ObjectSnapshot;
    hideMatchFields();
    static const QHash<int, int> typeTexts{{1, 1006}, {2, 1007}, {3, 1414}, {4, 1413}, {5, 1415}, {6, 1416}};
    const int type = m_record.value(QLatin1String("Type")).toInt();
    m_pLabFaceName->setText(typeTexts.contains(type) ? LanguageTable::text(typeTexts.value(type)) : QString());
    QByteArray picture = QByteArray::fromBase64(m_record.value(QLatin1String("ObjectImage")).toString().toLatin1());
    if (picture.isEmpty())
        picture = QByteArray::fromBase64(m_record.value(QLatin1String("Background")).toString().toLatin1());
    m_pFaceCapture->setImageData(picture);
    m_pTitleFrame->setStyleSheet(QString::fromLatin1(kDarkHeader));
    setStyleSheet(cardBorder(QStringLiteral("#16191e")));
}

void PreViewFaceListItem::fillFromRecord()
{
    // Filled again, the card takes its size from the record anew.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(240, 280);
    m_pLabCh->setText(faceChannelName(m_device.data(), m_record.value(QLatin1String("Chn")).toInt()));
    const QDateTime endTime = QDateTime::fromSecsSinceEpoch(
        m_record.value(QLatin1String("EndTime")).toVariant().toLongLong(), Qt::UTC);
    m_pLabTime->setText(endTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    findDevice();
    fillAttributes();

    const QString alarmType = m_record.value(QLatin1String("alarmType")).toString();
    if (alarmType == QLatin1String("FaceInfo"))
        fillFace();
    else if (alarmType == QLatin1String("SnapedObjInfo"))
        fillObject();
    m_alarmCode = alarmCodeFor(alarmType, m_record.value(QLatin1String("Type")).toInt());
    markChannelAlarm();
    // The row's size hint is taken from the card's size.
    setFixedHeight(height());
}

void PreViewFaceListItem::markChannelAlarm()
{
    if (!m_device || m_alarmCode == NoAlarm)
        return;
    const int channel = m_record.value(QLatin1String("Chn")).toInt();
    const QDateTime endTime = QDateTime::fromSecsSinceEpoch(
        m_record.value(QLatin1String("EndTime")).toVariant().toLongLong(), Qt::UTC);
    const DevTime alarmTime = dateTimeToDevTime(endTime);
    DevMsgDistributor::instance()->updateChannelAlarmStates(m_device.data(), m_alarmCode, channel, true);
    if (KTDevParamWrap *wrap = m_device->m_ParamWrap)
        emit wrap->updateChAlaram(static_cast<qulonglong>(channel), m_alarmCode, 1, alarmTime);
}
