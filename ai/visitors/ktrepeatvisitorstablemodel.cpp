/*
 * Turns the JSON sighting records of a visitor into table rows, and draws and serves the play
 * button in the last column. setSightings rebuilds the rows under a model reset, and data and
 * rowAt then read them by row number. The delegate keeps no state per cell: editorEvent stores the
 * last mouse position and button state, and paint compares that position with the button of
 * whichever cell it draws. A left release over the button emits playVideo with the row number.
 */
#include "ai/visitors/ktrepeatvisitorstablemodel.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/buttons/sspushbutton.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

// The value passes through a variant, so a number and a numeric string both work; a missing key
// gives 0, shown as 1970-01-01 00:00:00. The count is held as unsigned 32 bits, and UTC keeps the
// PC's time zone out of the shown time.
QDateTime repeatTableTime(const QJsonValue &value)
{
    const quint32 seconds = static_cast<quint32>(value.toVariant().toLongLong());
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString repeatTableText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

KTRepeatVisitorsTableModel::KTRepeatVisitorsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    for (int id : {157, 808, 267, 77, 1354})
        m_headers.append(LanguageTable::text(id));
}

KTRepeatVisitorsTableModel::~KTRepeatVisitorsTableModel()
{
    qDeleteAll(m_rows);
}

QModelIndex KTRepeatVisitorsTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks both numbers against rowCount and columnCount, so at(row) stays in range.
    // The index carries the row's pointer, which is why setSightings and clear delete rows only
    // inside a model reset.
    if (!hasIndex(row, column, parent) || parent.isValid())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

int KTRepeatVisitorsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTRepeatVisitorsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant KTRepeatVisitorsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const KTRepeatVisitorsTableRow *row = rowAt(index.row());
    if (!row)
        return QVariant();
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return row->channelName;
    case 2:
        return repeatTableText(row->startTime);
    case 3:
        return repeatTableText(row->endTime);
    // The play column lands here: it has no text, and the delegate paints its button.
    default:
        return QVariant();
    }
}

QVariant KTRepeatVisitorsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

const KTRepeatVisitorsTableRow *KTRepeatVisitorsTableModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

void KTRepeatVisitorsTableModel::setSightings(const QList<QJsonObject> &list, DeviceIteminfo *device)
{
    const QList<QJsonObject> given = list; // list may be our own m_sightings
    beginResetModel();
    qDeleteAll(m_rows);
    m_rows.clear();
    if (given != m_sightings)
        m_sightings = given;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (const QJsonObject &sighting : given) {
        auto *row = new KTRepeatVisitorsTableRow;
        row->startTime = repeatTableTime(sighting.value(QLatin1String("StartTime")));
        row->endTime = repeatTableTime(sighting.value(QLatin1String("EndTime")));
        row->uuid = sighting.value(QLatin1String("UUId")).toVariant();
        // Without a device or a channel tree, or with no channel found for the record's Chn, the
        // name stays empty and the row is still added.
        if (device && tree) {
            QList<ktChannelData *> channels;
            tree->findChannelsOfDevice(device->ID, channels, sighting.value(QLatin1String("Chn")).toInt());
            if (!channels.isEmpty())
                row->channelName = getChannelDefaultName(channels.first());
        }
        m_rows.append(row);
    }
    endResetModel();
}

void KTRepeatVisitorsTableModel::clear()
{
    beginResetModel();
    qDeleteAll(m_rows);
    m_rows.clear();
    endResetModel();
}

// The button is never shown here; it only serves as the widget passed to the style in paint. It
// has no parent, so the destructor deletes it.
KTRepeatVisitorsTableDelegate::KTRepeatVisitorsTableDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_button(new SSPushButton)
{
    m_button->setStateImage(skinImagePath(QStringLiteral("faceID/attendanceplay")), 3, 48, 6, 0);
}

KTRepeatVisitorsTableDelegate::~KTRepeatVisitorsTableDelegate()
{
    delete m_button;
}

// Centres the button in the cell with integer division: a cell at 0,0 of 100 by 40 gives x = 75 /
// 2 = 37 and y = 15 / 2 = 7.
QRect KTRepeatVisitorsTableDelegate::eventButtonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - ButtonWidth) / 2, cell.top() + (cell.height() - ButtonHeight) / 2,
                 ButtonWidth, ButtonHeight);
}

// Lays out room for two buttons and a gap, then shifts right by three gaps. For width 100 that is
// (100 - 55) / 2 + 15 = 22 + 15 = 37, the same x as in eventButtonRect, so a change to one of the
// two needs the matching change in the other.
QRect KTRepeatVisitorsTableDelegate::paintButtonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 2 * ButtonWidth - Spacing) / 2 + 3 * Spacing,
                 cell.top() + (cell.height() - ButtonHeight) / 2, ButtonWidth, ButtonHeight);
}

void KTRepeatVisitorsTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // Clearing the focus flag keeps the base class from drawing a focus frame around the cell.
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    if (index.column() != KTRepeatVisitorsTableModel::PlayColumn)
        return;
    QStyleOptionButton button;
    button.rect = paintButtonRect(option.rect);
    button.state = QStyle::State_Enabled;
    if (button.rect.contains(m_mousePos)) {
        if (m_state == 0)
            button.state |= QStyle::State_MouseOver;
        else if (m_state == 1)
            button.state |= QStyle::State_Sunken;
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_button);
}

bool KTRepeatVisitorsTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model)
    if (!index.isValid() || index.column() != KTRepeatVisitorsTableModel::PlayColumn)
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    m_mousePos = mouse->pos();
    // Each mouse event in the column starts from no state, so a release, or a move off the button
    // within the cell, clears the hovered or pressed state.
    m_state = -1;
    m_result = true;
    const QRect rect = eventButtonRect(option.rect);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_result = false;
        if (mouse->button() == Qt::LeftButton && rect.contains(m_mousePos))
            m_state = 1;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && rect.contains(m_mousePos))
            emit playVideo(index.row());
        break;
    case QEvent::MouseMove:
        if (rect.contains(m_mousePos)) {
            m_state = 0;
            QToolTip::showText(QCursor::pos(), QStringLiteral("Play"), nullptr, QRect(), 5000);
        }
        break;
    default:
        break;
    }
    return m_result;
}
