/*
 * Compares the CPU time per picture of live previews through vendor adapters with that of the
 * maker's own player, each measured against a bare decode and scale of the same coded streams. run
 * starts devsim, loads the streams from its media cache, logs one adapter in per vendor and then
 * takes turns between the bare and the library phase of each device. keepBest reduces the rounds
 * to one result per phase, and againstMaker sets a vendor's ratio against that of the first line.
 * The device list's order ties all of this together: its index selects the coded streams, the
 * login and the result line. The play library is initialised before the logins and released after
 * the logins and the grid are gone.
 */
#include "vendorlivebench.h"

#include "benchevents.h"
#include "benchspread.h"
#include "comm/devdispatch.h"

#include <support/devsimprocess.h>
#include <tools/devsim/media/mediagopcache.h>
#include <tools/devsim/media/mediasource.h>

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

namespace VendorLiveBench {

namespace {

using gridphases::CodedStream;
using gridphases::phaseJson;
using gridphases::PhaseResult;
using gridphases::TileGrid;

const char kUser[] = "admin";
const char kPassword[] = "bench-pass";
// vendorLoop opens channel s on tile s, so a vendor's device needs at least columns times rows
// channels, here 16.
constexpr int kColumns = 4;
constexpr int kRows = 4;

// The devsim devices of the run: the maker's recorder of line (a) first (its
// name and place keep line (a)'s coded stream in devsim's cache), then one
// recorder of each vendor with 16 channels of the same main coding.
struct Device
{
    QString id;
    QString name;
    QString vendor;          // empty for the maker
    int vendorType = 0;      // of the vendor dispatch
    // The maker's recorder has one channel, repeated on every tile; a vendor's has one for each
    // tile.
    int channels = 1;
    QString line;
    QString road;
};

// The maker must stay first: run treats index 0 as the device without an adapter, and againstMaker
// takes the first line as its measure. The position is also the device index used to load the
// coded streams.
std::vector<Device> devices()
{
    return {{QStringLiteral("bench"), QStringLiteral("Bench NVR"), QString(), 0, 1,
             QStringLiteral("maker, line (a)"),
             QStringLiteral("frames -> KTPlayInputNetFrame -> KTPlay64 -> tile")},
            {QStringLiteral("hik"), QStringLiteral("Bench Hikvision NVR"), QStringLiteral("hikvision"), 1, 16,
             QStringLiteral("Hikvision"),
             QStringLiteral("devsim -> devOpenPreview -> hikOpenPreview -> NET_DVR_RealPlay_V40 -> KTPlay64 -> tile")},
            {QStringLiteral("dh"), QStringLiteral("Bench Dahua NVR"), QStringLiteral("dahua"), 2, 16,
             QStringLiteral("Dahua"),
             QStringLiteral("devsim -> devOpenPreview -> dhOpenPreview -> dhnet_real_play -> KTPlay64 -> tile")}};
}

// Used both for devsim's configuration and for loading the streams from its cache, so that the
// bare loop decodes the coding the live previews receive. One loop is 2 seconds at 25 frames, 50
// pictures.
MediaEncoding mainEncoding(const Options &options)
{
    MediaEncoding encoding;
    encoding.codec = QStringLiteral("h264");
    encoding.width = options.main.width();
    encoding.height = options.main.height();
    encoding.bitRate = options.mainBitRate;
    encoding.framesPerSecond = 25;
    encoding.loopSeconds = 2;
    return encoding;
}

QJsonObject benchConfig(const Options &options)
{
    const MediaEncoding main = mainEncoding(options);
    // The sub streams are never played: the smallest coding, quick to pre-encode.
    const QJsonObject media{
        {"main", QJsonObject{{"codec", main.codec}, {"width", main.width}, {"height", main.height},
                             {"bitrate", main.bitRate}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"fps", main.framesPerSecond},
        {"loop_seconds", main.loopSeconds},
        {"preview_limit", 64}};
    QJsonArray list;
    // The devices go in by the order of the list, the same order whose index loadChannels is
    // given.
    for (const Device &device : devices()) {
        QJsonObject object{{"id", device.id}, {"name", device.name}, {"class", "nvr"},
                           {"channels", device.channels}, {"media", media}, {"http_port", -1},
                           {"users", QJsonArray{DevsimProcess::user(kUser, kPassword)}}};
        // The key is left out for the maker's recorder, whose vendor is empty.
        if (!device.vendor.isEmpty())
            object.insert("vendor", device.vendor);
        if (device.vendor == QLatin1String("hikvision"))
            object.insert("analog_channels", 0);   // 16 IP channels, 33 to 48 on the device
        list.append(object);
    }
    return QJsonObject{{"devices", list}};
}

// Each channel's coded main stream as devsim serves it, options.frames long.
bool loadChannels(const Options &options, int deviceIndex, const Device &device,
                  std::vector<CodedStream> *streams, QString *error)
{
    // Sized once before the loop. run later keeps pointers to these elements, so the vector must
    // not grow after that.
    streams->resize(size_t(device.channels));
    // The source counts channels from 1, the vector from 0: channel 16 is stored at index 15. The
    // first stream that cannot be loaded ends the work, with the reason left in error.
    for (int channel = 1; channel <= device.channels; ++channel) {
        MediaSource source;
        source.deviceName = device.name;
        source.deviceIndex = deviceIndex;
        source.channel = channel;
        source.stream = 0;
        source.encoding = mainEncoding(options);
        if (!gridphases::loadStream(options.mediaCache, source, options.frames,
                                    &streams->at(size_t(channel - 1)), error))
            return false;
    }
    return true;
}

// Stands in for a preview's status callback. Whether a preview works is judged by the pictures its
// tile shows, not by its reports.
void ignoreStatus(const char *, void *)
{
}

void ignoreMessage(const char *, const char *, void *)
{
}

// A login of one vendor's adapter, kept for the opens of its rounds.
class VendorLogin
{
public:
    // Blocks until the adapter reports success or 30 seconds have passed. A devLogin result of 0
    // only starts the wait; the outcome arrives through onStatus, which is handed this object. A
    // failure is not thrown but shows as a null connection().
    VendorLogin(int vendorType, int port)
        : m_vendorType(vendorType)
        , m_connection(devCreateConnection(vendorType))
    {
        const QByteArray request = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                             {"media port", port},
                                                             {"user", kUser},
                                                             {"password", kPassword}})
                                       .toJson(QJsonDocument::Compact);
        if (m_connection
            && devLogin(vendorType, m_connection, request.constData(), &VendorLogin::onStatus, ignoreMessage,
                        nullptr, this)
                   == 0)
            bench::runEventsUntil([this] { return m_loggedIn.load(); }, 30000);
    }
    // Logs out only after a successful login, but destroys the connection in either case, and in
    // that order.
    ~VendorLogin()
    {
        if (!m_connection)
            return;
        if (m_loggedIn)
            devLogout(m_vendorType, m_connection);
        devDestroyConnection(m_vendorType, m_connection);
    }
    // The adapter holds this object's address for its callbacks and the destructor destroys the
    // connection, so a copy would be destroyed twice over and reported to at the wrong place.
    VendorLogin(const VendorLogin &) = delete;
    VendorLogin &operator=(const VendorLogin &) = delete;

    int vendorType() const { return m_vendorType; }
    // Null until the login has succeeded, even though the connection exists before; run uses this
    // as its test for success.
    void *connection() const { return m_loggedIn ? m_connection : nullptr; }

private:
    static void onStatus(const char *json, void *user)
    {
        // Text that is not valid JSON yields an empty object and so counts as no success.
        if (QJsonDocument::fromJson(json).object().value("status").toString() == QLatin1String("success"))
            static_cast<VendorLogin *>(user)->m_loggedIn = true;
    }

    const int m_vendorType;
    void *m_connection = nullptr;
    // Atomic so that the status callback may come on another thread than the one waiting in the
    // constructor.
    std::atomic<bool> m_loggedIn{false};
};

// The tile's pictures shown by the play painting into it; -1 without one.
int64_t shownPictures(const BenchTile *tile)
{
    // The probe finds the play by the window it paints into, so the tile needs the same window id
    // here as in the open request.
    return KTPlayTestShownPictures(uintptr_t(tile->winId()));
}

// One live preview per tile, opened one after the other as the live page opens
// a view; each is closed once its tile has shown frames pictures (a live
// stream runs on), so that every stream plays about as many pictures as
// line (a) plays per stream. Ends when every tile is done.
PhaseResult vendorLoop(const VendorLogin &login, TileGrid &grid, int frames)
{
    // The opens, the playing and the closes all lie inside the measured block.
    return gridphases::measure([&](PhaseResult &result) {
        const int paintsBefore = grid.paints();
        const std::vector<BenchTile *> &tiles = grid.tiles();
        std::vector<void *> sessions(tiles.size(), nullptr);
        std::vector<int64_t> shown(tiles.size(), 0);
        for (size_t s = 0; s < tiles.size(); ++s) {
            // Channels are counted from 0 in the request, so the 16 tiles ask for 0 to 15.
            const QByteArray request =
                QJsonDocument(QJsonObject{{"channel", int(s)}, {"stream type", "main stream"}})
                    .toJson(QJsonDocument::Compact);
            // Value-initialised, so the fields not set below are zero.
            PreviewOpenRecord record{};
            record.connection = login.connection();
            record.request = request.constData();
            record.window = reinterpret_cast<void *>(uintptr_t(tiles[s]->winId()));
            record.statusCallback = ignoreStatus;
            sessions[s] = devOpenPreview(login.vendorType(), &record);
        }
        // Recorded now, because closeDone sets a session to null when it is finished and a failed
        // open could no longer be told apart.
        const bool opened = std::all_of(sessions.begin(), sessions.end(), [](void *session) { return session; });
        // Run again and again as the wait's condition, it closes whatever is done on the way. With
        // frames at 100 and tiles at 103, 60 and -1, the first is closed with 103 pictures and the
        // answer is false; -1 means no play yet and simply counts as too few.
        const auto closeDone = [&] {
            bool all = true;
            for (size_t s = 0; s < tiles.size(); ++s) {
                if (!sessions[s])
                    continue;
                const int64_t count = shownPictures(tiles[s]);
                if (count < frames) {
                    all = false;
                    continue;
                }
                // Kept before the close, since a tile without a play answers -1.
                shown[s] = count;
                devClosePreview(login.vendorType(), sessions[s]);
                sessions[s] = nullptr;
            }
            return all;
        };
        // The wait stands on the left so that it also runs when an open failed: the other previews
        // still play and are closed, but the phase is marked incomplete. The limit is five
        // minutes.
        result.complete = bench::runEventsUntil(closeDone, 300000, 5) && opened;
        // Reached with open sessions only after the limit ran out. Their pictures so far still
        // count, and a -1 is raised to 0 so that it takes nothing off the sum.
        for (size_t s = 0; s < tiles.size(); ++s) {
            if (!sessions[s])
                continue;
            shown[s] = std::max<int64_t>(0, shownPictures(tiles[s]));
            devClosePreview(login.vendorType(), sessions[s]);
        }
        // Handles the events still queued before the paints are read.
        QCoreApplication::processEvents();
        for (int64_t count : shown)
            result.pictures += int(count);
        result.paints = grid.paints() - paintsBefore;
    });
}

// Phases are compared per picture because a live stream may run past the number asked for. 8
// seconds for 1600 pictures give 0.005; no pictures give 0.
double perPicture(const PhaseResult &phase)
{
    return phase.pictures > 0 ? phase.cpuSeconds / phase.pictures : 0;
}

} // namespace

Figures run(const Options &options)
{
    Figures figures;
    figures.streams = kColumns * kRows;
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode"), QStringLiteral("--media-cache"), options.mediaCache});
    if (!devsim.start(benchConfig(options), 600000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }
    const std::vector<Device> list = devices();
    std::vector<std::vector<CodedStream>> coded(list.size());
    for (size_t d = 0; d < list.size(); ++d) {
        // Returning here is possible because the play library is not yet initialised. Below that
        // call a failure only sets the error, so that the release is still reached.
        if (!loadChannels(options, int(d), list[d], &coded[d], &figures.error))
            return figures;
    }
    KTPlayInitPlayLib(4, 0, 0);
    {
        // Entry 0 stays null, as the maker's recorder is played without an adapter. The block ends
        // the logins and the grid before the play library is released.
        std::vector<std::unique_ptr<VendorLogin>> logins(list.size());
        for (size_t d = 1; d < list.size(); ++d) {
            logins[d] = std::make_unique<VendorLogin>(list[d].vendorType, devsim.devicePort(list[d].id));
            if (!logins[d]->connection()) {
                figures.error = list[d].line + QStringLiteral(" adapter did not log in to devsim");
                break;
            }
        }
        if (figures.error.isEmpty()) {
            TileGrid grid(kColumns, kRows, QSize(1920, 1080));
            figures.tile = grid.tileSize();
            // Bare: the maker's one stream on every thread as in line (a), a
            // vendor's channels each on its own.
            std::vector<std::vector<const CodedStream *>> bareStreams(list.size());
            // The maker's single stream gives index s % 1, so 0 for all 16 entries; a vendor's 16
            // streams give s % 16, each its own.
            for (size_t d = 0; d < list.size(); ++d) {
                for (int s = 0; s < figures.streams; ++s)
                    bareStreams[d].push_back(&coded[d].at(size_t(s) % coded[d].size()));
            }
            figures.lines.resize(list.size());
            // Each round starts with another phase, so that none always runs
            // first or last.
            const int phases = int(list.size()) * 2;
            for (int round = 0; round < options.rounds; ++round) {
                for (int step = 0; step < phases; ++step) {
                    // With three devices there are six phases: 0 and 1 are the maker's bare and
                    // library phase, 2 and 3 the first vendor's, 4 and 5 the second's. Round 0
                    // runs 0 to 5, round 1 runs 1 to 5 and then 0.
                    const int phase = (round + step) % phases;
                    const size_t d = size_t(phase / 2);
                    Line &line = figures.lines[d];
                    if (phase % 2 == 0) {
                        // The last argument marks the first round, when there is no earlier result
                        // to compare with.
                        gridphases::keepBest(&line.bare, gridphases::bareLoop(bareStreams[d], figures.tile),
                                             round == 0);
                    } else if (d == 0) {
                        gridphases::keepBest(&line.library,
                                             gridphases::libraryLoop(coded[0].front(), grid, figures.streams),
                                             round == 0);
                    } else {
                        gridphases::keepBest(&line.library, vendorLoop(*logins[d], grid, options.frames),
                                             round == 0);
                    }
                }
            }
        }
    }
    KTPlayDeinitPlayLib();
    // After a failed login there are no lines, so nothing is divided or named here.
    for (size_t d = 0; d < figures.lines.size(); ++d) {
        Line &line = figures.lines[d];
        line.name = list[d].line;
        line.road = list[d].road;
        line.ratio = BenchSpread::ratio(perPicture(line.library), perPicture(line.bare));
    }
    return figures;
}

// A ratio of ratios, so the cost of decoding itself cancels out: a vendor at 1.26 against a maker
// at 1.20 gives 1.05. Without lines the answer is 0.
double againstMaker(const Figures &figures, const Line &line)
{
    return figures.lines.empty() ? 0 : BenchSpread::ratio(line.ratio, figures.lines.front().ratio);
}

QJsonObject toJson(const Options &options, const Figures &figures)
{
    QJsonArray lines;
    for (const Line &line : figures.lines) {
        const double vsMaker = againstMaker(figures, line);
        // The goal is a band around 1 and not an upper limit: 1.05 is within it, while 1.25 and
        // 0.85 both miss it.
        lines.append(QJsonObject{{"name", line.name},
                                 {"road", line.road},
                                 {"library", phaseJson(line.library)},
                                 {"bare_decode_scale", phaseJson(line.bare)},
                                 {"ratio", line.ratio},
                                 {"against_maker", vsMaker},
                                 {"within_goal", std::fabs(vsMaker - 1.0) <= 0.10}});
    }
    return QJsonObject{{"frames_per_stream", options.frames},
                       {"rounds", options.rounds},
                       {"streams", figures.streams},
                       {"main", QStringLiteral("%1x%2").arg(options.main.width()).arg(options.main.height())},
                       {"tile", QStringLiteral("%1x%2").arg(figures.tile.width()).arg(figures.tile.height())},
                       {"lines", lines}};
}

int runMain(const Options &options, const QString &json)
{
    std::printf("bench --vendor-live: %d main streams %dx%d in a %dx%d grid, %d pictures per stream, %d rounds\n",
                kColumns * kRows, options.main.width(), options.main.height(), kColumns, kRows, options.frames,
                options.rounds);
    // Flushed so that the heading is seen before the long run, even when the output goes to a
    // pipe.
    std::fflush(stdout);
    const Figures figures = run(options);
    if (!figures.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(figures.error));
        return 1;
    }
    std::printf("\n(a) and vendors: live decode and render, CPU time per picture, least of %d rounds"
                " (goal: each vendor's ratio within 10 %% of the maker's)\n",
                options.rounds);
    for (const Line &line : figures.lines) {
        // An incomplete phase or a missed goal is marked in the printed line but does not change
        // the exit code.
        const bool complete = line.library.complete && line.bare.complete;
        std::printf("  %-16s tile %dx%d: library %.2f s for %d pictures, bare decode+scale %.2f s for %d pictures"
                    " -> ratio %.3f%s",
                    qPrintable(line.name), figures.tile.width(), figures.tile.height(), line.library.cpuSeconds,
                    line.library.pictures, line.bare.cpuSeconds, line.bare.pictures, line.ratio,
                    complete ? "" : " INCOMPLETE");
        // The maker's line is recognised by its address, as comparing it with itself would say
        // nothing.
        if (&line != &figures.lines.front()) {
            const double vsMaker = againstMaker(figures, line);
            std::printf(", %.3f of the maker's (%s)", vsMaker,
                        std::fabs(vsMaker - 1.0) <= 0.10 ? "goal met" : "goal missed");
        }
        std::printf("; paints %d\n      %s\n", line.library.paints, qPrintable(line.road));
    }
    std::fflush(stdout);
    // Without a file name the printed figures are all that is wanted, and the run counts as a
    // success.
    if (json.isEmpty())
        return 0;
    QFile out(json);
    // QFile buffers its writes, so an error such as a full disk may show only at the flush; that
    // is why its result is checked too.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"vendor_live", toJson(options, figures)}}).toJson()) < 0
        || !out.flush()) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    std::printf("\nfigures written to %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
    return 0;
}

} // namespace VendorLiveBench
