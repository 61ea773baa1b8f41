/*
 * Packs snapshot ids and takes them apart, and turns picture codes into JPEGs and features and
 * back. The shifts in snapshotId must stay in step with those in the three functions that read an
 * id. A picture asked for is looked up in a process-wide cache first, and only a miss draws it and
 * raises the count. Reading back a picture or feature that does not hold up ends in a default
 * FacePictureCode, so callers learn of the failure from its kind.
 */
#include "aistorecodes.h"

#include <QCache>
#include <QImage>

#include <atomic>

namespace aistore {

namespace {

constexpr int kFeatureBytes = 32;
constexpr quint8 kFeatureMark = 0x5a;
std::atomic<qint64> g_picturesDrawn{0};

} // namespace

// From the top: day, device, channel, index. Each part is masked to its width, so an oversized one
// wraps instead of spilling into its neighbour. Below the day bits, device 1, channel 2 and index
// 0x800 give 0x102800.
qint64 snapshotId(const QDate &day, int device, int channel, int index)
{
    const qint64 dayMask = (qint64(1) << kDayBits) - 1;
    const qint64 indexMask = (qint64(1) << kIndexBits) - 1;
    return ((day.toJulianDay() & dayMask) << (kIndexBits + 14)) | (qint64(device & 0x3f) << (kIndexBits + 8))
        | (qint64(channel & 0xff) << kIndexBits) | (qint64(index) & indexMask);
}

int deviceOfId(qint64 id)
{
    return int((id >> (kIndexBits + 8)) & 0x3f);
}

int channelOfId(qint64 id)
{
    return int((id >> kIndexBits) & 0xff);
}

QDate dayOfId(qint64 id)
{
    const qint64 span = qint64(1) << kDayBits;
    const qint64 today = QDate::currentDate().toJulianDay();
    const qint64 bits = (id >> (kIndexBits + 14)) & (span - 1);
    // Today's high bits joined with the id's ten can land too far away, and the two branches pull
    // the day back by one span. With today at 10 within its span and bits of 1020, the first guess
    // is 1010 days ahead; taking off 1024 gives 14 days ago.
    qint64 day = (today & ~(span - 1)) | bits;
    if (day > today + span / 2)
        day -= span;
    else if (day < today - span / 2)
        day += span;
    return QDate::fromJulianDay(day);
}

quint64 mixSeed(quint64 value)
{
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// Accepts an id as a number or as decimal text; text that does not parse whole, and every other
// JSON type, gives the fallback.
qint64 jsonId(const QJsonValue &value, qint64 fallback)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().toLongLong(&ok);
        return ok ? id : fallback;
    }
    return fallback;
}

namespace {

// The kind starts at bit 40, above the 36 bits of an id, so two kinds with the same id get
// separate entries.
qint64 cacheKey(const FacePictureCode &code)
{
    return (qint64(code.kind) << 40) | code.id;
}

// Pages of snapshots are asked for again and again (paging back, the same
// page on both routes): drawn once, kept a while. Only the event loop's
// thread reads and fills the cache.
QCache<qint64, QString> &drawnPictures()
{
    static QCache<qint64, QString> drawn(16 * 1024 * 1024);
    return drawn;
}

QString drawBase64(const FacePictureCode &code)
{
    return QString::fromLatin1(FacePicture::jpeg(code).toBase64());
}

void keep(const FacePictureCode &code, const QString &picture)
{
    ++g_picturesDrawn;
    // The cost is in bytes, two per QChar, against the 16 MiB limit. The cache owns the new string
    // and deletes it at once if it costs more than the limit, so base64Picture returns its own
    // string after a miss.
    drawnPictures().insert(cacheKey(code), new QString(picture), picture.size() * 2);
}

} // namespace

QString base64Picture(const FacePictureCode &code)
{
    if (const QString *held = drawnPictures().object(cacheKey(code)))
        return *held;
    const QString picture = drawBase64(code);
    keep(code, picture);
    return picture;
}

qint64 picturesDrawn()
{
    return g_picturesDrawn.load();
}

FacePictureCode codeOfPicture(const QString &base64)
{
    const QImage image = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
    FacePictureCode code;
    if (image.isNull())
        return code;
    // The middle of every cell of the strip: white for 1, black for 0.
    FacePicture::Bits bits{};
    for (int i = 0; i < FacePicture::kBits; ++i) {
        const QPointF middle
            = FacePicture::cellRect(image.size(), i / FacePicture::kColumns, i % FacePicture::kColumns).center();
        const QPoint pixel(qBound(0, int(middle.x()), image.width() - 1), qBound(0, int(middle.y()), image.height() - 1));
        bits[std::size_t(i)] = qGray(image.pixel(pixel)) > 127;
    }
    if (!FacePicture::decode(bits, &code))
        return FacePictureCode();
    return code;
}

QString featureOf(const FacePictureCode &code)
{
    // A mark, the kind, the id (40 bits) and a check, then bytes of the id's
    // seed, so that features of different records differ throughout.
    QByteArray feature(kFeatureBytes, '\0');
    feature[0] = char(kFeatureMark);
    feature[1] = char(code.kind & 0xff);
    for (int b = 0; b < 5; ++b)
        feature[2 + b] = char((quint64(code.id) >> (8 * (4 - b))) & 0xff);
    quint8 check = 0xa5;
    for (int b = 0; b < 7; ++b)
        check ^= quint8(feature[b]);
    feature[7] = char(check);
    for (int b = 8; b < kFeatureBytes; ++b)
        feature[b] = char(mixSeed((quint64(code.id) << 4 | quint64(code.kind)) * 131 + quint64(b)) & 0xff);
    return QString::fromLatin1(feature.toBase64());
}

FacePictureCode codeOfFeature(const QString &base64)
{
    const QByteArray feature = QByteArray::fromBase64(base64.toLatin1());
    if (feature.size() != kFeatureBytes || quint8(feature[0]) != kFeatureMark)
        return FacePictureCode();
    quint8 check = 0xa5;
    for (int b = 0; b < 7; ++b)
        check ^= quint8(feature[b]);
    if (check != quint8(feature[7]))
        return FacePictureCode();
    FacePictureCode code;
    code.kind = quint8(feature[1]);
    for (int b = 0; b < 5; ++b)
        code.id = (code.id << 8) | quint8(feature[2 + b]);
    // Building the feature anew and comparing the text also covers the 24 seed bytes, which the
    // check byte leaves out.
    return featureOf(code) == base64 ? code : FacePictureCode();
}

int ageBand(int age)
{
    const int upperBounds[] = {17, 25, 30, 35, 40, 50};
    int band = 0;
    // The limit on band is tested before the array is read: 18 passes 17 and stops in band 1,
    // while 51 passes all six bounds and ends at 6.
    while (band < 6 && age > upperBounds[band])
        ++band;
    return band;
}

QJsonObject succeeded(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("data"), data}};
}

QJsonObject commandError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

QMap<QString, QString> refusedAmong(const QJsonObject &refused, const QStringList &offered)
{
    QMap<QString, QString> reasons;
    for (auto it = refused.constBegin(); it != refused.constEnd(); ++it) {
        if (offered.contains(it.key()))
            reasons.insert(it.key(), it.value().toString());
    }
    return reasons;
}

} // namespace aistore
