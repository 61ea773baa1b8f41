#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

class DeviceIteminfo;
class SSPushButton;

// One sighting row of the table.
struct KTRepeatVisitorsTableRow
{
    QVariant uuid{-1};
    QString channelName;
    QDateTime startTime;
    QDateTime endTime;
};

// The sightings of the visitor last clicked, one row each: number, channel,
// start and end (device seconds shown as UTC) and a play button column. One
// model serves every repeat-visitor page.
class KTRepeatVisitorsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    static constexpr int PlayColumn = 4;

    explicit KTRepeatVisitorsTableModel(QObject *parent = nullptr);
    ~KTRepeatVisitorsTableModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // device supplies the channel names.
    void setSightings(const QList<QJsonObject> &list, DeviceIteminfo *device);
    // Drops the rows; the sighting records stay for the sighting grid.
    void clear();
    QList<QJsonObject> sightings() const { return m_sightings; }
    // Null beyond the rows.
    const KTRepeatVisitorsTableRow *rowAt(int row) const;

private:
    QStringList m_headers;
    QList<QJsonObject> m_sightings;
    QList<KTRepeatVisitorsTableRow *> m_rows;
};

// Draws the play button of the last column and reports its clicks: the press
// stays the view's (it selects the row), the release over the button plays.
class KTRepeatVisitorsTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 25;
    static constexpr int ButtonHeight = 25;
    static constexpr int Spacing = 5;

    explicit KTRepeatVisitorsTableDelegate(QObject *parent = nullptr);
    ~KTRepeatVisitorsTableDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // -1 none, 0 hovered, 1 pressed.
    int buttonState() const { return m_state; }
    static QRect eventButtonRect(const QRect &cell);
    static QRect paintButtonRect(const QRect &cell);

signals:
    void playVideo(int row);

private:
    QPoint m_mousePos;
    SSPushButton *m_button = nullptr;
    int m_state = -1;
    bool m_result = false;
};
