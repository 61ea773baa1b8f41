/*
 * Turns a set of port records into a read-only text table whose columns depend on the kind fixed
 * at construction. setPortMap copies the records and picks those to show; data checks the indexes
 * and lets cellText format the cell from the row's record. The order of the headers and the column
 * numbers in cellText must match.
 */
#include "switch/ktdevstatusmodel.h"

#include "core/languagetable.h"

ktDevStatusModel::ktDevStatusModel(int kind, QObject *parent)
    : QAbstractTableModel(parent)
    , m_Kind(kind)
{
    const QString portName = QStringLiteral("Port Name");
    switch (kind) {
    case PortStatusKind:
        m_Headers = QStringList{portName, QStringLiteral("Rate"), QStringLiteral("Duplex"),
                                QStringLiteral("Flow Control")};
        break;
    case StatisticsKind:
        m_Headers = QStringList{portName,
                                QStringLiteral("Send Bytes"),
                                QStringLiteral("Send Messages"),
                                QStringLiteral("Receive Bytes"),
                                QStringLiteral("Receive Messages"),
                                QStringLiteral("Send Rate"),
                                QStringLiteral("Receive Rate"),
                                LanguageTable::text(1982),
                                LanguageTable::text(1983)};
        break;
    case MessageStatisticsKind:
        m_Headers = QStringList{portName, QStringLiteral("Send Messages"), QStringLiteral("Receive Messages")};
        break;
    case PoeKind:
        m_Headers = QStringList{portName, QStringLiteral("Poe Switch"), QStringLiteral("Output Power")};
        break;
    // An unknown kind gets no headers, hence no columns, and data() then returns no text for it.
    default:
        break;
    }
}

ktDevStatusModel::~ktDevStatusModel() = default;

void ktDevStatusModel::setPortMap(const SwitchPortMap &ports)
{
    // The row count can change here, so the swap is wrapped in a model reset; a view drops its
    // selection with it.
    beginResetModel();
    m_Ports = ports;
    m_Rows.clear();
    for (const SwitchPortRecord &record : m_Ports) {
        // Of five ports with two in category "poe", kind 4 gets two rows and the other kinds five.
        if (m_Kind != PoeKind || record.category == QLatin1String("poe"))
            m_Rows.append(record);
    }
    endResetModel();
}

int ktDevStatusModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Rows.size();
}

int ktDevStatusModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Headers.size();
}

QVariant ktDevStatusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_Headers.size())
        return QVariant();
    return m_Headers.at(section);
}

QVariant ktDevStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // cellText() indexes by column without a check of its own, so the range is tested here.
    if (index.row() < 0 || index.row() >= m_Rows.size() || index.column() < 0 || index.column() >= m_Headers.size())
        return QVariant();
    return cellText(m_Rows.at(index.row()), index.column());
}

QString ktDevStatusModel::cellText(const SwitchPortRecord &record, int column) const
{
    if (column == 0)
        return record.portName;
    switch (m_Kind) {
    case PortStatusKind:
        // Comes before the column choice, so an offline port shows "--" in its three columns after
        // the name, whatever values the record still holds.
        if (record.linkState == QLatin1String("offline"))
            return QStringLiteral("--");
        if (column == 1)
            return switchSpeedText(record.speedCode, record.category);
        if (column == 2)
            return QStringLiteral("Self-negotiation");
        return switchEnableText(record.flowControl);
    case StatisticsKind: {
        const quint64 values[] = {record.sendBytes, record.sendMessages, record.receiveBytes,
                                  record.receiveMessages, record.sendRate, record.receiveRate,
                                  record.sendRatePeak, record.receiveRatePeak};
        // Column 0 was answered above, so column 1 is values[0]. Columns 1 to 4 are totals and 5
        // to 8 rates: column 5 reads values[4], sendRate, and takes the rate format.
        const quint64 value = values[column - 1];
        return column <= 4 ? switchCounterText(value) : switchRateText(value);
    }
    case MessageStatisticsKind:
        return switchCounterText(column == 1 ? record.sendMessages : record.receiveMessages);
    case PoeKind:
        return column == 1 ? switchEnableText(record.poeEnabled) : record.outputPower;
    default:
        return QString();
    }
}
