/*
 * Holds the picture side of the occupancy engine: one map per group and a store of named pictures,
 * both kept as encoded bytes. loadPictures fills them from the configuration, decoding base64 or
 * drawing a JPEG, and needs the groups to be loaded before it. Client requests then read and
 * change the same state through mapGetReply, mapSetReply and imageReply. These check their input
 * before they store anything, so a refused request leaves maps and pictures as they were. mapState
 * and picturesState describe that state by size and MD5, with the bytes themselves only on demand.
 */
#include "occupancy.h"

#include "occupancyjson.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace OccupancyPictures {

// Bounds one DeleteImage request, and with it the number of statuses in the reply.
constexpr int kMaxPicturesDeleted = 64;
constexpr int kMaxMapPositions = 256;
// Applies to either sign and keeps qRound within the range of an int.
constexpr double kMaxMapPosition = 1000000;
constexpr int kMaxNameLength = 128;
// The drawn map of a group: a floor plan of the size a recorder's map pictures have.
const QSize kMapSize(800, 450);

// No picture gives an empty text instead of the MD5 of zero bytes, so the two cases stay distinct
// for the reader.
QString md5Hex(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QString()
                           : QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Maps a text to 0..359, the hue range of QColor::fromHsv: a hash of 725 gives 5. Equal names get
// equal colours within a run.
int hueOf(const QString &text)
{
    return int(qHash(text) % 360u);
}

// Turns the configuration's "channel", "x" and "y" into the member names clients use, so that
// mapGetReply can send the stored array as it is. Coordinates are rounded, 12.6 to 13, and a
// missing member becomes 0.
QJsonArray positionsOf(const QJsonArray &configured)
{
    QJsonArray positions;
    for (const QJsonValue &item : configured) {
        const QJsonObject position = item.toObject();
        positions.append(QJsonObject{{QStringLiteral("ChnId"), position.value(QLatin1String("channel")).toInt()},
                                     {QStringLiteral("XPos"), qRound(position.value(QLatin1String("x")).toDouble())},
                                     {QStringLiteral("YPos"), qRound(position.value(QLatin1String("y")).toDouble())}});
    }
    return positions;
}

} // namespace OccupancyPictures

void OccupancyEngine::loadPictures(const QJsonObject &config)
{
    for (const QJsonValue &item : config.value(QLatin1String("groups")).toArray()) {
        const QJsonObject entry = item.toObject();
        // A group without "map" keeps the defaults of its GroupMap and gets no drawn picture.
        if (!entry.contains(QLatin1String("map")))
            continue;
        // operator[] would add a group that is not there yet, and the drawing below takes the
        // group's name and id, so the groups must be loaded first.
        Group &group = m_groups[entry.value(QLatin1String("id")).toInt()];
        const QJsonObject map = entry.value(QLatin1String("map")).toObject();
        group.map.refWidth = map.value(QLatin1String("width")).toInt(1000);
        group.map.refHeight = map.value(QLatin1String("height")).toInt(1000);
        group.map.positions = OccupancyPictures::positionsOf(map.value(QLatin1String("positions")).toArray());
        // Three cases: "drawn", also used when the member is missing, makes a floor plan, "none"
        // leaves the picture unset, and any other text is decoded as base64. The drawn subtitle
        // counts from 1, so group id 0 reads "Group 1".
        const QString picture = map.value(QLatin1String("picture")).toString(QStringLiteral("drawn"));
        if (picture == QLatin1String("drawn"))
            group.map.picture = drawPicture(OccupancyPictures::kMapSize, group.name,
                                            QStringLiteral("Group %1").arg(group.id + 1), 210, true);
        else if (picture != QLatin1String("none"))
            group.map.picture = QByteArray::fromBase64(picture.toLatin1());
    }
    for (const QJsonValue &item : config.value(QLatin1String("pictures")).toArray()) {
        const QJsonObject entry = item.toObject();
        const QString name = entry.value(QLatin1String("name")).toString();
        // Given bytes win over drawing, and "width", "height" and "text" are then ignored. In both
        // cases a later entry with the same name replaces the earlier one.
        if (entry.contains(QLatin1String("data"))) {
            m_pictures.insert(name, QByteArray::fromBase64(entry.value(QLatin1String("data")).toString().toLatin1()));
            continue;
        }
        const QSize size(entry.value(QLatin1String("width")).toInt(640),
                         entry.value(QLatin1String("height")).toInt(360));
        // The hue comes from the name and not from the text, so pictures with the same text can
        // still differ in colour.
        m_pictures.insert(name, drawPicture(size, entry.value(QLatin1String("text")).toString(name), name,
                                            OccupancyPictures::hueOf(name), false));
    }
}

// Draws a placeholder picture and returns it as JPEG bytes. The floor plan serves as a group map,
// the coloured ellipse as a named picture; both get the title above the subtitle.
QByteArray OccupancyEngine::drawPicture(const QSize &size, const QString &title, const QString &subtitle, int hue,
                                        bool floorPlan)
{
    // A new QImage has uninitialised pixels, so both branches below must fill it before they draw.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font = painter.font();
    if (floorPlan) {
        // Rooms along two corridors, so that markers placed on it read as cameras in a building.
        image.fill(QColor(236, 240, 244));
        painter.setPen(QPen(QColor(200, 208, 216), 1));
        for (int x = 0; x < size.width(); x += 25)
            painter.drawLine(x, 0, x, size.height());
        for (int y = 0; y < size.height(); y += 25)
            painter.drawLine(0, y, size.width(), y);
        painter.setPen(QPen(QColor::fromHsv(hue, 120, 90), 4));
        const int w = size.width();
        const int h = size.height();
        painter.drawRect(20, 20, w - 40, h - 40);
        painter.drawLine(20, h / 2, w - 20, h / 2);
        // Three inner walls per half, broken 30 pixels before and after the middle line. At
        // 800x450 they stand at x = 210, 400 and 590, running from y = 20 to 195 and from 255 to
        // 430.
        for (int i = 1; i < 4; ++i) {
            painter.drawLine(20 + i * (w - 40) / 4, 20, 20 + i * (w - 40) / 4, h / 2 - 30);
            painter.drawLine(20 + i * (w - 40) / 4, h / 2 + 30, 20 + i * (w - 40) / 4, h - 20);
        }
    } else {
        image.fill(QColor::fromHsv(hue, 150, 170));
        // The opposite hue makes the ellipse stand out; the modulo keeps it below 360, so 300
        // becomes 120.
        painter.setPen(QPen(QColor::fromHsv((hue + 180) % 360, 90, 230), 6));
        painter.drawEllipse(image.rect().adjusted(size.width() / 8, size.height() / 8, -size.width() / 8,
                                                  -size.height() / 8));
    }
    painter.setPen(floorPlan ? QColor(40, 50, 60) : QColor(Qt::white));
    // Text grows with the picture, 45 pixels at a height of 360, with a lower bound that keeps the
    // size positive and readable on tiny pictures.
    font.setPixelSize(qMax(10, size.height() / 8));
    font.setBold(true);
    painter.setFont(font);
    // Cutting a sixth off the bottom moves the centre up, and the subtitle's rectangle starts a
    // third down. At a height of 360 the title is centred at 150 and the subtitle at 240.
    painter.drawText(image.rect().adjusted(0, 0, 0, -size.height() / 6), Qt::AlignCenter | Qt::TextWordWrap, title);
    font.setPixelSize(qMax(8, size.height() / 16));
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(0, size.height() / 3, 0, 0), Qt::AlignCenter, subtitle);
    // Painting has to be finished before the image is encoded.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

// Decodes base64 from a client into at most limit bytes. bytes is written only on success, so a
// caller may pass in a value it wants to keep otherwise. On failure tooLarge tells an oversized
// picture from a value that is no text, is malformed or decodes to nothing.
bool OccupancyEngine::decodePicture(const QJsonValue &value, int limit, QByteArray &bytes, bool &tooLarge)
{
    tooLarge = false;
    if (!value.isString())
        return false;
    const QByteArray text = value.toString().toLatin1();
    // Four characters carry three bytes: a longer text is too large before it is decoded.
    if (qint64(text.size()) > (qint64(limit) + 2) / 3 * 4) {
        tooLarge = true;
        return false;
    }
    // The abort option refuses a text with characters outside the alphabet, which plain fromBase64
    // would skip.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    // Still needed after the length check: with a limit of 10, the 16 characters let through there
    // can decode to 12 bytes.
    if (decoded.decoded.size() > limit) {
        tooLarge = true;
        return false;
    }
    bytes = decoded.decoded;
    return true;
}

// Accepts names that work as a single path component: not empty, no separators, no "." or "..",
// and no control characters. The length is counted in UTF-16 units, so a character outside the
// basic plane counts as two.
bool OccupancyEngine::pictureNameSound(const QString &name)
{
    if (name.isEmpty() || name.size() > OccupancyPictures::kMaxNameLength || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QJsonObject OccupancyEngine::mapState(const GroupMap &map, bool withPicture) const
{
    QJsonObject state{{QStringLiteral("RefWidth"), map.refWidth},
                      {QStringLiteral("RefHeight"), map.refHeight},
                      {QStringLiteral("CamPos"), map.positions},
                      {QStringLiteral("MapImageBytes"), map.picture.size()},
                      {QStringLiteral("MapImageMd5"), OccupancyPictures::md5Hex(map.picture)},
                      {QStringLiteral("MapSets"), map.sets}};
    // The base64 text is a third longer than the bytes, so it is added only when asked for.
    if (withPicture)
        state.insert(QStringLiteral("MapImage"), QString::fromLatin1(map.picture.toBase64()));
    return state;
}

QJsonArray OccupancyEngine::picturesState(bool withPictures) const
{
    QJsonArray pictures;
    for (auto it = m_pictures.constBegin(); it != m_pictures.constEnd(); ++it) {
        QJsonObject picture{{QStringLiteral("name"), it.key()},
                            {QStringLiteral("bytes"), it.value().size()},
                            {QStringLiteral("md5"), OccupancyPictures::md5Hex(it.value())}};
        if (withPictures)
            picture.insert(QStringLiteral("image_data"), QString::fromLatin1(it.value().toBase64()));
        pictures.append(picture);
    }
    return pictures;
}

QJsonObject OccupancyEngine::mapGetReply(const QJsonObject &data) const
{
    qint64 id = -1;
    // The range check comes first, so the conversion to int cannot change the id. contains then
    // tells an unknown group from one whose map is still empty.
    if (!OccupancyJson::whole(data.value(QLatin1String("GroupId")), 0, 255, id) || !m_groups.contains(int(id)))
        return OccupancyJson::failed(QStringLiteral("unknown GroupId"));
    // In a const method operator[] returns a copy of the group; binding its map to a reference
    // keeps that copy alive until the reply is built.
    const GroupMap &map = m_groups[int(id)].map;
    return OccupancyJson::success(QJsonObject{{QStringLiteral("GroupId"), int(id)},
                                              {QStringLiteral("RefWidth"), map.refWidth},
                                              {QStringLiteral("RefHeight"), map.refHeight},
                                              {QStringLiteral("MapImage"), QString::fromLatin1(map.picture.toBase64())},
                                              {QStringLiteral("CamPos"), map.positions}});
}

// Changes the map of a group as a whole or not at all: each member is read into a local, and the
// group is written only after the last check. A member missing from the request keeps its current
// value.
QJsonObject OccupancyEngine::mapSetReply(const QJsonObject &data)
{
    qint64 id = -1;
    // The contains check also prevents operator[] below from adding a group for an unknown id.
    if (!OccupancyJson::whole(data.value(QLatin1String("GroupId")), 0, 255, id) || !m_groups.contains(int(id)))
        return OccupancyJson::failed(QStringLiteral("unknown GroupId"));
    Group &group = m_groups[int(id)];
    qint64 width = 0;
    qint64 height = 0;
    if (!OccupancyJson::wholeOr(data, "RefWidth", group.map.refWidth, 0, 65535, width)
        || !OccupancyJson::wholeOr(data, "RefHeight", group.map.refHeight, 0, 65535, height))
        return OccupancyJson::failed(QStringLiteral("RefWidth and RefHeight are 0..65535"));
    QJsonArray positions = group.map.positions;
    const QJsonValue camPos = data.value(QLatin1String("CamPos"));
    // A missing "CamPos" keeps the positions, while an empty list removes them all.
    if (!camPos.isUndefined()) {
        if (!camPos.isArray() || camPos.toArray().size() > OccupancyPictures::kMaxMapPositions)
            return OccupancyJson::failed(QStringLiteral("CamPos is a list of at most %1 positions")
                                             .arg(OccupancyPictures::kMaxMapPositions));
        positions = QJsonArray();
        QSet<int> placed;
        for (const QJsonValue &item : camPos.toArray()) {
            const QJsonObject position = item.toObject();
            qint64 channel = -1;
            const QJsonValue x = position.value(QLatin1String("XPos"));
            const QJsonValue y = position.value(QLatin1String("YPos"));
            // For a group with channels 0 and 2, the list 0, 2 is accepted, whereas 0, 0 fails at
            // its second item and refuses the whole request.
            if (!OccupancyJson::whole(position.value(QLatin1String("ChnId")), 0, 255, channel)
                || !group.channels.contains(int(channel)) || placed.contains(int(channel)))
                return OccupancyJson::failed(QStringLiteral("CamPos names channels of the group, each once"));
            // Fractions and negative values are allowed, and the limit is checked before rounding:
            // 12.5 is stored as 13. The finite check comes before the comparisons because NaN
            // would pass them.
            if (!x.isDouble() || !y.isDouble() || !std::isfinite(x.toDouble()) || !std::isfinite(y.toDouble())
                || std::abs(x.toDouble()) > OccupancyPictures::kMaxMapPosition
                || std::abs(y.toDouble()) > OccupancyPictures::kMaxMapPosition)
                return OccupancyJson::failed(QStringLiteral("XPos and YPos are numbers within ±%1")
                                                 .arg(OccupancyPictures::kMaxMapPosition));
            placed.insert(int(channel));
            positions.append(QJsonObject{{QStringLiteral("ChnId"), int(channel)},
                                         {QStringLiteral("XPos"), qRound(x.toDouble())},
                                         {QStringLiteral("YPos"), qRound(y.toDouble())}});
        }
    }
    // Starts from the current picture, which stays when "MapImage" is missing. An empty text is
    // refused by decodePicture, so it does not clear the picture.
    QByteArray picture = group.map.picture;
    if (data.contains(QLatin1String("MapImage"))) {
        bool tooLarge = false;
        if (!decodePicture(data.value(QLatin1String("MapImage")), kMaxMapBytes, picture, tooLarge))
            return OccupancyJson::failed(tooLarge ? QStringLiteral("MapImage is larger than %1 bytes").arg(kMaxMapBytes)
                                                  : QStringLiteral("MapImage is no base64 of a picture"));
    }
    // No check follows from here on, so the new values take effect together and sets counts
    // accepted requests only.
    group.map.refWidth = int(width);
    group.map.refHeight = int(height);
    group.map.positions = positions;
    group.map.picture = picture;
    ++group.map.sets;
    return OccupancyJson::success(QJsonObject());
}

// Serves the named pictures, choosing the action by "operate". A missing or non-text "operate"
// matches none of them and ends in the last refusal.
QJsonObject OccupancyEngine::imageReply(const QJsonObject &data)
{
    const QString operate = data.value(QLatin1String("operate")).toString();
    if (operate == QLatin1String("GetImageList")) {
        QJsonArray names;
        for (auto it = m_pictures.constBegin(); it != m_pictures.constEnd(); ++it)
            names.append(it.key());
        return OccupancyJson::success(QJsonObject{{QStringLiteral("image_list"), names}});
    }
    if (operate == QLatin1String("GetImageData")) {
        const QString name = data.value(QLatin1String("image_name")).toString();
        const auto found = m_pictures.constFind(name);
        if (found == m_pictures.constEnd())
            return OccupancyJson::failed(QStringLiteral("Image not exist!"));
        return OccupancyJson::success(
            QJsonObject{{QStringLiteral("image_name"), name},
                        {QStringLiteral("image_data"), QString::fromLatin1(found->toBase64())}});
    }
    if (operate == QLatin1String("AddImage")) {
        const QJsonValue nameValue = data.value(QLatin1String("image_name"));
        const QString name = nameValue.toString();
        if (!nameValue.isString() || !pictureNameSound(name))
            return OccupancyJson::failed(QStringLiteral("Image name error!"));
        // The count limit holds for new names only, so a picture already stored can be replaced
        // even when the store is full.
        if (!m_pictures.contains(name) && m_pictures.size() >= kMaxPictures)
            return OccupancyJson::failed(QStringLiteral("Image count limit!"));
        QByteArray bytes;
        bool tooLarge = false;
        if (!decodePicture(data.value(QLatin1String("image_data")), kMaxPictureBytes, bytes, tooLarge))
            return OccupancyJson::failed(tooLarge ? QStringLiteral("Image too large!")
                                                  : QStringLiteral("Image data error!"));
        m_pictures.insert(name, bytes);
        // Unlike OccupancyJson::success, this reply carries no "data" member.
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}};
    }
    if (operate == QLatin1String("DeleteImage")) {
        const QJsonValue list = data.value(QLatin1String("image_list"));
        if (!list.isArray() || list.toArray().size() > OccupancyPictures::kMaxPicturesDeleted)
            return OccupancyJson::failed(QStringLiteral("image_list is a list of at most %1 names")
                                             .arg(OccupancyPictures::kMaxPicturesDeleted));
        // Statuses are keyed by name, and the request succeeds even if none of the names existed.
        // For a name listed twice, the status of the second pass replaces that of the first.
        QJsonObject statuses;
        for (const QJsonValue &item : list.toArray()) {
            const QString name = item.toString();
            statuses.insert(name, m_pictures.remove(name) > 0 ? QStringLiteral("Delete success!")
                                                             : QStringLiteral("File not exist!"));
        }
        return OccupancyJson::success(statuses);
    }
    return OccupancyJson::failed(QStringLiteral("Unknown operate!"));
}
