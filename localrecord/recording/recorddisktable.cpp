#include "localrecord/recording/recorddisktable.h"

namespace RecordDiskTable {

void fillOverwriteChoice(QComboBox *, bool) {}
void saveOverwriteChoice(const QComboBox *) {}
void setUpTable(QTableView *, KTEquipmentHeadView *) {}
void sizeColumns(QTableView *) {}
void attachDiskModel(QTableView *, KTEquipmentHeadView *, ktLocalRecDiskModel *, ktlocaldiskdelegate *) {}
QString chooserStart(const QString &recordPath) { return recordPath; }
bool sameVolume(const QString &, const QString &) { return false; }
void modifyRowPath(ktLocalRecDiskModel *, int, const FolderChooser &) {}
QString chooseFolder(const QString &) { return QString(); }

} // namespace RecordDiskTable
