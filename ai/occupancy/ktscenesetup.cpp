#include "ai/occupancy/ktscenesetup.h"

#include "ai/occupancy/ktscenealarmwidget.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/occupancy/ktscenechanneldelegate.h"
#include "ai/occupancy/ktscenechannelmodel.h"
#include "ai/occupancy/ktscenegroupdelegate.h"
#include "ai/occupancy/ktscenegroupmodel.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/occupancy/ktscenepopupwidget.h"
#include "ai/occupancy/scenechannelheaderview.h"
#include "ai/occupancy/scenegroupheaderview.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace SceneSetupPage {

// The page refills its tables' maps itself, inside a reset of the model.
template <typename Model, typename Change>
void resetModel(Model *model, Change change)
{
    model->beginResetModel();
    change();
    model->endResetModel();
}

QLabel *titleLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSize(20);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("font-size: 20px;"));
    return label;
}

QLabel *plainLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton *formButton(QWidget *parent, const char *name, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(80, 25);
    button->setEnabled(false);
    return button;
}

QHBoxLayout *rowLayout(const char *name)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    return row;
}

QSpacerItem *stretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void setUpTable(QTableView *view, QAbstractItemModel *model, QAbstractItemDelegate *delegate, QHeaderView *header)
{
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setHorizontalHeader(header);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setFocusPolicy(Qt::NoFocus);
    view->setMouseTracking(true);
    view->setShowGrid(false);
}

void openEditors(QTableView *view, std::initializer_list<int> columns)
{
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column : columns)
            view->openPersistentEditor(model->index(row, column));
    }
}

} // namespace SceneSetupPage

ktSceneSetup::ktSceneSetup(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    setObjectName(QStringLiteral("ktSceneSetup"));
    resize(693, 667);
    m_groupModel = new ktSceneGroupModel;
    m_groupDelegate = new ktSceneGroupDelegate;
    m_channelModel = new ktSceneChannelModel;
    m_channelDelegate = new ktSceneChannelDelegate;
    m_cameraPopup = new ktScenePopupWidget;
    buildForm();
    connectForm();
}

ktSceneSetup::~ktSceneSetup()
{
    // A dialog still running for this page ends; its loop then returns into
    // a slot that touches nothing of the page.
    if (m_dialog != nullptr)
        m_dialog->reject();
    // The views (and their editors) go before the models and delegates they use.
    delete m_form->m_tableViewChannel;
    delete m_form->m_tableViewGroup;
    delete m_channelModel;
    delete m_groupModel;
    delete m_channelDelegate;
    delete m_groupDelegate;
    delete m_cameraPopup;
}

void ktSceneSetup::buildForm()
{
    Form &f = *m_form;
    f.gridLayout = new QGridLayout(this);
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    QMargins margins = f.gridLayout->contentsMargins();
    margins.setBottom(20);
    f.gridLayout->setContentsMargins(margins);
    f.verticalLayout_3 = new QVBoxLayout;
    f.verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    f.verticalLayout_3->setContentsMargins(10, 0, 0, 5);
    f.gridLayout->addLayout(f.verticalLayout_3, 0, 0);

    f.horizontalLayout = SceneSetupPage::rowLayout("horizontalLayout");
    f.horizontalLayout->setContentsMargins(0, 5, -1, 8);
    f.m_labImageConfigration = SceneSetupPage::titleLabel(this, "m_labImageConfigration", 1662);
    f.horizontalLayout->addWidget(f.m_labImageConfigration);
    f.horizontalLayout->addItem(SceneSetupPage::stretch());
    f.verticalLayout_3->addLayout(f.horizontalLayout);

    f.horizontalLayout_4 = SceneSetupPage::rowLayout("horizontalLayout_4");
    f.settingsColumn = new QVBoxLayout;
    f.horizontalLayout_2 = SceneSetupPage::rowLayout("horizontalLayout_2");
    f.m_labADvertiseMode = SceneSetupPage::plainLabel(this, "m_labADvertiseMode", 1663);
    f.m_chkADvertiseMode = new QCheckBox(this);
    f.m_chkADvertiseMode->setObjectName(QStringLiteral("m_chkADvertiseMode"));
    f.m_labKeepAspectRatic = SceneSetupPage::plainLabel(this, "m_labKeepAspectRatic", 1664);
    f.m_chkKeepAspectRatic = new QCheckBox(this);
    f.m_chkKeepAspectRatic->setObjectName(QStringLiteral("m_chkKeepAspectRatic"));
    f.horizontalLayout_2->addWidget(f.m_labADvertiseMode);
    f.horizontalLayout_2->addWidget(f.m_chkADvertiseMode);
    f.horizontalLayout_2->addWidget(f.m_labKeepAspectRatic);
    f.horizontalLayout_2->addWidget(f.m_chkKeepAspectRatic);
    f.horizontalLayout_2->addItem(SceneSetupPage::stretch());
    f.settingsColumn->addLayout(f.horizontalLayout_2);

    f.horizontalLayout_3 = SceneSetupPage::rowLayout("horizontalLayout_3");
    f.m_labSEQ = SceneSetupPage::plainLabel(this, "m_labSEQ", 1665);
    f.m_sboxTime = new QSpinBox(this);
    f.m_sboxTime->setObjectName(QStringLiteral("m_sboxTime"));
    f.m_sboxTime->setRange(1, 65535);
    f.m_sboxTime->setToolTip(LanguageTable::text(1667));
    f.m_sboxTime->setStyleSheet(QStringLiteral("QSpinBox::up-button,QSpinBox::down-button{\n\twidth: 0px;\n}"));
    // The skin still draws the arrow pictures into the zero-width buttons.
    f.m_sboxTime->setButtonSymbols(QAbstractSpinBox::NoButtons);
    f.m_btnImage = SceneSetupPage::formButton(this, "m_btnImage", 1666);
    f.horizontalLayout_3->addWidget(f.m_labSEQ);
    f.horizontalLayout_3->addWidget(f.m_sboxTime);
    f.horizontalLayout_3->addWidget(f.m_btnImage);
    f.horizontalLayout_3->addItem(SceneSetupPage::stretch());
    f.settingsColumn->addLayout(f.horizontalLayout_3);
    f.horizontalLayout_4->addLayout(f.settingsColumn);
    f.horizontalLayout_4->addItem(SceneSetupPage::stretch());

    f.m_labDescribe = SceneSetupPage::plainLabel(this, "m_labDescribe", 1669);
    f.m_labDescribe->setFixedWidth(280);
    QFont describeFont = f.m_labDescribe->font();
    describeFont.setPointSize(9);
    f.m_labDescribe->setFont(describeFont);
    f.m_labDescribe->setWordWrap(true);
    f.m_labDescribe->setFrameShape(QFrame::Panel);
    f.m_labDescribe->setFrameShadow(QFrame::Sunken);
    f.horizontalLayout_4->addWidget(f.m_labDescribe);
    f.verticalLayout_3->addLayout(f.horizontalLayout_4);

    f.horizontalLayout_6 = SceneSetupPage::rowLayout("horizontalLayout_6");
    f.horizontalLayout_6->setContentsMargins(-1, 8, -1, 5);
    f.m_labChannel = SceneSetupPage::titleLabel(this, "m_labChannel", 1668);
    f.horizontalLayout_6->addWidget(f.m_labChannel);
    f.horizontalLayout_6->addItem(SceneSetupPage::stretch());
    f.verticalLayout_3->addLayout(f.horizontalLayout_6);

    f.m_tableViewChannel = new QTableView(this);
    f.m_tableViewChannel->setObjectName(QStringLiteral("m_tableViewChannel"));
    m_channelHeader = new sceneChannelHeaderView(Qt::Horizontal, f.m_tableViewChannel);
    SceneSetupPage::setUpTable(f.m_tableViewChannel, m_channelModel, m_channelDelegate, m_channelHeader);
    f.verticalLayout_3->addWidget(f.m_tableViewChannel, 1);

    f.horizontalLayout_7 = SceneSetupPage::rowLayout("horizontalLayout_7");
    f.horizontalLayout_7->setContentsMargins(-1, 5, -1, 5);
    f.m_labGroup = SceneSetupPage::titleLabel(this, "m_labGroup", 1648);
    f.horizontalLayout_7->addWidget(f.m_labGroup);
    f.horizontalLayout_7->addItem(SceneSetupPage::stretch());
    f.verticalLayout_3->addLayout(f.horizontalLayout_7);

    f.m_tableViewGroup = new QTableView(this);
    f.m_tableViewGroup->setObjectName(QStringLiteral("m_tableViewGroup"));
    m_groupHeader = new sceneGroupHeaderView(Qt::Horizontal, f.m_tableViewGroup);
    SceneSetupPage::setUpTable(f.m_tableViewGroup, m_groupModel, m_groupDelegate, m_groupHeader);
    f.verticalLayout_3->addWidget(f.m_tableViewGroup, 1);

    f.horizontalLayout_5 = SceneSetupPage::rowLayout("horizontalLayout_5");
    f.horizontalLayout_5->setContentsMargins(-1, 5, -1, -1);
    f.horizontalLayout_5->addItem(SceneSetupPage::stretch());
    f.m_btnRefresh = SceneSetupPage::formButton(this, "m_btnRefresh", 1342);
    f.m_btnApply = SceneSetupPage::formButton(this, "m_btnApply", 853);
    f.horizontalLayout_5->addWidget(f.m_btnRefresh);
    f.horizontalLayout_5->addWidget(f.m_btnApply);
    f.verticalLayout_3->addLayout(f.horizontalLayout_5);
}

void ktSceneSetup::connectForm()
{
    const Form &f = *m_form;
    connect(f.m_btnApply, &QPushButton::clicked, this, &ktSceneSetup::saveCCSetup);
    connect(f.m_btnImage, &QPushButton::clicked, this, &ktSceneSetup::imageBtnClicked);
    connect(f.m_btnRefresh, &QPushButton::clicked, this, &ktSceneSetup::getParamConfig);
    connect(m_channelHeader, &sceneChannelHeaderView::changeEnableStateSig, m_channelModel,
            &ktSceneChannelModel::changeEnableStateSlot);
    connect(m_groupHeader, &sceneGroupHeaderView::changeEnableStateSig, m_groupModel,
            &ktSceneGroupModel::changeEnableStateSlot);
    connect(m_groupHeader, &sceneGroupHeaderView::changeTypeSig, m_groupModel, &ktSceneGroupModel::changeTypeSlot);
    connect(m_groupDelegate, &ktSceneGroupDelegate::groupAddCamera, this, &ktSceneSetup::setPopupWidgetData);
    connect(m_groupDelegate, &ktSceneGroupDelegate::groupAlarmSetup, this, &ktSceneSetup::groupAlarmSetupSlot);
    connect(m_cameraPopup, &ktScenePopupWidget::sendCboxReq, m_channelModel, &ktSceneChannelModel::setGroupChannel);
    connect(f.m_chkADvertiseMode, &QCheckBox::stateChanged, this, &ktSceneSetup::configChangeSlot);
    connect(f.m_chkKeepAspectRatic, &QCheckBox::stateChanged, this, &ktSceneSetup::configChangeSlot);
    connect(f.m_sboxTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &ktSceneSetup::configChangeSlot);
    connect(m_channelDelegate, &ktSceneChannelDelegate::channelCCSetupSig, this, &ktSceneSetup::channelCCSetupSlot);
    connect(m_channelDelegate, &ktSceneChannelDelegate::channelCCAlarmSig, this, &ktSceneSetup::channelCCAlarmSlot);
    // The window empties the page when its device is deleted; a dialog that
    // runs for it ends at once in any case.
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this, [this](qulonglong id) {
            if (m_device != nullptr && m_device->ID == id)
                deviceGone();
        });
    }
}

void ktSceneSetup::showNotice(int textId, NoticeKind kind)
{
    const QString text = LanguageTable::text(textId);
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

void ktSceneSetup::refuse(const QString &text)
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, NoticeKind::Failure);
}

// ---------------------------------------------------------------- device

void ktSceneSetup::resetPage()
{
    m_adSwitch = false;
    m_adDisplayMode = false;
    m_adSeqTime = 0;
    m_filled = false;
    SceneSetupPage::resetModel(m_channelModel, [this] {
        m_channelModel->m_rangeMap.clear();
        m_channelModel->m_configMap.clear();
    });
    SceneSetupPage::resetModel(m_groupModel, [this] {
        m_groupModel->m_rangeMap.clear();
        m_groupModel->m_configMap.clear();
    });
    // Still for the previous device: the live page hears that advertising
    // is off before the next configuration arrives.
    const Form &f = *m_form;
    f.m_chkADvertiseMode->setChecked(false);
    f.m_chkKeepAspectRatic->setChecked(false);
    f.m_sboxTime->setValue(0);
    f.m_btnImage->setEnabled(false);
    f.m_btnApply->setEnabled(false);
    f.m_btnRefresh->setEnabled(false);
}

void ktSceneSetup::setDevice(DeviceIteminfo *device)
{
    if (m_device != device)
        deviceGone();
    disconnect(m_deviceGoneConnection);
    m_device = device;
    m_channelModel->m_device = device;
    if (device != nullptr)
        m_deviceGoneConnection = connect(device, &QObject::destroyed, this, &ktSceneSetup::deviceGone);
}

void ktSceneSetup::deviceGone()
{
    // The dialog's loop returns into the slot that opened it, which finds
    // the device gone and writes or sends nothing.
    if (m_dialog != nullptr)
        m_dialog->reject();
}

void ktSceneSetup::fillForm()
{
    const Form &f = *m_form;
    SceneSetupPage::resetModel(m_groupModel, [this] {
        m_groupModel->m_rangeMap = m_rangeMap.value(QStringLiteral("group"));
        m_groupModel->m_configMap = m_configMap.value(QStringLiteral("group"));
    });
    SceneSetupPage::resetModel(m_channelModel, [this] {
        m_channelModel->m_rangeMap = m_rangeMap.value(QStringLiteral("channel"));
        m_channelModel->m_configMap = m_configMap.value(QStringLiteral("channel"));
    });
    SceneSetupPage::openEditors(f.m_tableViewChannel, {1, 2});
    SceneSetupPage::openEditors(f.m_tableViewGroup, {2, 3, 4, 5, 6});
    f.m_btnImage->setEnabled(true);
    f.m_btnApply->setEnabled(true);
    f.m_btnRefresh->setEnabled(true);
    m_filled = true;

    // Each control that changes runs configChangeSlot, which reads all three
    // controls back: the values to show are taken first.
    const bool adSwitch = m_adSwitch;
    const bool adDisplayMode = m_adDisplayMode;
    const int adSeqTime = m_adSeqTime;
    int told = 0;
    const QMetaObject::Connection counting =
        connect(this, &ktSceneSetup::imageConfigChange, this, [&told] { ++told; });
    f.m_chkADvertiseMode->setChecked(adSwitch);
    f.m_chkKeepAspectRatic->setChecked(!adDisplayMode);
    f.m_sboxTime->setValue(adSeqTime);
    disconnect(counting);
    // Controls that already showed the device's values changed nothing; the
    // live page still takes them from this device.
    if (told == 0 && m_device != nullptr)
        emit imageConfigChange(m_adSwitch, m_adDisplayMode, m_adSeqTime);
    emit getImageSig(nullptr);
}

void ktSceneSetup::configChangeSlot()
{
    if (m_device == nullptr)
        return;
    const Form &f = *m_form;
    m_adDisplayMode = !f.m_chkKeepAspectRatic->isChecked();
    m_adSwitch = f.m_chkADvertiseMode->isChecked();
    m_adSeqTime = f.m_sboxTime->value();
    emit imageConfigChange(m_adSwitch, m_adDisplayMode, m_adSeqTime);
}

void ktSceneSetup::saveCCSetup()
{
    // A page never filled holds no configuration: its Set would overwrite
    // the device's advertising values with nothing read.
    DeviceIteminfo *device = m_device.data();
    if (device == nullptr || !m_filled)
        return;
    const EntryMap &groups = m_groupModel->m_configMap;
    if (!firstGroupWithBadHours(groups).isEmpty()) {
        showNotice(484, NoticeKind::Failure);
        return;
    }
    // A capacity outside what a scene takes is refused before anything is
    // sent; the table keeps the entry so the operator can put it right.
    if (!firstEntryWithBadCapacity(m_channelModel->m_configMap, QStringLiteral("channel_capacity")).isEmpty()
        || !firstEntryWithBadCapacity(groups, QStringLiteral("group_capacity")).isEmpty()) {
        refuse(EntryRefusal::outOfRange(LanguageTable::text(1672), ktSceneChannelDelegate::CapacityLowest,
                                        ktSceneChannelDelegate::CapacityHighest));
        return;
    }
    const QJsonObject data =
        buildSetData(m_channelModel->m_configMap, groups, m_adSwitch, m_adDisplayMode, m_adSeqTime);
    // The window judges the reply (225 or 1171).
    SceneRequests::post(device, SceneRequests::configSetRequest(data));
}

// ---------------------------------------------------------------- dialogs

int ktSceneSetup::runDialog(QWidget *content, const QString &title, const std::function<void(int result)> &whileAlive,
                            const std::function<void()> &before)
{
    if (m_device == nullptr) {
        delete content;
        return ResultCancelled;
    }
    if (m_runDialog && before)
        before();
    return runDialogContent(m_runDialog, content, title, whileAlive, [this, before](Dialog_Base *frame) {
        m_dialog = frame;
        if (before) {
            // Shown (modal from the start) before the loop runs, so that what
            // before asks for lands on a visible dialog.
            frame->setWindowModality(Qt::ApplicationModal);
            frame->show();
            before();
        }
    });
}

void ktSceneSetup::channelCCSetupSlot(int ch)
{
    DeviceIteminfo *device = m_device.data();
    if (device == nullptr || ch < 0)
        return;
    // The editor talks to the device itself and ends its dialog when the
    // device goes.
    runDialog(new ktSceneCCountWidget(device, ch, nullptr), LanguageTable::text(1573) + QString::number(ch + 1));
}

void ktSceneSetup::channelCCAlarmSlot(int ch)
{
    alarmSetup(false, ch);
}

void ktSceneSetup::groupAlarmSetupSlot(int ch)
{
    alarmSetup(true, ch);
}

void ktSceneSetup::alarmSetup(bool group, int row)
{
    QAbstractItemModel *model = group ? static_cast<QAbstractItemModel *>(m_groupModel) : m_channelModel;
    const QPersistentModelIndex index =
        model->index(row, group ? int(ktSceneGroupModel::AlarmColumn) : int(ktSceneChannelModel::AlarmColumn));
    if (m_device == nullptr || !index.isValid())
        return;
    auto *alarm = new ktSceneAlarmWidget(nullptr);
    alarm->setBuzzerValue(index.data(ktSceneChannelModel::ValueRole).toString());
    alarm->setLatchTimeValue(index.data(ktSceneChannelModel::LatchTimeRole).toString());
    alarm->setAlarmOutputs(QString(), index.data(ktSceneChannelModel::OutputChoicesRole).toStringList(),
                           index.data(ktSceneChannelModel::SelectedOutputsRole).toStringList());
    const QString title = group ? ktSceneGroupModel::groupName(row) : LanguageTable::text(1573) + QString::number(row + 1);

    const QPointer<ktSceneSetup> self = this;
    const QPointer<DeviceIteminfo> device = m_device;
    const QPointer<ktSceneAlarmWidget> guard = alarm;
    QString buzzer;
    QString latchTime;
    QStringList outputs;
    // The pop-up has no confirm button: however it closed, its values are
    // taken, while the widget still lives.
    runDialog(alarm, title, [&](int) {
        if (guard == nullptr)
            return;
        buzzer = guard->buzzerValue();
        latchTime = guard->latchTimeValue();
        outputs = guard->selectedAlarmOutputs();
    });
    // A page, device or row that went while the pop-up ran takes nothing.
    if (self == nullptr || device == nullptr || self->m_device != device || !index.isValid())
        return;
    model->setData(index, buzzer, ktSceneChannelModel::ValueRole);
    model->setData(index, latchTime, ktSceneChannelModel::LatchTimeRole);
    model->setData(index, outputs, ktSceneChannelModel::SelectedOutputsRole);
}

void ktSceneSetup::setPopupWidgetData(int group)
{
    if (m_device == nullptr || group < 0)
        return;
    // Offered by the names the channel table shows, which the model turns
    // back into its own keys exactly.
    QMap<QString, QString> shownByKey;
    for (int row = 0; row < m_channelModel->rowCount(); ++row)
        shownByKey.insert(m_channelModel->entryKey(row), m_channelModel->channelName(row));
    const QString channelWord = LanguageTable::text(1573);
    QStringList offered;
    QStringList checked;
    const EntryMap &channels = m_channelModel->m_configMap;
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        if (it.value().value(QStringLiteral("channel_switch")).toBool())
            continue;
        const int channelGroup = it.value().value(QStringLiteral("channel_group")).toInt();
        if (channelGroup != -1 && channelGroup != group)
            continue;
        QString shown = shownByKey.value(it.key());
        if (shown.isEmpty())
            shown = channelWord.isEmpty() ? it.key() : QString(it.key()).replace(QLatin1String("CH"), channelWord);
        offered << shown;
        if (channelGroup == group)
            checked << shown;
    }
    m_cameraPopup->setPopupData(QString::number(group), offered, checked);
    QTableView *table = m_form->m_tableViewGroup;
    m_cameraPopup->move(table->mapToGlobal(QPoint(0, 0)) + QPoint(table->columnWidth(0), table->rowHeight(0)));
    m_cameraPopup->show();
}

void ktSceneSetup::imageBtnClicked()
{
    if (m_device == nullptr)
        return;
    auto *images = new ktSceneImageWidget(nullptr);
    connect(images, &ktSceneImageWidget::addImage, this, &ktSceneSetup::addImageSig);
    connect(images, &ktSceneImageWidget::deleteImage, this, &ktSceneSetup::deleteImageSig);
    const QPointer<ktSceneImageWidget> guard = images;
    runDialog(images, LanguageTable::text(1686), {}, [this, guard] {
        if (guard != nullptr)
            emit getImageSig(guard.data());
    });
}
