#include "localrecord/recording/ktlocalsetrecpath.h"

#include "core/languagetable.h"
#include "devices/ktequipmentheadview.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "storage/localconfig.h"
#include "widgets/ktxpcombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

ktLocalSetRecPath::ktLocalSetRecPath(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktLocalSetRecPath"));
    resize(1015, 300);
    setMinimumSize(1015, 300);
    setWindowTitle(QStringLiteral("Form"));

    m_form.gridLayout = new QGridLayout(this);
    m_form.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_form.verticalLayout = new QVBoxLayout();
    m_form.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_form.horizontalLayout = new QHBoxLayout();
    m_form.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_form.horizontalLayout->addItem(new QSpacerItem(108, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.m_pLabOverWrite = new QLabel(this);
    m_form.m_pLabOverWrite->setObjectName(QStringLiteral("m_pLabOverWrite"));
    m_form.horizontalLayout->addWidget(m_form.m_pLabOverWrite);
    m_form.m_pComOverWrite = new KTXPComboBox(this);
    m_form.m_pComOverWrite->setObjectName(QStringLiteral("m_pComOverWrite"));
    m_form.horizontalLayout->addWidget(m_form.m_pComOverWrite);
    m_form.m_btnSaveDiskInfo = new QPushButton(this);
    m_form.m_btnSaveDiskInfo->setObjectName(QStringLiteral("m_btnSaveDiskInfo"));
    m_form.horizontalLayout->addWidget(m_form.m_btnSaveDiskInfo);
    m_form.verticalLayout->addLayout(m_form.horizontalLayout);
    m_form.m_pTableDisk = new QTableView(this);
    m_form.m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));
    m_form.verticalLayout->addWidget(m_form.m_pTableDisk);
    m_form.gridLayout->addLayout(m_form.verticalLayout, 0, 0);

    m_form.m_pLabOverWrite->setText(LanguageTable::text(1097));
    m_form.m_btnSaveDiskInfo->setText(LanguageTable::text(224));
    // The style sheet styles every button beside a table under this one name.
    m_form.m_btnSaveDiskInfo->setObjectName(QStringLiteral("tablebtn"));

    RecordDiskTable::fillOverwriteChoice(m_form.m_pComOverWrite,
                                         LocalConfig::instance()->isBrand(QStringLiteral("BRAND_003")));

    m_diskHeader = new KTEquipmentHeadView(0, Qt::Horizontal, m_form.m_pTableDisk);
    RecordDiskTable::setUpTable(m_form.m_pTableDisk, m_diskHeader);
    m_diskModel = ktLocalRecDiskModel::instance();
    m_diskDelegate = new ktlocaldiskdelegate(this);
    RecordDiskTable::attachDiskModel(m_form.m_pTableDisk, m_diskHeader, m_diskModel, m_diskDelegate);

    connect(m_form.m_btnSaveDiskInfo, &QPushButton::clicked, this, &ktLocalSetRecPath::SaveDiskChange);
    connect(m_diskDelegate, &ktlocaldiskdelegate::ModifyPath, this, &ktLocalSetRecPath::ModifyVideoPath);
    connect(m_diskDelegate, &ktlocaldiskdelegate::ChangePath, this, &ktLocalSetRecPath::ModifyVideoPath);
}

ktLocalSetRecPath::~ktLocalSetRecPath() = default;

bool ktLocalSetRecPath::recordPathReady(const DialogRunner &runner)
{
    QString path;
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        path = ktLocalDiskMng::instance()->currentRecordPath();
    }
    if (!path.isEmpty())
        return true;
    return runDialogContent(runner, new ktLocalSetRecPath, LanguageTable::text(1181)) == ResultAccepted;
}

void ktLocalSetRecPath::ModifyVideoPath(int Row)
{
    RecordDiskTable::modifyRowPath(m_diskModel, Row, m_chooseFolder);
}

void ktLocalSetRecPath::SaveDiskChange()
{
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        RecordDiskTable::saveOverwriteChoice(m_form.m_pComOverWrite);
    }
    // Takes the disk mutex itself where it touches the disk list.
    m_diskModel->SaveDiskChangeState();
    // The dialog ends either way: a refused disk change has told the operator why.
    emit doneRequest(ResultAccepted, nullptr);
}

void ktLocalSetRecPath::showEvent(QShowEvent *event)
{
    Widget_DialogBase::showEvent(event);
    RecordDiskTable::keepTextRoom(m_form.m_btnSaveDiskInfo, 0);
}

void ktLocalSetRecPath::resizeEvent(QResizeEvent *event)
{
    Widget_DialogBase::resizeEvent(event);
    RecordDiskTable::sizeColumns(m_form.m_pTableDisk);
}
