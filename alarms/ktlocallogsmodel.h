#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class KTLogBaseClass;

// The log page's result table: holds the whole result and shows one page of
// it. The first column numbers the rows of the page from 1.
class KTLocalLogsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTLocalLogsModel(QObject *parent = nullptr);
    ~KTLocalLogsModel() override;

    // Column layout: local searches by main type (0 alarm, 1 operation,
    // 2 system), device searches with the device name. The new headers show
    // with the next reset.
    void setMode(int mainType, bool local);
    int mainType() const { return m_mainType; }
    bool isLocal() const { return m_local; }

    // Takes the records as the whole result; the previous ones are deleted.
    void setRows(const QList<KTLogBaseClass *> &rows);
    // Shows page (from 1) of the result.
    void showPage(int page);
    // The record at index of the whole result, null outside it.
    KTLogBaseClass *rowAt(int index) const;
    int total() const { return m_allRows.size(); }
    int rowsPerPage() const { return m_rowsPerPage; }

    // Pages of a result of total rows (at least 1).
    static int pageCountFor(int total, int rowsPerPage);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class Field { Number, Group, Device, Channel, Type, Time, Content };
    void applyLayout();

    QList<KTLogBaseClass *> m_allRows;
    QList<KTLogBaseClass *> m_pageRows;
    QStringList m_headers;
    QList<Field> m_fields;
    int m_rowsPerPage = 30;
    int m_mainType = 0;
    bool m_local = true;
};
