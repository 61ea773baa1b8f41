#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One tag a device keeps on a channel's recording, as its tag list names it.
struct PlaybackTagInfo
{
    QString tagName;
    QString channel;  // the device's channel text ("CH1", "IP_CH2"), its key in requests
    QString channelName; // the channel's name in the device tree; empty while unknown
    QString tagDate;  // "MM/dd/yyyy"
    QString tagTime;  // "hh:mm:ss"
    int labelId = 0;
    int recordId = 0;
    int channelNo = 0; // channel index from 0
    quint64 deviceId = 0;
    // Position in the reply's list: the key of rename and delete until the
    // next list replaces it.
    qint64 listIndex = 0;
};

namespace playbacktags {

// The tags of a tag list reply's "data", keyed by their position; numbers
// the device left out read as 0.
QList<PlaybackTagInfo> tagsFromReply(const QJsonObject &data, quint64 deviceId);

// The channel as the operator knows it: its name in the tree, else the
// device's channel text.
QString shownChannel(const PlaybackTagInfo &tag);

// The tag's moment in local time; invalid when its date or time do not read.
QDateTime tagMoment(const PlaybackTagInfo &tag);

// Seconds of the span boxes of the tag playback dialog, by item text.
struct SpanChoice
{
    const char *text;
    int seconds;
};
const QList<SpanChoice> &spanChoices();
// The choice both span boxes start at.
constexpr int DefaultSpanSeconds = 30;

} // namespace playbacktags

// The tag table of the playback page, shared with the tag playback dialog:
// number, name, channel, date, time and the play, edit and delete columns.
class tagInfoModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn, NameColumn, ChannelColumn, DateColumn, TimeColumn, PlayColumn, EditColumn,
                  DeleteColumn };

    explicit tagInfoModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setTags(const QList<PlaybackTagInfo> &tags);
    // Both act on the first tag with that key; false when none has it.
    bool removeTag(int listIndex);
    bool renameTag(int listIndex, const QString &name);
    bool hasRow(int row) const { return row >= 0 && row < m_tags.size(); }
    // A copy of the row's tag; an empty tag for a row the model does not hold.
    PlaybackTagInfo tagAt(int row) const;
    const QList<PlaybackTagInfo> &tags() const { return m_tags; }

private:
    QStringList m_titles;
    QList<PlaybackTagInfo> m_tags;
};
