#include "repeatvisitorsbench.h"

#include "ai/faces/ktsearchpicwidget.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "core/languagetable.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace RepeatVisitorsBench {

namespace {

// The GUI thread's own time: on a busy machine wall time measures the others.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray facePicture(int n)
{
    QImage image(96, 112, QImage::Format_RGB32);
    image.fill(QColor(40 + n % 180, 90, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QJsonObject reply(const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{QStringLiteral("data"), data}};
}

// Person p's faces are p*k+1 .. p*k+k; they are seen a varying number of
// times so that the sort has work to do.
int visitsOf(int person, int faces)
{
    return 1 + (person * 7919) % (faces * 3);
}

double bareMs(const std::vector<int> &keys, const QList<QByteArray> &pictures)
{
    const double begin = threadCpuMs();
    std::vector<int> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](int a, int b) { return a > b; });
    int decoded = 0;
    for (const QByteArray &picture : pictures)
        decoded += QImage::fromData(picture).isNull() ? 0 : 1;
    const double ms = threadCpuMs() - begin;
    return decoded == pictures.size() && !sorted.empty() ? ms : -1;
}

} // namespace

Figures run(const Options &options)
{
    Figures f;
    f.persons = options.persons;
    KTRepeatVisitors page;
    int sent = 0;
    page.setRequestSink([&sent](const QJsonObject &) { ++sent; });
    page.startSearch();
    const int faces = options.persons * options.facesPerPerson;
    auto feed = [&page, &f](const QString &msgId, const QJsonObject &data) {
        const double begin = threadCpuMs();
        page.RepeatVisitor_rspSlot(reply(msgId, data));
        const double ms = threadCpuMs() - begin;
        if (ms > f.slowestHandlerMs) {
            f.slowestHandlerMs = ms;
            f.slowestHandler = msgId;
        }
        return ms;
    };
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", faces}});
    for (int start = 0; start < faces; start += 5000) {
        QJsonArray uuids;
        QJsonArray ftIds;
        for (int i = start; i < qMin(faces, start + 5000); ++i) {
            uuids.append(i + 1);
            ftIds.append(i + 1);
        }
        feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", uuids}, {"FtIds", ftIds}});
    }
    QList<QByteArray> pictures;
    QStringList encoded;
    for (int i = 0; i < 30; ++i) {
        pictures << facePicture(i);
        encoded << QString::fromLatin1(pictures.last().toBase64());
    }
    const int lateFrom = options.persons - qMax(1, options.persons / 10);
    double lateMs = 0;
    std::vector<int> keys;
    keys.reserve(options.persons);
    for (int person = 0; person < options.persons; ++person) {
        QJsonArray matched;
        QJsonArray counting;
        for (int k = 0; k < options.facesPerPerson; ++k) {
            matched.append(person * options.facesPerPerson + k + 1);
            counting.append(1);
        }
        // The device counts more sightings than the pending faces it names.
        const int visits = visitsOf(person, options.facesPerPerson);
        for (int extra = options.facesPerPerson; extra < visits; ++extra) {
            matched.append(faces + person * 16 + extra + 1);
            counting.append(1);
        }
        keys.push_back(visits);
        double step = feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"),
                           {{"MatchedIds", matched}, {"Counting", counting}, {"Count", matched.size()}});
        const int key = person * options.facesPerPerson + 1;
        const QJsonObject snapshot{{"UUId", key},
                                   {"SnapId", key},
                                   {"StartTime", 1700000000 + person},
                                   {"EndTime", 1700000002 + person},
                                   {"FaceImage", encoded.at(person % encoded.size())}};
        step += feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray{snapshot}}});
        if (person >= lateFrom)
            lateMs += step;
    }
    f.lateStepMs = lateMs / double(options.persons - lateFrom);
    if (page.currentResults().size() != options.persons) {
        f.error = QStringLiteral("%1 visitors made of %2 persons").arg(page.currentResults().size()).arg(options.persons);
        return f;
    }
    // Best of a few showings, as the bare side below.
    for (int round = 0; round < 5; ++round) {
        const double begin = threadCpuMs();
        page.showResults(page.currentResults(), true);
        const double ms = threadCpuMs() - begin;
        if (ms > f.slowestHandlerMs) {
            f.slowestHandlerMs = ms;
            f.slowestHandler = QStringLiteral("showResults");
        }
        f.showResultsMs = round == 0 ? ms : qMin(f.showResultsMs, ms);
    }
    if (page.visitorGrid()->tiles().size() != qMin(30, options.persons)) {
        f.error = QStringLiteral("the grid shows %1 visitors").arg(page.visitorGrid()->tiles().size());
        return f;
    }
    // The bare side, best of a few runs like the page's steady state.
    double bare = -1;
    for (int round = 0; round < 5; ++round) {
        const double ms = bareMs(keys, pictures);
        if (ms < 0) {
            f.error = QStringLiteral("the bare side decoded nothing");
            return f;
        }
        bare = bare < 0 ? ms : qMin(bare, ms);
    }
    f.bareMs = bare;
    f.stepRatio = f.lateStepMs / f.bareMs;
    f.showRatio = f.showResultsMs / f.bareMs;
    if (sent < options.persons)
        f.error = QStringLiteral("only %1 requests went out").arg(sent);
    return f;
}

QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{{"persons", options.persons},
                       {"faces_per_person", options.facesPerPerson},
                       {"late_step_ms", f.lateStepMs},
                       {"show_results_ms", f.showResultsMs},
                       {"bare_ms", f.bareMs},
                       {"step_ratio", f.stepRatio},
                       {"show_ratio", f.showRatio},
                       {"slowest_handler_ms", f.slowestHandlerMs},
                       {"slowest_handler", f.slowestHandler}};
}

int runMain(bool smoke, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    Options options;
    if (smoke)
        options.persons = 200;
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) repeat visitors: recorded replies of %d persons fed to the page's handlers (no device), each "
                "person step and the final showing of every visitor against a bare stable sort of the same visit "
                "counts plus 30 picture decodes (goal: ratios at most 3, no handler over 50 ms)\n",
                options.persons);
    std::printf("  late person step %.3f ms, showResults %.3f ms, bare %.3f ms -> ratios %.2f and %.2f; slowest "
                "handler %.2f ms (%s)\n",
                f.lateStepMs, f.showResultsMs, f.bareMs, f.stepRatio, f.showRatio, f.slowestHandlerMs,
                qPrintable(f.slowestHandler));
    if (json.isEmpty())
        return 0;
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"repeat_visitors", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace RepeatVisitorsBench
