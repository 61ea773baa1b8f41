/*
 * Turns the alarm reports of switches into event records and port states, keeps both in maps keyed
 * by device, and shows one switch's events as a table with check boxes. A report enters through
 * AnalysisAlarmEvent, which extends the device's list, inserts the new records into the database
 * and refreshes the table if that switch is on show. The table works on m_rows, a copy made by
 * setCurrentDevice; ticks change only that copy, and clearSelectData writes the remaining rows
 * back. The stored events must be read before anything is appended to m_events, because the first
 * read replaces the whole map.
 */
#include "switch/kteventhandlingmodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "switch/ktswitchalarmeventtable.h"
#include "switch/switchlogging.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

ktEventHandlingModel::ktEventHandlingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The number of titles is the column count, and their order must match the cases in data():
    // box, row number, time, source, port, content.
    m_headers << tr(" ") << LanguageTable::text(157) << LanguageTable::text(2001) << LanguageTable::text(2002)
              << LanguageTable::text(2003) << LanguageTable::text(2004);
    DeviceForgetting::add(DeviceForgetting::SwitchEvents, this);
}

ktEventHandlingModel::~ktEventHandlingModel()
{
    DeviceForgetting::remove(this);
}

int ktEventHandlingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ktEventHandlingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ktEventHandlingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() >= m_rows.size())
        return QVariant();
    const SwitchEventRecord &event = m_rows.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(event.check) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1:
        // Counted from the row's position, not stored, so the numbers close up after a removal:
        // with row 2 of 3 gone, the old third row shows 2.
        return uint(index.row() + 1);
    case 2:
        return event.time;
    case 3:
        return event.source;
    case 4:
        return event.portInfo;
    case 5:
        return event.content;
    default:
        return QVariant();
    }
}

bool ktEventHandlingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid() || index.row() >= m_rows.size())
        return true;
    // Only the copy on show is ticked; m_events keeps its unchecked records, so the next
    // setCurrentDevice drops the ticks.
    m_rows[index.row()].check = value.toInt();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    int checked = 0;
    for (const SwitchEventRecord &row : qAsConst(m_rows)) {
        if (row.check == Qt::Checked)
            ++checked;
    }
    // With three rows, no tick sends 0, one or two send 1, and three send 2.
    emit checkstatetoheadview(checked == 0 ? 0 : (checked == m_rows.size() ? 2 : 1));
    return true;
}

QVariant ktEventHandlingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags ktEventHandlingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool ktEventHandlingModel::storesEvents() const
{
    return deviceLoginMode != 1 && DataBaseWrap::instance(QStringLiteral("Alarm"))->isRunning();
}

// The first call replaces m_events with the table's content; later calls return at once, so events
// that arrived meanwhile are not overwritten by a second read.
void ktEventHandlingModel::loadStoredEvents()
{
    if (m_loaded)
        return;
    m_events.clear();
    if (storesEvents())
        m_events = ktSwitchAlarmEventTable().readAlarmEvents();
    m_loaded = true;
}

void ktEventHandlingModel::saveEvents()
{
    // Unread events are all in the table already: writing the empty map would
    // drop them.
    if (!m_loaded || !storesEvents())
        return;
    ktSwitchAlarmEventTable().addAlarmEvent(m_events);
}

void ktEventHandlingModel::AnalysisAlarmEvent(DeviceIteminfo *device, const QJsonObject &report)
{
    if (device == nullptr)
        return;
    // Has to precede the append below: a first read after it would clear the new events from
    // memory.
    loadStoredEvents();
    qCDebug(lcSwitch) << "ktEventHandlingModel::AnalysisAlarmEvent"
                      << maskSecretsInJson(QJsonDocument(report).toJson(QJsonDocument::Compact));
    const QJsonObject data = report.value(QStringLiteral("data")).toObject();
    const bool first = data.value(QStringLiteral("first_flag")).toBool();
    // A first report describes the switch as it is now.
    if (first)
        m_portStates.remove(device);
    const QString source = QStringLiteral("Switch Device:%1").arg(device->Name);
    // Collected over the whole report, so that memory, database and notice are each served once
    // per report and not once per alarm.
    QList<SwitchEventRecord> added;
    for (const QJsonValue &entryValue : data.value(QStringLiteral("alarm_list")).toArray()) {
        const QJsonObject entry = entryValue.toObject();
        const QString time = entry.value(QStringLiteral("time")).toString();
        // A system alarm names no port and so changes no port state; a first report has nothing to
        // take from it.
        if (!first) {
            for (const QJsonValue &alarm : entry.value(QStringLiteral("system_alarm")).toArray()) {
                SwitchEventRecord event;
                event.time = time;
                event.source = source;
                event.content = alarm.toObject().value(QStringLiteral("poe_power")).toString();
                added.append(event);
            }
        }
        for (const QJsonValue &alarmValue : entry.value(QStringLiteral("port_alarm")).toArray()) {
            const QJsonObject alarm = alarmValue.toObject();
            const int port = alarm.value(QStringLiteral("port")).toInt();
            const QString category = alarm.value(QStringLiteral("port_category")).toString();
            SwitchEventRecord event;
            event.port = port;
            event.time = time;
            event.source = source;
            // Category "poe" with port 3 gives "Port:Eth3"; any other category gives "Port:Ge1",
            // whatever the port number.
            event.portInfo = category == QLatin1String("poe") ? QStringLiteral("Port:Eth%1").arg(port)
                                                               : QStringLiteral("Port:Ge1");
            const QJsonValue poe = alarm.value(QStringLiteral("poe_state"));
            if (!poe.isUndefined() && !poe.isNull()) {
                // Only the exact text "poe close" counts as power-off; every other value is taken
                // as power-on.
                event.content = poe.toString() == QLatin1String("poe close") ? QStringLiteral("Port POE power-off alarm")
                                                                             : QStringLiteral("Port POE power-on alarm");
                m_portStates[device][port] = SwitchPortState{port, QStringLiteral("alarm"), category, first};
            }
            // A link report outweighs a PoE report of the same port.
            const QJsonValue link = alarm.value(QStringLiteral("link_state"));
            // Runs after the PoE branch and overwrites its content and port state. Port 5 with
            // both "poe close" and "offline" yields one event, the disconnection alarm, and the
            // state "offline".
            if (!link.isUndefined() && !link.isNull()) {
                event.content = link.toString() == QLatin1String("offline")
                    ? QStringLiteral("Network port disconnection alarm")
                    : QStringLiteral("Network port connection event");
                m_portStates[device][port] = SwitchPortState{port, link.toString(), category, first};
            }
            if (!first)
                added.append(event);
        }
    }
    qCDebug(lcSwitch) << "switch report of device" << device->ID << (first ? "(first):" : ":")
                      << m_portStates.value(device).size() << "port states," << added.size() << "new events";
    // A first report ends here, since it never fills the list: no storage, no signal, no notice.
    if (added.isEmpty())
        return;
    m_events[device].append(added);
    // Stored at once: a client killed now still has the events at its next start.
    if (storesEvents())
        ktSwitchAlarmEventTable().insertEvents(device->ID, added);
    emit device->sendSwitchStatus(1);
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(1992), NoticeKind::Information);
    // Copies the list again so that the new rows appear; ticks set before the report are lost by
    // it.
    if (device == m_currentDevice)
        setCurrentDevice(device);
}

void ktEventHandlingModel::removeDeviceEvents(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    // The map is keyed by the device's address in memory, so the entry has to go before the device
    // itself does. The device must still be alive here, as its ID is read below.
    m_events.remove(device);
    if (storesEvents())
        ktSwitchAlarmEventTable().removeDeviceEvents(device->ID);
    // Empties the table and clears m_currentDevice, which would otherwise point to a deleted
    // device.
    if (device == m_currentDevice)
        setCurrentDevice(nullptr);
}

void ktEventHandlingModel::forgetDevice(DeviceIteminfo *device, int)
{
    removeDeviceEvents(device);
}

void ktEventHandlingModel::setCurrentDevice(DeviceIteminfo *device)
{
    loadStoredEvents();
    beginResetModel();
    m_currentDevice = device;
    // A null or unknown device yields an empty list, and value() adds no entry to the map.
    m_rows = m_events.value(device);
    endResetModel();
    emit checkstatetoheadview(0);
}

// Resets the whole model instead of reporting single cells. It does not emit checkstatetoheadview,
// so the header gets no echo of its own click.
void ktEventHandlingModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (SwitchEventRecord &row : m_rows)
        row.check = state;
    endResetModel();
}

void ktEventHandlingModel::clearSelectData()
{
    const int before = m_rows.size();
    beginResetModel();
    // Runs backwards because removeAt shifts the rows behind it. With rows 1 and 2 of 0..3
    // checked, removing 2 leaves 1 in place for the next step; a forward loop would skip the old
    // row 2.
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i).check == Qt::Checked)
            m_rows.removeAt(i);
    }
    endResetModel();
    emit checkstatetoheadview(0);
    // Without a removal there is nothing to write, and without a current switch that has a list
    // there is nowhere to write it.
    if (m_rows.size() == before || m_currentDevice == nullptr || !m_events.contains(m_currentDevice))
        return;
    // Replacing the whole list loses no newer event, because AnalysisAlarmEvent copies m_rows
    // afresh whenever it appends to the switch on show.
    m_events[m_currentDevice] = m_rows;
    if (storesEvents())
        ktSwitchAlarmEventTable().replaceDeviceEvents(m_currentDevice->ID, m_rows);
}
