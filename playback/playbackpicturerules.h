#pragma once

// The rules of the picture search of the remote playback page as plain
// values, so they read and test without a window: the pager's counts, the
// request bodies of both roads, the month marks and the names of downloaded
// pictures.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace PlaybackPictures {

constexpr int kPageSize = 30;
// The record-type bits the picture search understands.
constexpr int kTypeBits[] = {1, 4, 8, 0x10000, 0x40000};

// Pages of a result of that many pictures: at least one.
int pageCount(int pictures);
// The pager's count text: "/1" for no pictures, else "/" and the page count.
QString pageCountText(int pictures);
// How many pictures of a list of listed ones page (from 0) holds: at most
// kPageSize, 0 past the end.
int pictureCountOfPage(int page, int listed);

// "record_type" of the HTTP search: bit 1 always, plus each understood bit of
// the option panel's mask.
int searchRecordType(int mask);
// The HTTP search body for one day, times "hh:mm:ss", channel texts as the
// device names them.
QJsonObject httpSearchBody(const QDate &day, const QString &start, const QString &end, const QStringList &channels,
                           int mask);
// The HTTP body asking for one picture of the list.
QJsonObject httpPictureBody(const QString &picInfo);
// The "pic_info" texts of a list reply's "data", in reply order.
QStringList picInfosOf(const QJsonObject &data);
// The month request body ("Mainstream"/"Substream" by mainStream).
QJsonObject httpMonthBody(const QDate &shownMonth, bool mainStream, const QStringList &channels);
// Days (from 1) of the shown month that a month reply's "is_has_rec" marks:
// positions holding 1; positions past the month's last day are ignored.
QList<int> markedDays(const QJsonArray &isHasRec, const QDate &month);

// The page request of the device road, as the object written to the face
// parameter session.
QJsonObject sdkPageRequest(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits,
                           int page);

// The time of a device-road picture from "Time" (year - 2000, month, day,
// hour, minute, second; missing elements count as 0).
QDateTime sdkPictureTime(const QJsonArray &time);
// The time as a tile shows it and names its files.
QString tileTimeText(const QDateTime &time);

// The file name of a downloaded picture: the device's time text with "/",
// ":" and " " as "_" (or the time as "yyyy_MM_dd_hh_mm_ss" when the text is
// empty), "_", the milliseconds and the extension. Nothing the device sends
// can leave the folder or name another file.
QString downloadFileName(const QString &timeText, const QDateTime &time, qint64 msecs, const QString &extension);

} // namespace PlaybackPictures
