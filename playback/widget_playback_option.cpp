#include "playback/widget_playback_option.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "playback/playbackrecordtypes.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/inputs/widget_playback_checkbox.h"
#include "widgets/playback/playbackoptionform.h"

#include <QCoreApplication>
#include <QRadioButton>

struct Widget_Playback_Option::Form : PlaybackOptionForm
{
    // Indexed by PlaybackRecordTypes::Box, in grid rows.
    Widget_Playback_CheckBox *box(PlaybackRecordTypes::Box which) const { return boxes.at(which); }
};

namespace {

// Indexed by PlaybackRecordTypes::Box, each in the grid row of its index.
const PlaybackOptionBoxLook optionBoxLooks[PlaybackRecordTypes::BoxCount] = {
    {"m_pChkAllWidget", 14, nullptr, 16, 170, 16, false, 0, false},
    {"m_pChkNormalWidget", 159, nullptr, 0, 255, 0, false, 1, false},
    {"m_pChkIOWidget", 114, nullptr, 0, 102, 178, false, 2, false},
    {"m_pChkMotionWidget", 146, nullptr, 255, 255, 0, false, 3, false},
    {"m_pChkAlarmWidget", 1, nullptr, 255, 0, 0, false, 4, false},
    {"m_pChkSmartWidget", 110, nullptr, 50, 160, 225, false, 5, false},
    {"m_pChkPIRWidget", 189, nullptr, 158, 51, 255, false, 6, false},
    {"m_pChkManualWidget", 133, nullptr, 0, 255, 0, false, 7, false},
    {"m_pChkSensorWidget", 233, nullptr, 177, 0, 0, true, 8, false},
    {"m_pChkPeaWidget", 0, "In-PEA", 0, 102, 178, true, 9, false},
    {"m_pChkAvdWidget", 0, "In-AVD", 0, 102, 178, true, 10, false},
    {"m_pChkOscWidget", 0, "In-OSC", 0, 102, 178, true, 11, false},
    {"m_pChkInAllWidget", 1980, nullptr, 0, 102, 178, true, 12, false},
    {"m_pChkSDWidget", 1301, nullptr, 158, 51, 255, false, 13, false},
    {"m_pChkPersonWidget", 1434, nullptr, 71, 153, 218, false, 14, false},
};

} // namespace

Widget_Playback_Option::Widget_Playback_Option(QWidget *parent)
    : Widget_Playback_SearchConfig(parent)
    , ui(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_Option"));
    resize(260, 432);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(QCoreApplication::translate("Widget_Playback_Option", "Frame"));

    ui->build(this, optionBoxLooks, PlaybackRecordTypes::BoxCount);
    ui->m_pSynchronous->setMinimumWidth(40);

    setWindowFlags(Qt::Popup);
    initUi();
    initConnections();
}

Widget_Playback_Option::~Widget_Playback_Option()
{
    delete ui;
}

void Widget_Playback_Option::initUi()
{
    using namespace PlaybackRecordTypes;
    const bool brand001 = Brands::customer001();

    ui->applyInitialState(optionBoxLooks, BoxCount);
    ui->m_pCbSubStreamType->setHidden(true);
    if (brand001)
        ui->m_pCbSubStreamType->setChecked(true);
    else
        ui->m_pCbMainStreamType->setChecked(true);

    typeBoxes = {ui->box(BoxNormal), ui->box(BoxIO),     ui->box(BoxMotion), ui->box(BoxAlarm),
                 ui->box(BoxSmart),  ui->box(BoxManual), ui->box(BoxPIR),    ui->box(BoxPerson)};
    // BRAND_001 DVRs and a missing login device leave the SD box out of the "all" state.
    const DeviceIteminfo *loginDevice = Model_ServiceLocator::getLoginDevice();
    const bool dvrLogin = loginDevice == nullptr || loginDevice->m_DevKind == 0
                          || loginDevice->m_DevKind == 6;
    if (!(brand001 && dvrLogin))
        typeBoxes.append(ui->box(BoxSD));
}

void Widget_Playback_Option::initConnections()
{
    connect(ui->box(PlaybackRecordTypes::BoxAll), &Widget_Playback_CheckBox::checkAll, this,
            &Widget_Playback_Option::CheckAll);
    for (int row = PlaybackRecordTypes::BoxAll + 1; row < PlaybackRecordTypes::BoxCount; ++row)
        connect(ui->boxes[row], &Widget_Playback_CheckBox::checked, this,
                &Widget_Playback_Option::UpdateCheckBox);
    for (QRadioButton *button : {ui->m_pCbMainStreamType, ui->m_pCbSubStreamType}) {
        connect(button, &QRadioButton::clicked, this, [this](bool on) {
            if (on)
                emit SwitchstreamType();
        });
    }
    connect(ui->m_pSynchronous, &KTSwitchControl::checkedChanged, this,
            &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

void Widget_Playback_Option::CheckAll(bool on)
{
    for (int row = PlaybackRecordTypes::BoxAll + 1; row < PlaybackRecordTypes::BoxCount; ++row)
        ui->boxes[row]->setChecked(on);
}

void Widget_Playback_Option::UpdateCheckBox(bool)
{
    ui->box(PlaybackRecordTypes::BoxAll)->setCheckState(followedBoxesState(typeBoxes, Qt::Unchecked));
}

void Widget_Playback_Option::updateStreamTypeVisibility()
{
    if (ui->m_pCbSubStreamType->isHidden() && LocalConfig::instance()->playbackStreamChoice)
        ui->m_pCbSubStreamType->setHidden(false);
}

void Widget_Playback_Option::setModeSwitchChecked(bool on)
{
    ui->m_pSynchronous->setChecked(on, false);
}

void Widget_Playback_Option::setModeSwitchEnabled(bool on)
{
    ui->m_pSynchronous->setEnabled(on);
}

int Widget_Playback_Option::recordTypeMask(bool ipcDevice)
{
    using namespace PlaybackRecordTypes;
    QVector<bool> checked(BoxCount, false);
    for (int row = BoxAll + 1; row < BoxCount; ++row)
        checked[row] = ui->boxes[row]->isChecked();
    const bool allFully = ui->box(BoxAll)->checkState() == Qt::Checked;
    return boxMask(checked, allFully, ipcDevice);
}

QString Widget_Playback_Option::endTimeText()
{
    return ui->endTimeText();
}

QString Widget_Playback_Option::startTimeText()
{
    return ui->startTimeText();
}

QString Widget_Playback_Option::streamTypeText(bool allowSub)
{
    if (ui->m_pCbSubStreamType->isChecked() && allowSub)
        return QStringLiteral("sub stream");
    return QStringLiteral("main stream");
}
