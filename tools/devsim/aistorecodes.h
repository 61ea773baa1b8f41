#pragma once

#include "media/facepicture.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

// What the parts of the AI store share: the layout of snapshot ids, the
// seeds that make every generated value the same at every start, the
// pictures and features that name whose face they show, and the shape of the
// AI pages' answers.
namespace aistore {

// Snapshot ids (36 bits, the most a picture code carries): the day (Julian
// day, 10 bits), the device's place in the configuration (6 bits), the
// channel (8 bits) and the place in the day (12 bits): faces from 0, objects
// from kObjectIndexBase, pushed ones from kPushedIndexBase (the last 1024
// pushed of a channel and day). A dense store's day numbers its faces from 0
// and its objects right after them, below kPushedIndexBase.
constexpr int kDayBits = 10;
constexpr int kIndexBits = 12;
constexpr int kObjectIndexBase = 0x800;
constexpr int kPushedIndexBase = 0xc00;
constexpr int kPushedIndexCount = 0x400;
constexpr int kMaxFacesPerChannelDay = kObjectIndexBase;
constexpr int kMaxObjectsPerChannelDay = kPushedIndexBase - kObjectIndexBase;
constexpr int kMaxDenseSnapshotsPerChannelDay = kPushedIndexBase;

qint64 snapshotId(const QDate &day, int device, int channel, int index);
int deviceOfId(qint64 id);
int channelOfId(qint64 id);
// The day of a snapshot id: the day within 512 days of today whose Julian day
// ends in the id's bits.
QDate dayOfId(qint64 id);

quint64 mixSeed(quint64 value);
qint64 jsonId(const QJsonValue &value, qint64 fallback = -1);

// A picture devsim draws, as base64, drawn when first asked for and kept a
// while; picturesDrawn() counts the drawings of the whole simulator.
QString base64Picture(const FacePictureCode &code);
qint64 picturesDrawn();

// The code a picture (base64 of a JPEG) carries; Unknown for a picture that
// devsim did not draw.
FacePictureCode codeOfPicture(const QString &base64);

// The 32-byte feature (base64) of a record: it names the record, so that a
// compare face made from it is known to be that record's face.
QString featureOf(const FacePictureCode &code);
FacePictureCode codeOfFeature(const QString &base64);

// The age band of an age, as the face search's "fAttrAge" counts them:
// 0 under 18, 1 18 to 25, 2 26 to 30, 3 31 to 35, 4 36 to 40, 5 41 to 50,
// 6 51 and over.
int ageBand(int age);

// The answer of an AI page's request that went through: "success" and the
// data.
QJsonObject succeeded(const QJsonObject &data = QJsonObject());
// The answer to a control command devsim does not carry out, with the reason.
QJsonObject commandError(const QString &reason);
// The reasons a configuration's "refused" (channel -> reason) gives for the
// channels among offered; channels not offered are passed over.
QMap<QString, QString> refusedAmong(const QJsonObject &refused, const QStringList &offered);

} // namespace aistore
