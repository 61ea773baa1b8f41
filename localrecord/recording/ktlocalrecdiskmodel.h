#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// One disk of the record disk list: a record folder on a volume, or (status 3)
// one of the media folders, listed only so that the disk check can warn when
// its volume runs low.
struct RecordDisk
{
    QString path;              // record folder, "/" separators, trailing "/" for a found volume
    quint64 totalMB = 0;
    quint64 freeMB = 0;
    qint64 reservedMB = 0;     // what recording must leave free on this disk
    QString retainSize;        // the same reserve in GiB, three decimals
    bool isSystemDisk = false; // on the volume of "/"
    int status = 0;            // 0 unused, 1 standby, 2 in use, 3 media folder
    int hasSpace = 0;          // 1 while freeMB > reservedMB at the last measurement
};

// The editable copy of a disk that the table shows and Save writes back.
struct RecordDiskRow
{
    QString path;
    quint64 totalMB = 0;
    quint64 freeMB = 0;
    qint64 reservedMB = 0;
    int inUse = 0;
    int checkState = 0;
    bool isSystemDisk = false;
    QString retainSize;
    // A reserve typed that the disk cannot take (not a number, or outside
    // what the disk allows): shown as typed in place of retainSize until a
    // valid one replaces it, and refused at Save. The row's reserve itself
    // stays as it was.
    bool reserveRefused = false;
    QString enteredReserve;
};

// The disks local recordings may be written to, their reserves and live sizes,
// kept in the user settings ("LocalRecordSaveMng") and shown as an eight-column
// table with check boxes. The disk check reads and changes `disks` every 3 s on
// its worker thread, so every access to `disks` is made under the disk mutex
// (ktLocalDiskMng::diskMutex); the rows belong to the GUI thread and the view
// reads only them.
class ktLocalRecDiskModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static ktLocalRecDiskModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The caller holds the disk mutex for these four.
    void loadDisks();
    void refreshDisks();
    void saveDisks();
    // For each row: inUse again from its disk's status; then the header state
    // and a view reset. GUI thread.
    void syncInUse();

    // GUI thread, the caller holds the disk mutex.
    void buildRows();
    // The disk list again from the settings and the volumes present, new rows
    // and a reset; the operation model gets the disk in use as its record root.
    // GUI thread; takes the disk mutex.
    void reload();

    void updateHeaderCheck();
    void refreshView();
    // The notice refusing the first row whose typed reserve could not be
    // taken, naming the reserves that disk allows; empty when every row's
    // reserve may be saved.
    QString reserveRefusal() const;
    // Path of the in-use disk when the rows were last built.
    QString currentPath() const { return m_currentPath; }

    // Under the disk mutex; the status-3 media folders come last.
    QList<RecordDisk> disks;
    // GUI thread only.
    QList<RecordDiskRow> rows;
    // Some channel was recording at the last disk check (written by the check).
    std::atomic<bool> recording{false};

signals:
    void UpdataFreesize();
    void checkStateToHeaderView(int state);

public slots:
    void SaveDiskChangeState();
    void onCheckStateChange(int state);
    void UpdataDiskFreesize();
    void updateDiskSizeRsp();

private:
    ktLocalRecDiskModel();

    QStringList m_headers;
    QString m_currentPath;
};
