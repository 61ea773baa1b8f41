#include "ai/library/ktfacedetailinfoobj.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

KTFaceDetailinfoObj::KTFaceDetailinfoObj(const FaceDetailPerson &person, QWidget *parent, const DeviceLookup &lookup)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceDetailinfoObj"));
    resize(425, 493);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    gridLayout_3 = new QGridLayout;
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_4 = new QGridLayout;
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    verticalLayout_2->addLayout(gridLayout_3);
    verticalLayout_2->addLayout(gridLayout_4);
    gridLayout->addLayout(verticalLayout_2, 0, 0);

    DeviceIteminfo *device = nullptr;
    if (lookup) {
        device = lookup(person.deviceId);
    } else if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel()) {
        device = devices->findDeviceById(person.deviceId);
    }

    addRow(gridLayout_3, 0, "m_labMname", 761, "m_pLineName", person.name, 0);
    addRow(gridLayout_3, 1, "m_labGroupName", 489, "m_pLineGroupName", groupNameOf(device, person.grpId), 0, false);
    addRow(gridLayout_3, 2, "m_labMsex", 1035, "m_pComboSexEditPage",
           LanguageTable::text(person.sex == 1 ? 1018 : 1017), 0);
    addRow(gridLayout_3, 3, "m_labMage", 1036, "m_pLineAge", QString::number(person.age), 0);
    addRow(gridLayout_3, 4, "m_labMcountry", 1037, "m_pLineCountry", person.country, 0);
    addRow(gridLayout_3, 5, "m_labMnation", 1038, "m_pLineNation", person.nation, 0);
    addRow(gridLayout_3, 6, "m_labMnative", 1039, "m_pLineNative", person.nativePlace, 100);
    addRow(gridLayout_4, 0, "m_labMidcode", 1041, "m_pLineIDcode", person.idCode, 100);
    addRow(gridLayout_4, 1, "m_labMoccupation", 1042, "m_pLineOccupation", person.job, 0);
    addRow(gridLayout_4, 2, "m_labMphone", 1040, "m_pLinePhone", person.phone, 0);
    addRow(gridLayout_4, 3, "m_labMemail", 907, "m_pLineEmail", person.email, 0);
    addRow(gridLayout_4, 4, "m_labMresidence", 1346, "m_pLineResidence", person.domicile, 0);
    addRow(gridLayout_4, 5, "m_labMremark", 1044, "m_pTextRemark", person.remark, 0, false);
}

KTFaceDetailinfoObj::~KTFaceDetailinfoObj() = default;

QLineEdit *KTFaceDetailinfoObj::addRow(QGridLayout *grid, int row, const char *labelName, int textId,
                                       const char *fieldName, const QString &value, int labelMinimumWidth,
                                       bool minimumHeight)
{
    auto *label = new QLabel(LanguageTable::text(textId), this);
    label->setObjectName(QLatin1String(labelName));
    if (minimumHeight)
        label->setMinimumSize(labelMinimumWidth, 25);
    auto *field = new QLineEdit(value, this);
    field->setObjectName(QLatin1String(fieldName));
    field->setReadOnly(true);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

QString KTFaceDetailinfoObj::groupNameOf(const DeviceIteminfo *device, qint64 grpId)
{
    if (device == nullptr || !device->faceGroups.contains(grpId))
        return QString();
    return device->faceGroups.value(grpId).value(QLatin1String("Name")).toString();
}
