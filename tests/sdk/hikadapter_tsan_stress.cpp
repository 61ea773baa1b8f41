// The Hikvision adapter under ThreadSanitizer: logins, logouts and deletions
// of connections while the simulated Hikvision recorder pushes alarms and
// channel changes, drops and refuses its logins and reports download
// progress (adapterstress.h). Once a logout, a destroy or a release returned,
// nothing may call back, and no deleted connection stays in the login
// registry through which the network library's callbacks find it.
//
// Usage: hikadapter_tsan_stress [cycles per worker]. Exit code 0 when sound,
// 1 when a callback came late, a registry entry was left or nothing was
// exercised, 2 when the simulator did not start.

#include "adapterstress.h"
#include "sdk/adapter_connection.h"
#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/hikvision/hik_login.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace hikstress {

const char kPassword[] = "Stress-Hik-7";

void releaseDownload(void *, void *download)
{
    auto *instance = static_cast<hik_base_instance *>(download);
    destroy_instance(instance->ownerConnection(), instance);
}

const adapterstress::AdapterEntries kEntries{
    hikCreateConnection, hikDestroyConnection, hikLogin, hikLogout, hikSearchRecordByDay, hikDownloadByFile,
    releaseDownload,
    R"({"channel": "0", "record type": 1, "stream type": "main stream",
        "begin time": "2024-03-05 00:00:00", "end time": "2024-03-05 23:59:59"})",
    ".mp4"};

QJsonObject stressConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 192}, {"height", 108}, {"bitrate", 150000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 128}, {"height", 72}, {"bitrate", 80000}}},
        {"loop_seconds", 60}};
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-03-05"}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "hik"}, {"name", "Stress NVR"}, {"vendor", "hikvision"},
                                           {"class", "nvr"}, {"channels", 4}, {"analog_channels", 4},
                                           {"max_connections", 64}, {"media", media}, {"http_port", -1},
                                           {"recordings", recordings},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// A motion alarm (0x4000, type 3) of `channel`: its flag at 168 + the channel.
QByteArray motionAlarm(int channel)
{
    QByteArray record(268, '\0');
    record[0] = 3;
    record[168 + channel] = 1;
    return record;
}

std::size_t registryEntries()
{
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    return hik_login_registry::entries().size();
}

} // namespace hikstress

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(hikstress::stressConfig(), 300000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    const int port = devsim.devicePort(QStringLiteral("hik"));
    const QString device = QStringLiteral("hik");
    // Meanwhile alarms and channel changes reach every login; now and then the
    // recorder drops its logins, or refuses new connections for a while.
    int tick = 0;
    int refusing = 0;
    auto refuse = [&](bool on) { return devsim.control({{"cmd", "refuse"}, {"device", device}, {"on", on}}); };
    const bool exercised = adapterstress::runStress(hikstress::kEntries, port, hikstress::kPassword, cycles,
                                                    [&](std::mt19937 &random) {
        bool changed = false;
        const int channel = int(random() % 4);
        if (random() % 2) {
            changed = devsim.pushMessage(device, 0x4000, hikstress::motionAlarm(channel)) >= 0;
        } else {
            const QString flag = random() % 2 ? QStringLiteral("motion") : QStringLiteral("video_loss");
            changed = !devsim.setChannel(device, channel, QJsonObject{{flag, bool(random() % 2)}}).isEmpty();
        }
        ++tick;
        if (tick % 25 == 12 && devsim.control({{"cmd", "drop"}, {"device", device}}).value("ok").toBool())
            changed = true;
        if (refusing > 0 && --refusing == 0)
            refuse(false);
        else if (tick % 40 == 20 && refuse(true).value("ok").toBool()) {
            refusing = 3;
            changed = true;
        }
        return changed;
    });
    if (refusing > 0)
        refuse(false);
    devsim.stop();

    const std::size_t left = hikstress::registryEntries();
    if (left != 0)
        std::printf("%zu login registry entries left after every connection was deleted\n", left);
    return exercised && left == 0 ? 0 : 1;
}
