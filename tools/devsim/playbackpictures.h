#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class QDate;
class QJsonValue;
class SimDevice;

// One snapshot picture a recorder keeps: its channel (from 1), its time on
// the device's clock and its record-type bit. A broken one is listed but
// cannot be fetched.
struct SimPicture
{
    QDateTime time;
    int channel = 1;
    quint32 type = 1;
    bool broken = false;
};

// The device's picture catalogue from the configuration's "pictures" blocks
// (docs/devsim "Pictures"), and its HTTP side: "/API/Playback/Picture/Get" (a
// search, or one picture by its "pic_info") and "/API/Playback/SearchMonth/Get"
// with "search_type" "Picture".
namespace PictureCatalogue {

bool parse(const QJsonValue &blocks, int channelCount, const QDate &today, QList<SimPicture> &pictures,
           QString &error);

// The text that names a picture to the device.
QString picInfo(const SimPicture &picture);

// false for a path or search type that is not the catalogue's.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

} // namespace PictureCatalogue
