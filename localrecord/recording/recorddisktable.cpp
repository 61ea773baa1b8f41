#include "localrecord/recording/recorddisktable.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktlocaldiskdelegate.h"
#include "localrecord/recording/ktlocaldiskmng.h"
#include "localrecord/recording/ktlocalrecdiskmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <zelvoos/diskvolumes.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

namespace RecordDiskTable {

void fillOverwriteChoice(QComboBox *combo, bool extraChoice)
{
    struct Choice {
        int textId;
        int value;
    };
    static const Choice choices[] = {
        {1098, -1}, {1099, 0}, {1100, 1}, {1376, 2}, {1101, 3}, {1102, 7},
        {1103, 14}, {1104, 30}, {1105, 90}, {1106, 180}, {1107, 365},
    };
    combo->clear();
    for (const Choice &choice : choices) {
        if (choice.value == 2 && !extraChoice)
            continue;
        combo->addItem(LanguageTable::text(choice.textId), choice.value);
    }
    combo->setCurrentIndex(combo->findData(getSettingInt(LocalConfig::instance()->overwriteIndex)));
}

void saveOverwriteChoice(const QComboBox *combo)
{
    if (combo->currentIndex() < 0)
        return;
    getUserSettings()->setValue(LocalConfig::instance()->overwriteIndex.key, combo->currentData().toInt());
    syncUserSettings();
}

void setUpTable(QTableView *table, KTEquipmentHeadView *header)
{
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    // The folder button of the disk table shows when the pointer is over it.
    table->setMouseTracking(true);
    header->setStretchLastSection(true);
    // Room for the check box column's 20 px.
    header->setMinimumSectionSize(20);
    table->setHorizontalHeader(header);
}

void sizeColumns(QTableView *table)
{
    if (table->model() == nullptr)
        return;
    const int columns = table->model()->columnCount();
    const int width = table->width();
    auto *header = qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader());
    static const int fixedWidths[] = {20, 40, 150, 150};
    for (int column = 0; column < columns; ++column) {
        int columnWidth = column < 4 ? fixedWidths[column] : (width - 360) / (columns - 3);
        // A title or value wider than its share widens the column (the table
        // scrolls) rather than being cut; the check box column stays narrow.
        if (column > 0) {
            columnWidth = qMax(columnWidth, static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column));
            if (header != nullptr)
                columnWidth = qMax(columnWidth, header->labelWidth(column));
        }
        table->setColumnWidth(column, columnWidth);
    }
}

void keepColumnsSized(QTableView *table)
{
    QObject::connect(table->model(), &QAbstractItemModel::modelReset, table, [table] { sizeColumns(table); });
}

void keepTextRoom(QPushButton *button, int minimumWidth)
{
    button->ensurePolished();
    button->setMinimumWidth(qMax(minimumWidth, button->sizeHint().width()));
}

void attachDiskModel(QTableView *table, KTEquipmentHeadView *header, ktLocalRecDiskModel *model,
                     ktlocaldiskdelegate *delegate)
{
    table->setModel(model);
    table->setItemDelegate(delegate);
    QObject::connect(header, &KTEquipmentHeadView::checkStateChange, model, &ktLocalRecDiskModel::onCheckStateChange);
    QObject::connect(model, &ktLocalRecDiskModel::checkStateToHeaderView, header,
                     &KTEquipmentHeadView::onCheckStateChangeToTable);
    model->refreshView();
    table->resizeColumnsToContents();
    keepColumnsSized(table);
}

QString chooserStart(const QString &recordPath)
{
    if (QDir(recordPath).exists())
        return recordPath;
    const QString volume = zos::volumeOf(recordPath);
    if (!volume.isEmpty())
        return volume;
    // A volume no longer listed: the nearest folder that is still there.
    QString folder = QFileInfo(QDir::cleanPath(recordPath)).path();
    while (!folder.isEmpty() && folder != QLatin1String("/") && !QDir(folder).exists())
        folder = QFileInfo(folder).path();
    return folder.isEmpty() ? QDir::rootPath() : folder;
}

bool sameVolume(const QString &recordPath, const QString &chosen)
{
    const QString volume = zos::volumeOf(chosen);
    return !volume.isEmpty() && volume == zos::volumeOf(recordPath);
}

void modifyRowPath(ktLocalRecDiskModel *model, int row, const FolderChooser &chooser)
{
    if (row < 0 || row >= model->rowCount())
        return;
    const QString recordPath = model->rows.at(row).path;
    const QString start = chooserStart(recordPath);
    const QString chosen = chooser ? chooser(start) : chooseFolder(start);
    if (chosen.isEmpty())
        return;
    if (!sameVolume(recordPath, chosen)) {
        if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
            toasts->showMessage(LanguageTable::text(1123), NoticeKind::Failure);
        return;
    }
    // Applied to the disk list by Save; the table shows it now.
    model->rows[row].path = chosen;
    model->refreshView();
}

QString chooseFolder(const QString &start)
{
    KTFileDialog dialog;
    dialog.directory = start;
    dialog.fileMode = QFileDialog::Directory;
    dialog.useOption = true;
    dialog.option = QFileDialog::ShowDirsOnly;
    dialog.exec();
    return dialog.selectedFile;
}

void buildDiskRows(DiskForm &form, QWidget *owner, int spacerWidth)
{
    form.horizontalLayout = new QHBoxLayout();
    form.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    form.horizontalLayout->addItem(new QSpacerItem(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form.m_pLabOverWrite = new QLabel(owner);
    form.m_pLabOverWrite->setObjectName(QStringLiteral("m_pLabOverWrite"));
    form.horizontalLayout->addWidget(form.m_pLabOverWrite);
    form.m_pComOverWrite = new KTXPComboBox(owner);
    form.m_pComOverWrite->setObjectName(QStringLiteral("m_pComOverWrite"));
    form.horizontalLayout->addWidget(form.m_pComOverWrite);
    form.m_btnSaveDiskInfo = new QPushButton(owner);
    form.m_btnSaveDiskInfo->setObjectName(QStringLiteral("m_btnSaveDiskInfo"));
    form.horizontalLayout->addWidget(form.m_btnSaveDiskInfo);
    form.verticalLayout->addLayout(form.horizontalLayout);
    form.m_pTableDisk = new QTableView(owner);
    form.m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));
    form.verticalLayout->addWidget(form.m_pTableDisk);
}

DiskParts setUpDiskRows(const DiskForm &form, QWidget *owner)
{
    form.m_pLabOverWrite->setText(LanguageTable::text(1097));
    form.m_btnSaveDiskInfo->setText(LanguageTable::text(224));
    fillOverwriteChoice(form.m_pComOverWrite, Brands::customer003());

    DiskParts parts;
    parts.header = new KTEquipmentHeadView(0, Qt::Horizontal, form.m_pTableDisk);
    setUpTable(form.m_pTableDisk, parts.header);
    parts.model = ktLocalRecDiskModel::instance();
    parts.delegate = new ktlocaldiskdelegate(owner);
    attachDiskModel(form.m_pTableDisk, parts.header, parts.model, parts.delegate);
    return parts;
}

void saveDiskChanges(const DiskForm &form, ktLocalRecDiskModel *model)
{
    {
        QMutexLocker lock(&ktLocalDiskMng::diskMutex());
        saveOverwriteChoice(form.m_pComOverWrite);
    }
    // Takes the disk mutex itself where it touches the disk list.
    model->SaveDiskChangeState();
}

QString currentRecordPath()
{
    QMutexLocker lock(&ktLocalDiskMng::diskMutex());
    return ktLocalDiskMng::instance()->currentRecordPath();
}

} // namespace RecordDiskTable
