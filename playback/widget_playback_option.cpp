#include "playback/widget_playback_option.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "comm/deviceiteminfo.h"
#include "playback/playbackrecordtypes.h"
#include "storage/localconfig.h"
#include "widgets/ktswitchcontrol.h"
#include "widgets/widget_playback_checkbox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

struct Widget_Playback_Option::Form
{
    QRadioButton *m_pCbMainStreamType = nullptr;
    QRadioButton *m_pCbSubStreamType = nullptr;
    QGroupBox *m_pSearchConfigGroupBox = nullptr;
    // Indexed by PlaybackRecordTypes::Box, in grid rows.
    Widget_Playback_CheckBox *boxes[PlaybackRecordTypes::BoxCount] = {};
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QTimeEdit *m_pEditBeginTime = nullptr;
    QTimeEdit *m_pEditEndTime = nullptr;
    QLabel *m_SynchronousLab = nullptr;
    KTSwitchControl *m_pSynchronous = nullptr;

    Widget_Playback_CheckBox *box(PlaybackRecordTypes::Box which) const { return boxes[which]; }
};

namespace {

struct OptionBoxLook
{
    const char *objectName;
    // 0 for a fixed text.
    int textId;
    const char *fixedText;
    int red, green, blue;
    bool hidden;
};

// Indexed by PlaybackRecordTypes::Box.
const OptionBoxLook optionBoxLooks[PlaybackRecordTypes::BoxCount] = {
    {"m_pChkAllWidget", 14, nullptr, 16, 170, 16, false},
    {"m_pChkNormalWidget", 159, nullptr, 0, 255, 0, false},
    {"m_pChkIOWidget", 114, nullptr, 0, 102, 178, false},
    {"m_pChkMotionWidget", 146, nullptr, 255, 255, 0, false},
    {"m_pChkAlarmWidget", 1, nullptr, 255, 0, 0, false},
    {"m_pChkSmartWidget", 110, nullptr, 50, 160, 225, false},
    {"m_pChkPIRWidget", 189, nullptr, 158, 51, 255, false},
    {"m_pChkManualWidget", 133, nullptr, 0, 255, 0, false},
    {"m_pChkSensorWidget", 233, nullptr, 177, 0, 0, true},
    {"m_pChkPeaWidget", 0, "In-PEA", 0, 102, 178, true},
    {"m_pChkAvdWidget", 0, "In-AVD", 0, 102, 178, true},
    {"m_pChkOscWidget", 0, "In-OSC", 0, 102, 178, true},
    {"m_pChkInAllWidget", 0, "In-ALL", 0, 102, 178, true},
    {"m_pChkSDWidget", 1301, nullptr, 158, 51, 255, false},
    {"m_pChkPersonWidget", 1434, nullptr, 71, 153, 218, false},
};

QTimeEdit *makeTimeEdit(const char *name, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(80, 22);
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    return edit;
}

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

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->m_pCbMainStreamType = new QRadioButton(this);
    ui->m_pCbMainStreamType->setObjectName(QStringLiteral("m_pCbMainStreamType"));
    ui->m_pCbSubStreamType = new QRadioButton(this);
    ui->m_pCbSubStreamType->setObjectName(QStringLiteral("m_pCbSubStreamType"));
    horizontalLayout->addWidget(ui->m_pCbMainStreamType);
    horizontalLayout->addWidget(ui->m_pCbSubStreamType);
    verticalLayout->addLayout(horizontalLayout);

    ui->m_pSearchConfigGroupBox = new QGroupBox(this);
    ui->m_pSearchConfigGroupBox->setObjectName(QStringLiteral("m_pSearchConfigGroupBox"));
    auto *gridLayout_3 = new QGridLayout(ui->m_pSearchConfigGroupBox);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(2);
    gridLayout_3->setContentsMargins(3, 5, 3, 3);
    for (int row = 0; row < PlaybackRecordTypes::BoxCount; ++row) {
        auto *box = new Widget_Playback_CheckBox(ui->m_pSearchConfigGroupBox);
        box->setObjectName(QLatin1String(optionBoxLooks[row].objectName));
        box->setMinimumHeight(22);
        gridLayout_3->addWidget(box, row, 0);
        ui->boxes[row] = box;
    }
    verticalLayout->addWidget(ui->m_pSearchConfigGroupBox);

    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->label = new QLabel(this);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->m_pEditBeginTime = makeTimeEdit("m_pEditBeginTime", this);
    ui->label_2 = new QLabel(this);
    ui->label_2->setObjectName(QStringLiteral("label_2"));
    ui->m_pEditEndTime = makeTimeEdit("m_pEditEndTime", this);
    gridLayout->addWidget(ui->label, 0, 0);
    gridLayout->addWidget(ui->m_pEditBeginTime, 0, 1);
    gridLayout->addWidget(ui->label_2, 1, 0);
    gridLayout->addWidget(ui->m_pEditEndTime, 1, 1);
    verticalLayout->addLayout(gridLayout);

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
    verticalLayout->addLayout(horizontalLayout_2);

    verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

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
    LocalConfig *config = LocalConfig::instance();
    const bool brand001 = config->isBrand(QStringLiteral("BRAND_001"));

    ui->m_pCbMainStreamType->setText(LanguageTable::text(839));
    ui->m_pCbSubStreamType->setText(LanguageTable::text(840));
    ui->label->setText(LanguageTable::text(798));
    ui->label_2->setText(LanguageTable::text(799));
    ui->m_SynchronousLab->setText(LanguageTable::text(842));
    ui->m_pSynchronous->setImages(skinImagePath(QStringLiteral("common/switch_off")),
                                  skinImagePath(QStringLiteral("common/switch_on")));
    ui->m_pSearchConfigGroupBox->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    ui->m_pSearchConfigGroupBox->setTitle(LanguageTable::text(841));
    ui->m_pCbSubStreamType->setHidden(true);

    for (int row = 0; row < BoxCount; ++row) {
        const OptionBoxLook &look = optionBoxLooks[row];
        const QString text = look.textId != 0 ? LanguageTable::text(look.textId)
                                              : QString::fromLatin1(look.fixedText);
        ui->boxes[row]->setup(text, QColor(look.red, look.green, look.blue), row == BoxAll);
        ui->boxes[row]->setHidden(look.hidden);
    }

    for (QTimeEdit *edit : {ui->m_pEditBeginTime, ui->m_pEditEndTime})
        edit->setDisplayFormat(QStringLiteral("hh:mm"));
    ui->m_pEditBeginTime->setTime(QTime(0, 0, 0));
    ui->m_pEditEndTime->setTime(QTime(23, 59, 59));

    ui->m_pSynchronous->setChecked(false, false);
    if (brand001)
        ui->m_pCbSubStreamType->setChecked(true);
    else
        ui->m_pCbMainStreamType->setChecked(true);

    for (Widget_Playback_CheckBox *box : ui->boxes)
        box->setChecked(true);

    typeBoxes = {ui->box(BoxNormal), ui->box(BoxIO),     ui->box(BoxMotion), ui->box(BoxAlarm),
                 ui->box(BoxSmart),  ui->box(BoxManual), ui->box(BoxPIR),    ui->box(BoxPerson)};
    // BRAND_001 DVRs and a missing login device leave the SD box out of the "all" state.
    const DeviceIteminfo *loginDevice = Model_ServiceLocator::getLoginDevice();
    const bool dvrLogin = loginDevice == nullptr || loginDevice->m_DevKind == 0
                          || loginDevice->m_DevKind == 6;
    if (!(brand001 && dvrLogin))
        typeBoxes.append(ui->box(BoxSD));

    ui->m_SynchronousLab->setHidden(true);
    ui->m_pSynchronous->setHidden(true);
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
    int shown = 0;
    int checked = 0;
    for (Widget_Playback_CheckBox *box : qAsConst(typeBoxes)) {
        if (box->isHidden())
            continue;
        ++shown;
        if (box->isChecked())
            ++checked;
    }
    Qt::CheckState state = Qt::Unchecked;
    if (checked > 0)
        state = checked == shown ? Qt::Checked : Qt::PartiallyChecked;
    ui->box(PlaybackRecordTypes::BoxAll)->setCheckState(state);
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
    return ui->m_pEditEndTime->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Option::startTimeText()
{
    return ui->m_pEditBeginTime->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_Option::streamTypeText(bool allowSub)
{
    if (ui->m_pCbSubStreamType->isChecked() && allowSub)
        return QStringLiteral("sub stream");
    return QStringLiteral("main stream");
}
