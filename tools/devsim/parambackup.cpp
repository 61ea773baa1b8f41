/*
 * Packs a store's current pages into one compressed block behind a short header, and reads such a
 * block back. Both directions use the same stream version and field order, so a change to one
 * needs the same change in the other. restore() fills a separate set of pages and hands it to the
 * store only after the whole payload has been read.
 */
#include "parambackup.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

const QByteArray kBackupMagic = QByteArrayLiteral("ZPB1");
const int kBackupHeader = 8;
// What a restored payload may unpack to: well above any device's pages.
const int kBackupMaxUnpacked = 64 * 1024 * 1024;

} // namespace

QByteArray ParamBackup::payloadOf(const ParamStore &store)
{
    const QHash<int, ParamStore::Page> &pages = store.currentPages();
    QList<int> ids = pages.keys();
    // QHash has no fixed order; sorting gives the same pages the same layout each time.
    std::sort(ids.begin(), ids.end());
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(ids.size());
    for (int id : ids) {
        const ParamStore::Page &page = pages.value(id);
        out << qint32(id) << page.deviceRecord << page.channelRecords;
    }
    const QByteArray packed = qCompress(data, 9);
    QByteArray payload = kBackupMagic;
    // Adds the four length bytes as zeros, which the next line overwrites.
    payload.append(kBackupHeader - kBackupMagic.size(), '\0');
    qToLittleEndian(quint32(packed.size()), payload.data() + kBackupMagic.size());
    return payload + packed;
}

bool ParamBackup::restore(ParamStore &store, const QByteArray &payload)
{
    if (payload.size() < kBackupHeader || !payload.startsWith(kBackupMagic))
        return false;
    const quint32 length = qFromLittleEndian<quint32>(payload.constData() + kBackupMagic.size());
    // At least 4, because the unpacked size is read from the first four bytes below.
    if (length < 4 || quint64(length) > quint64(payload.size() - kBackupHeader))
        return false;
    const QByteArray packed = payload.mid(kBackupHeader, int(length));
    // qCompress leads with the unpacked size (big-endian): refuse a huge one
    // before unpacking.
    if (qFromBigEndian<quint32>(packed.constData()) > quint32(kBackupMaxUnpacked))
        return false;
    const QByteArray data = qUncompress(packed);
    // Even a store without pages unpacks to its four count bytes, so empty means failure.
    if (data.isEmpty())
        return false;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 count = 0;
    in >> count;
    QHash<int, ParamStore::Page> pages;
    // The status test ends the loop at the first short read, however large the count claims to be.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        ParamStore::Page page;
        in >> id >> page.deviceRecord >> page.channelRecords;
        pages.insert(int(id), page);
    }
    // Bytes left over inside the unpacked data are refused, unlike padding after the block.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    store.replaceCurrentPages(pages);
    return true;
}
