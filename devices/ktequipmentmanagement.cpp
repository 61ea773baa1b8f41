#include "devices/ktequipmentmanagement.h"

#include "core/languagetable.h"
#include "devices/customgroupwidget.h"
#include "devices/ktequipment.h"
#include "devices/widget_device_group.h"
#include "devices/widget_device_online.h"
#include "devices/widget_device_table.h"
#include "model/ktgroupdata.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/pagebackground.h"

#include <QColor>
#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>

KTEquipmentmanagement::KTEquipmentmanagement(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTEquipmentmanagement"));
    resize(1129, 515);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setMinimumSize(1000, 380);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    grid->addWidget(m_tabWidget, 0, 0, 1, 1);

    fillPageBackground(this);

    m_deviceTable = new widget_device_table(this);
    // The LAN search tab; the window frame asks it whether a search runs.
    m_online = new Widget_Device_Online(this);
    m_group = new widget_device_group(this);
    m_custom = new CustomGroupWidget(this);
    m_tabWidget->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    m_tabWidget->addTab(m_deviceTable, LanguageTable::text(575));
    m_tabWidget->addTab(m_online, LanguageTable::text(576));
    m_tabWidget->addTab(m_group, LanguageTable::text(577));
    if (ktGroupData::customGroupsEnabled())
        m_tabWidget->addTab(m_custom, LanguageTable::text(1873));
    else
        m_custom->hide();

    // A renamed device shows its new name in the group tab's channel table.
    connect(m_deviceTable, &widget_device_table::UpdataChannelTable, m_group, &widget_device_group::updatachnTable);
    connect(m_deviceTable, &widget_device_table::StartWaitForDialgRequest, this,
            &KTEquipmentmanagement::startWaitForDialg);
    connect(m_deviceTable, &widget_device_table::StopWaitForDialgRequest, this,
            &KTEquipmentmanagement::stopWaitForDialg);
    connect(m_group, &widget_device_group::StartWaitForDialgRequest, this, &KTEquipmentmanagement::startWaitForDialg);
    connect(m_group, &widget_device_group::StopWaitForDialgRequest, this, &KTEquipmentmanagement::stopWaitForDialg);
    connect(m_custom, &CustomGroupWidget::StartWaitForDialgRequest, this, &KTEquipmentmanagement::startWaitForDialg);
    connect(m_custom, &CustomGroupWidget::StopWaitForDialgRequest, this, &KTEquipmentmanagement::stopWaitForDialg);
    connect(m_online, &Widget_Device_Online::StartWaitForDialgRequest, this, &KTEquipmentmanagement::startWaitForDialg);
    connect(m_online, &Widget_Device_Online::StopWaitForDialgRequest, this, &KTEquipmentmanagement::stopWaitForDialg);
    connect(m_online, &Widget_Device_Online::AddOnlineDeviceRequest, this,
            &KTEquipmentmanagement::AddOnlineDeviceRespone);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &KTEquipmentmanagement::TabWidgetCurIndexChanged);
}

KTEquipmentmanagement::~KTEquipmentmanagement()
{
    closeRemoteWindows();
}

void KTEquipmentmanagement::startWaitForDialg(int x, int y)
{
    if (m_waitingDialog != nullptr)
        return;
    m_waitingDialog = new WaitingDialog(this, 1);
    WaitingDialog *dialog = m_waitingDialog;
    dialog->move(x - dialog->width() / 2, y - dialog->height() / 2);
    dialog->start();
    dialog->activateWindow();
    // stopWaitForDialg deletes the dialog from inside this loop; nothing of
    // it is touched afterwards.
    dialog->exec();
}

void KTEquipmentmanagement::stopWaitForDialg()
{
    if (m_waitingDialog == nullptr)
        return;
    WaitingDialog *dialog = m_waitingDialog;
    m_waitingDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    dialog->deleteLater();
}

void KTEquipmentmanagement::TabWidgetCurIndexChanged(int index)
{
    if (index != 1 || m_online == nullptr || !m_online->firstShow)
        return;
    m_online->firstShow = false;
    m_online->refresh();
}

void KTEquipmentmanagement::AddOnlineDeviceRespone()
{
    const QList<KTEquipment *> rows = m_online->rowsToAdd();
    const QPoint centre = m_online->tableCenter();
    m_deviceTable->addFoundDevices(rows, centre);
    m_online->markRowsAdded();
}

void KTEquipmentmanagement::closeRemoteWindows()
{
    if (m_deviceTable != nullptr)
        m_deviceTable->closeRemoteWindows();
}

void KTEquipmentmanagement::closeDeviceDialogs()
{
    closeRemoteWindows();
}
