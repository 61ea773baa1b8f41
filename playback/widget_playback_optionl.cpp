#include "playback/widget_playback_optionl.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevmodellist.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "playback/playbackrecordtypes.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktswitchcontrol.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

struct Widget_Playback_Optionl::Form
{
    QLabel *m_pLabStream = nullptr;
    QComboBox *m_pComStreamType = nullptr;
    QLabel *m_pLabRecord = nullptr;
    QComboBox *m_pComRecordType = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    QTimeEdit *m_pEditBeginTime = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    QTimeEdit *m_pEditEndTime = nullptr;
    QLabel *m_SynchronousLab = nullptr;
    KTSwitchControl *m_pSynchronous = nullptr;
};

namespace {

template<typename T>
T *makeCompactField(const char *name, QWidget *parent)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setMinimumSize(125, 23);
    return widget;
}

QTimeEdit *makeCompactTimeEdit(const char *name, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(80, 22);
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    return edit;
}

PlaybackRecordTypes::DeviceTraits loginDeviceTraits(const DeviceIteminfo *device)
{
    PlaybackRecordTypes::DeviceTraits traits;
    traits.brand001 = Brands::customer001();
    if (device == nullptr)
        return traits;
    traits.deviceKind = device->m_DevKind;
    const KTDevParamWrap *params = device->m_ParamWrap;
    if (params == nullptr)
        return traits;
    traits.firstModelFlag = params->m_ModelFlag18;
    traits.secondModelFlag = params->m_ModelFlag24;
    traits.lowTypeSeries = params->isLowTypeSeries();
    const QString listed = KTDevModelList::personRecordTypesModel();
    traits.listedModel = !listed.isEmpty() && params->productName() == listed;
    traits.supportPirRecord = params->supportPirRecord();
    traits.supportHumanVehicleSearch = params->supportHumanVehicleSearch();
    traits.alarmInput = params->supportAlarmInput();
    traits.controlBit139 = params->hasControlArrayBit139();
    return traits;
}

} // namespace

Widget_Playback_Optionl::Widget_Playback_Optionl(QWidget *parent)
    : Widget_Playback_SearchConfig(parent)
    , ui(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_Optionl"));
    resize(240, 236);
    setWindowTitle(QCoreApplication::translate("Widget_Playback_Optionl", "Frame"));

    auto *verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(2);
    verticalLayout_3->setContentsMargins(3, 3, 3, 3);

    auto *gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui->m_pLabStream = makeCompactField<QLabel>("m_pLabStream", this);
    ui->m_pComStreamType = makeCompactField<QComboBox>("m_pComStreamType", this);
    ui->m_pLabRecord = makeCompactField<QLabel>("m_pLabRecord", this);
    ui->m_pComRecordType = makeCompactField<QComboBox>("m_pComRecordType", this);
    gridLayout_2->addWidget(ui->m_pLabStream, 0, 0);
    gridLayout_2->addWidget(ui->m_pComStreamType, 1, 0);
    gridLayout_2->addWidget(ui->m_pLabRecord, 2, 0);
    gridLayout_2->addWidget(ui->m_pComRecordType, 3, 0);

    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->m_pLabStartTime = new QLabel(this);
    ui->m_pLabStartTime->setObjectName(QStringLiteral("m_pLabStartTime"));
    ui->m_pEditBeginTime = makeCompactTimeEdit("m_pEditBeginTime", this);
    ui->m_pLabEndTime = new QLabel(this);
    ui->m_pLabEndTime->setObjectName(QStringLiteral("m_pLabEndTime"));
    ui->m_pEditEndTime = makeCompactTimeEdit("m_pEditEndTime", this);
    gridLayout->addWidget(ui->m_pLabStartTime, 0, 0);
    gridLayout->addWidget(ui->m_pEditBeginTime, 0, 1);
    gridLayout->addWidget(ui->m_pLabEndTime, 1, 0);
    gridLayout->addWidget(ui->m_pEditEndTime, 1, 1);
    gridLayout_2->addLayout(gridLayout, 4, 0);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    ui->m_SynchronousLab = new QLabel(this);
    ui->m_SynchronousLab->setObjectName(QStringLiteral("m_SynchronousLab"));
    ui->m_pSynchronous = new KTSwitchControl(this);
    ui->m_pSynchronous->setObjectName(QStringLiteral("m_pSynchronous"));
    ui->m_pSynchronous->setMinimumSize(40, 20);
    ui->m_pSynchronous->setMaximumSize(16777215, 25);
    horizontalLayout_2->addWidget(ui->m_SynchronousLab);
    horizontalLayout_2->addWidget(ui->m_pSynchronous);
    gridLayout_2->addLayout(horizontalLayout_2, 5, 0);

    verticalLayout_3->addLayout(gridLayout_2);

    setWindowFlags(Qt::Popup);
    initUi();
    initConnections();
}

Widget_Playback_Optionl::~Widget_Playback_Optionl()
{
    delete ui;
}

void Widget_Playback_Optionl::initUi()
{
    ui->m_pLabStream->setText(LanguageTable::text(843));
    ui->m_pLabRecord->setText(LanguageTable::text(844));
    ui->m_pLabStartTime->setText(LanguageTable::text(798));
    ui->m_pLabEndTime->setText(LanguageTable::text(799));
    ui->m_SynchronousLab->setText(LanguageTable::text(842));
    ui->m_pSynchronous->setImages(skinImagePath(QStringLiteral("common/switch_off")),
                                  skinImagePath(QStringLiteral("common/switch_on")));

    ui->m_pComStreamType->clear();
    ui->m_pComStreamType->addItem(LanguageTable::text(845));
    ui->m_pComStreamType->setCurrentIndex(0);

    for (QTimeEdit *edit : {ui->m_pEditBeginTime, ui->m_pEditEndTime})
        edit->setDisplayFormat(QStringLiteral("hh:mm"));
    ui->m_pEditBeginTime->setTime(QTime(0, 0, 0));
    ui->m_pEditEndTime->setTime(QTime(23, 59, 59));

    ui->m_pSynchronous->setChecked(false, false);
    ui->m_SynchronousLab->setHidden(true);
    ui->m_pSynchronous->setHidden(true);

    DeviceIteminfo *loginDevice = Model_ServiceLocator::getLoginDevice();
    ui->m_pComRecordType->clear();
    const QVector<PlaybackRecordTypes::Item> items =
        PlaybackRecordTypes::itemList(loginDeviceTraits(loginDevice));
    for (const PlaybackRecordTypes::Item &item : items)
        ui->m_pComRecordType->addItem(LanguageTable::text(item.textId), item.code);
    devParams = loginDevice != nullptr ? loginDevice->m_ParamWrap : nullptr;
}

void Widget_Playback_Optionl::initConnections()
{
    connect(ui->m_pSynchronous, &KTSwitchControl::checkedChanged, this,
            &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

void Widget_Playback_Optionl::updateStreamTypeVisibility()
{
    if (ui->m_pComStreamType->count() != 1 || !LocalConfig::instance()->playbackStreamChoice)
        return;
    // The panel exists only in device-login mode, so the wrapper's HD/SD
    // naming is the HDVR-in-device-login case.
    if (devParams != nullptr && devParams->useHdSdStreamNames()) {
        ui->m_pComStreamType->clear();
        ui->m_pComStreamType->addItem(QStringLiteral("HD"));
        ui->m_pComStreamType->addItem(QStringLiteral("SD"));
        return;
    }
    ui->m_pComStreamType->addItem(LanguageTable::text(275));
}

void Widget_Playback_Optionl::setModeSwitchChecked(bool on)
{
    ui->m_pSynchronous->setChecked(on, false);
}

void Widget_Playback_Optionl::setModeSwitchEnabled(bool on)
{
    ui->m_pSynchronous->setEnabled(on);
}

int Widget_Playback_Optionl::recordTypeMask(bool ipcDevice)
{
    const QVariant code = ui->m_pComRecordType->currentData(Qt::UserRole);
    return PlaybackRecordTypes::itemMask(code.isValid() ? code.toInt() : 0, ipcDevice);
}

QString Widget_Playback_Optionl::endTimeText()
{
    return ui->m_pEditEndTime->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Optionl::startTimeText()
{
    return ui->m_pEditBeginTime->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Optionl::streamTypeText(bool allowSub)
{
    if (ui->m_pComStreamType->currentIndex() == 1 && allowSub)
        return QStringLiteral("sub stream");
    return QStringLiteral("main stream");
}
