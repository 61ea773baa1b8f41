#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>


// One clock-in record: a snapshot of a channel that matched an enrolled face.
class KTAttendanceRecordObj : public QObject
{
    Q_OBJECT
public:
    KTAttendanceRecordObj() = default;

    QString name;
    // The device's wall time (its seconds read as UTC), as local wall time.
    QDateTime start;
    QDateTime end;
    int checkState = 0;
    int channel = 0;
};

// The clock-in records of the attendance record page, with a check box per
// row (the rows the export writes) and the replay button's column.
class KTAttendanceDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { CheckColumn = 0, NumberColumn, NameColumn, StartColumn, EndColumn, ReplayColumn, ColumnCount };

    explicit KTAttendanceDataModel(QObject *parent = nullptr);
    ~KTAttendanceDataModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void clear();
    // Appends the records of known faces, in the order given; names maps a
    // face id to its person's name.
    void setRecords(const QList<QJsonObject> &records, const QMap<int, QString> &names);

    const QList<KTAttendanceRecordObj *> &rows() const { return m_rows; }
    // In the order they were checked.
    const QList<KTAttendanceRecordObj *> &checkedRows() const { return m_checkedRows; }
    KTAttendanceRecordObj *rowAt(int row) const;

    // A device's seconds as the wall time they stand for.
    static QDateTime wallTimeOfSeconds(qint64 seconds);

signals:
    void checkstatetoheadview(int state);

public slots:
    void oncheckstatechange(int state);

private:
    void deleteRows();

    QStringList m_headers;
    QList<KTAttendanceRecordObj *> m_rows;
    QList<KTAttendanceRecordObj *> m_checkedRows;
};
