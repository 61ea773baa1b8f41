/*
 * Builds the record path dialog out of the shared RecordDiskTable helpers and routes its signals
 * back to them. The constructor makes the layout and widgets first, then the disk model and
 * delegate, then the connections, because each step uses what the one before it made. Folder
 * changes go into the model held in m_disk; saving hands form and model to the helper and then
 * ends the dialog.
 */
#include "localrecord/recording/ktlocalsetrecpath.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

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
    RecordDiskTable::buildDiskRows(m_form, this, 108);
    m_form.gridLayout->addLayout(m_form.verticalLayout, 0, 0);

    // The style sheet styles every button beside a table under this one name.
    m_form.m_btnSaveDiskInfo->setObjectName(QStringLiteral("tablebtn"));

    m_disk = RecordDiskTable::setUpDiskRows(m_form, this);

    connect(m_form.m_btnSaveDiskInfo, &QPushButton::clicked, this, &ktLocalSetRecPath::SaveDiskChange);
    // Both delegate signals pass the row to one slot, so either way of asking leads to the same
    // folder choice.
    connect(m_disk.delegate, &ktlocaldiskdelegate::ModifyPath, this, &ktLocalSetRecPath::ModifyVideoPath);
    connect(m_disk.delegate, &ktlocaldiskdelegate::ChangePath, this, &ktLocalSetRecPath::ModifyVideoPath);
}

ktLocalSetRecPath::~ktLocalSetRecPath() = default;

bool ktLocalSetRecPath::recordPathReady(const DialogRunner &runner)
{
    // A non-empty path answers at once and no dialog is built.
    if (!RecordDiskTable::currentRecordPath().isEmpty())
        return true;
    // Any result other than ResultAccepted counts as not ready.
    return runDialogContent(runner, new ktLocalSetRecPath, LanguageTable::text(1181)) == ResultAccepted;
}

void ktLocalSetRecPath::ModifyVideoPath(int Row)
{
    // The chooser is read from m_disk at each call, so one set through setFolderChooser after
    // construction takes effect on the next change.
    RecordDiskTable::modifyRowPath(m_disk.model, Row, m_disk.chooseFolder);
}

void ktLocalSetRecPath::SaveDiskChange()
{
    RecordDiskTable::saveDiskChanges(m_form, m_disk.model);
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
