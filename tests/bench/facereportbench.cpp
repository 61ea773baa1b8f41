#include "facereportbench.h"

#include "benchspread.h"

#include "sdk/maker/face_snapshot_report.h"
#include "support/facereportbuilder.h"

#include <openssl/evp.h>

#include <ctime>
#include <vector>

namespace {

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// Bytes that do not repeat in short runs, as coded pictures do not.
QByteArray pictureBytes(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    quint32 state = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

struct Sink
{
    qint64 bytes = 0;
    int calls = 0;
};

void countText(const uint8_t *, int32_t length, const char *, void *context)
{
    auto *sink = static_cast<Sink *>(context);
    sink->bytes += length;
    ++sink->calls;
}

} // namespace

namespace FaceReportBench {

Figures run(int reports, int facesPerReport, int pictureBytes, int rounds)
{
    Figures figures;
    figures.reports = reports;
    figures.facesPerReport = facesPerReport;
    figures.pictureBytes = pictureBytes;
    // Every report differs; three pictures a face (first, second, third).
    std::vector<QByteArray> all;
    std::vector<std::vector<QByteArray>> pictures(static_cast<size_t>(reports));
    for (int r = 0; r < reports; ++r) {
        QByteArray bytes = facereportbuilder::reportHeader(16, quint32(facesPerReport), 4, false);
        for (int f = 0; f < facesPerReport; ++f) {
            facereportbuilder::Item item;
            item.snapId = quint32(r * 100 + f);
            item.picture1 = ::pictureBytes(pictureBytes, quint32(r * 300 + f * 3));
            item.picture2 = ::pictureBytes(pictureBytes, quint32(r * 300 + f * 3 + 1));
            item.picture3 = ::pictureBytes(pictureBytes, quint32(r * 300 + f * 3 + 2));
            bytes += facereportbuilder::itemBytes(item);
            pictures[size_t(r)].push_back(item.picture1);
            pictures[size_t(r)].push_back(item.picture2);
            pictures[size_t(r)].push_back(item.picture3);
        }
        all.push_back(bytes);
    }
    const uint8_t head[2] = {0, 4};
    double bestCallback = -1;
    double bestBare = -1;
    for (int round = 0; round < rounds; ++round) {
        Sink sink;
        const double callbackStart = cpuMs();
        for (const QByteArray &report : all)
            facesnapshot::handleReport(reinterpret_cast<const uint8_t *>(report.constData()), uint32_t(report.size()),
                                       head, &countText, &sink);
        const double callback = cpuMs() - callbackStart;
        if (sink.calls != reports) {
            figures.error = QStringLiteral("the callback gave %1 texts for %2 reports").arg(sink.calls).arg(reports);
            return figures;
        }
        figures.textBytes = sink.bytes;

        std::vector<unsigned char> out(size_t(facesnapshot::base64Size(size_t(pictureBytes)) + 1));
        qint64 encoded = 0;
        const double bareStart = cpuMs();
        for (const std::vector<QByteArray> &reportPictures : pictures) {
            for (const QByteArray &picture : reportPictures)
                encoded += EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char *>(picture.constData()),
                                           picture.size());
        }
        const double bare = cpuMs() - bareStart;
        if (encoded <= 0) {
            figures.error = QStringLiteral("nothing encoded");
            return figures;
        }
        bestCallback = bestCallback < 0 || callback < bestCallback ? callback : bestCallback;
        bestBare = bestBare < 0 || bare < bestBare ? bare : bestBare;
    }
    figures.callbackMs = bestCallback;
    figures.bareMs = bestBare;
    return figures;
}

QJsonObject toJson(const Figures &figures)
{
    return QJsonObject{{"reports", figures.reports},
                       {"faces_per_report", figures.facesPerReport},
                       {"picture_bytes", figures.pictureBytes},
                       {"callback_ms", figures.callbackMs},
                       {"bare_base64_ms", figures.bareMs},
                       {"text_bytes", double(figures.textBytes)},
                       {"ratio", BenchSpread::ratio(figures.callbackMs, figures.bareMs)}};
}

} // namespace FaceReportBench
