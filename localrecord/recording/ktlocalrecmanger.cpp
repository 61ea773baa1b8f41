/*
 * Builds the page that starts and stops local recording, with one table for the channels and one
 * for the record disks. Both buttons work through the shared operation model and recorder, while
 * the disk table's set-up, sizing, path changes and saving are left to RecordDiskTable. Starting
 * first asks for the path of the disk in use and gives up with a notice when there is none.
 * Stopping is posted as a command, and both buttons stay disabled until the model emits
 * StopRecordComplete.
 */
#include "localrecord/recording/ktlocalrecmanger.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "localrecord/recording/ktlocalrecordoperator.h"
#include "localrecord/recording/localrecdelegate.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

ktLocalRecManger::ktLocalRecManger(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktLocalRecManger"));
    // The page is still hidden, so Qt holds the resize event back until it is shown; by then both
    // tables that resizeEvent() sizes exist.
    resize(666, 453);
    setWindowTitle(QStringLiteral("Form"));

    m_form.verticalLayout = new QVBoxLayout(this);
    m_form.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_form.verticalLayout->setSpacing(2);
    m_form.verticalLayout->setContentsMargins(2, 2, 2, 2);

    // Fills in the disk part of m_form, including the save button, so it must run before that
    // button is used on the next line.
    RecordDiskTable::buildDiskRows(m_form, this, 40);
    m_form.m_btnSaveDiskInfo->setMinimumWidth(80);
    m_form.m_pTableRecord = new QTableView(this);
    m_form.m_pTableRecord->setObjectName(QStringLiteral("m_pTableRecord"));
    m_form.verticalLayout->addWidget(m_form.m_pTableRecord);

    m_form.horizontalLayout_2 = new QHBoxLayout();
    m_form.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_form.horizontalLayout_2->setSpacing(20);
    m_form.horizontalLayout_2->addItem(new QSpacerItem(448, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.m_pStartRecord = new QPushButton(this);
    m_form.m_pStartRecord->setObjectName(QStringLiteral("m_pStartRecord"));
    m_form.m_pStartRecord->setMinimumWidth(90);
    m_form.horizontalLayout_2->addWidget(m_form.m_pStartRecord);
    m_form.m_pStopRecord = new QPushButton(this);
    m_form.m_pStopRecord->setObjectName(QStringLiteral("m_pStopRecord"));
    m_form.horizontalLayout_2->addWidget(m_form.m_pStopRecord);
    m_form.verticalLayout->addLayout(m_form.horizontalLayout_2);

    m_form.m_pStartRecord->setText(LanguageTable::text(1070));
    m_form.m_pStopRecord->setText(LanguageTable::text(1069));
    // The style sheet styles every button beside a table under this one name.
    for (QPushButton *button : {m_form.m_btnSaveDiskInfo, m_form.m_pStartRecord, m_form.m_pStopRecord})
        button->setObjectName(QStringLiteral("tablebtn"));
    // The style sheet paints the page's ground.
    setAttribute(Qt::WA_StyledBackground, true);

    m_recordHeader = new KTEquipmentHeadView(0, Qt::Horizontal, m_form.m_pTableRecord);
    RecordDiskTable::setUpTable(m_form.m_pTableRecord, m_recordHeader);
    // A shared instance, not owned by the page, and the view does not take ownership of it either.
    m_operatModel = LocalRecOperatModel::instance();
    m_recordDelegate = new LocalRecDelegate(this);
    m_form.m_pTableRecord->setModel(m_operatModel);
    m_form.m_pTableRecord->setItemDelegate(m_recordDelegate);
    // The two connections carry the check state both ways: a click in the header sets the rows,
    // and a changed row updates the header.
    connect(m_recordHeader, &KTEquipmentHeadView::checkStateChange, m_operatModel,
            &LocalRecOperatModel::onCheckStateChange);
    connect(m_operatModel, &LocalRecOperatModel::checkStateToHeaderView, m_recordHeader,
            &KTEquipmentHeadView::onCheckStateChangeToTable);
    // Called after connecting, so that the new header receives the state the model already has.
    m_operatModel->updateHeaderCheck();
    m_form.m_pTableRecord->resizeColumnsToContents();
    RecordDiskTable::keepColumnsSized(m_form.m_pTableRecord);

    // Supplies the disk model, the delegate and the folder chooser used from here on; the delegate
    // connections below need it done first.
    m_disk = RecordDiskTable::setUpDiskRows(m_form, this);

    connect(m_form.m_btnSaveDiskInfo, &QPushButton::clicked, this, &ktLocalRecManger::SaveDiskChange);
    // Both delegate signals lead to the same slot, so either way of asking for another path
    // changes the row alike.
    connect(m_disk.delegate, &ktlocaldiskdelegate::ModifyPath, this, &ktLocalRecManger::ModifyVideoPath);
    connect(m_disk.delegate, &ktlocaldiskdelegate::ChangePath, this, &ktLocalRecManger::ModifyVideoPath);
    connect(m_form.m_pStartRecord, &QPushButton::clicked, this, &ktLocalRecManger::OnStartCheckedRecord);
    connect(m_form.m_pStopRecord, &QPushButton::clicked, this, &ktLocalRecManger::OnStopCheckedRecord);
    // Passing this as the context ends the connection with the page, so the lambda cannot run on
    // deleted buttons if the shared model emits later. It enables both buttons whichever caller
    // had the recording stopped.
    connect(m_operatModel, &LocalRecOperatModel::StopRecordComplete, this, [this] {
        m_form.m_pStartRecord->setEnabled(true);
        m_form.m_pStopRecord->setEnabled(true);
    });
}

ktLocalRecManger::~ktLocalRecManger() = default;

bool ktLocalRecManger::hasChannels() const
{
    return m_operatModel != nullptr && m_operatModel->rowCount() > 0;
}

// Does what a user would: checks all channels, then goes through the slot of the start or stop
// button, so the same notice and button states apply. The checks come first because those slots
// take no channel list. They stay set even when the start is given up for want of a disk.
void ktLocalRecManger::setAllRecording(bool start)
{
    m_operatModel->onCheckStateChange(2);
    // 2 is Qt::Checked; sent to the header directly so that it shows all channels checked.
    emit m_operatModel->checkStateToHeaderView(2);
    if (start)
        OnStartCheckedRecord();
    else
        OnStopCheckedRecord();
}

// Row is the index in the disk table, handed on with the chooser that asks for the new folder.
void ktLocalRecManger::ModifyVideoPath(int Row)
{
    RecordDiskTable::modifyRowPath(m_disk.model, Row, m_disk.chooseFolder);
}

void ktLocalRecManger::SaveDiskChange()
{
    RecordDiskTable::saveDiskChanges(m_form, m_disk.model);
}

void ktLocalRecManger::OnStartCheckedRecord()
{
    // Fetched at each start, so a disk change made since the page was opened counts.
    const QString path = RecordDiskTable::currentRecordPath();
    if (path.isEmpty()) {
        if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
            toasts->showMessage(LanguageTable::text(1127), NoticeKind::Failure);
        return;
    }
    // Outside the disk mutex: the recording lock is never taken while it is held.
    m_operatModel->startChecked(path);
}

void ktLocalRecManger::OnStopCheckedRecord()
{
    // Disabled before the command is posted: if the completion came first, its enabling would be
    // undone here and the buttons would stay grey. Start is blocked too, so no new recording is
    // asked for from this page while the stop is running.
    m_form.m_pStartRecord->setEnabled(false);
    m_form.m_pStopRecord->setEnabled(false);
    KTLocalRecordOperator::instance()->postRecordCommand(m_operatModel, 0);
}

void ktLocalRecManger::showEvent(QShowEvent *event)
{
    // The base class goes first; the widths are then measured on every show, with the minimums the
    // constructor chose, 80 and 90, and none for the stop button.
    QWidget::showEvent(event);
    // Now styled: a narrow page shrinks the spacers, never the button texts.
    RecordDiskTable::keepTextRoom(m_form.m_btnSaveDiskInfo, 80);
    RecordDiskTable::keepTextRoom(m_form.m_pStartRecord, 90);
    RecordDiskTable::keepTextRoom(m_form.m_pStopRecord, 0);
}

void ktLocalRecManger::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both tables are fitted again on each resize, since their column widths depend on the room
    // the page gives them.
    RecordDiskTable::sizeColumns(m_form.m_pTableDisk);
    RecordDiskTable::sizeColumns(m_form.m_pTableRecord);
}
