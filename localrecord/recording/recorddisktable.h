#pragma once

#include <QString>

#include <functional>

class KTEquipmentHeadView;
class KTXPComboBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;
class ktLocalRecDiskModel;
class ktlocaldiskdelegate;

// What the recording manager page and the record path dialog share about the
// record disk table: the overwrite choice, the table's look, the column widths
// and the folder change of a row.
namespace RecordDiskTable {

// Asks the operator for a folder, starting at start; empty when cancelled.
using FolderChooser = std::function<QString(const QString &start)>;

// The overwrite row (label, choice, Save) and the disk table below it.
struct DiskForm {
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_pLabOverWrite = nullptr;
    KTXPComboBox *m_pComOverWrite = nullptr;
    QPushButton *m_btnSaveDiskInfo = nullptr;
    QTableView *m_pTableDisk = nullptr;
};

// What drives the disk table: its header, model and delegate, and the folder
// chooser its rows use.
struct DiskParts {
    KTEquipmentHeadView *header = nullptr;
    ktLocalRecDiskModel *model = nullptr;
    ktlocaldiskdelegate *delegate = nullptr;
    FolderChooser chooseFolder;
};

// Makes the overwrite row, led by an expanding spacer of spacerWidth, and the
// disk table, children of owner, and adds both to form.verticalLayout (made
// by the caller).
void buildDiskRows(DiskForm &form, QWidget *owner, int spacerWidth);
// Gives the disk rows their texts, the overwrite choice, the table's look and
// the disk model; owner owns the delegate.
DiskParts setUpDiskRows(const DiskForm &form, QWidget *owner);
// Save: the overwrite choice, then the model's disk changes.
void saveDiskChanges(const DiskForm &form, ktLocalRecDiskModel *model);
// The record folder in use; empty when none.
QString currentRecordPath();

// The overwrite modes in their order with their stored values; the choice of
// value 2 only where extraChoice is set. The item of the current setting is
// selected (none when the stored value matches no item).
void fillOverwriteChoice(QComboBox *combo, bool extraChoice);
// Stores the chosen overwrite mode (the caller holds the disk mutex).
void saveOverwriteChoice(const QComboBox *combo);

// The look every table of these forms shares, with header as its horizontal
// header (made by the caller so that it can wire the check box).
void setUpTable(QTableView *table, KTEquipmentHeadView *header);
// Columns 0 and 1 narrow, 2 and 3 at 150 px, the rest share what is left;
// a column is never narrower than its title or widest value (but column 0).
void sizeColumns(QTableView *table);
// Sizes the columns again whenever the table's model is reset.
void keepColumnsSized(QTableView *table);
// The button keeps at least minimumWidth and the room of its text as the
// style sheet pads it.
void keepTextRoom(QPushButton *button, int minimumWidth);
// Shows the disk model in table with its check-box header and delegate, wired both ways.
void attachDiskModel(QTableView *table, KTEquipmentHeadView *header, ktLocalRecDiskModel *model,
                     ktlocaldiskdelegate *delegate);

// The folder the chooser starts at for a row's record folder: the folder
// itself, or the root of its volume when it is gone.
QString chooserStart(const QString &recordPath);
// Whether a chosen folder may replace a row's record folder: a record folder
// only moves within its volume.
bool sameVolume(const QString &recordPath, const QString &chosen);
// Lets the operator pick another folder for row (on the same volume); the
// table shows it and Save applies it. A folder on another volume is refused
// with a notice.
void modifyRowPath(ktLocalRecDiskModel *model, int row, const FolderChooser &chooser);
// The program's folder chooser (a directories-only file dialog).
QString chooseFolder(const QString &start);

} // namespace RecordDiskTable
