// The Dahua adapter under ThreadSanitizer: logins, logouts and deletions of
// connections while the simulated Dahua recorder pushes alarms, drops its
// logins and reports download progress. Every callback checks that its
// connection or download was not released yet: once a logout, a destroy or
// a release returned, nothing may call back.
//
// Usage: dhadapter_tsan_stress [cycles per worker]. Exit code 0 when sound,
// 1 when a callback came late or nothing was exercised, 2 when the
// simulator did not start.

#include "adapterstress.h"
#include "sdk/adapter_connection.h"
#include "sdk/adapter_instance.h"
#include "sdk/dahua/dh_api.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cstdlib>

namespace dhstress {

const char kPassword[] = "Stress2024!";

void releaseDownload(void *connection, void *download)
{
    destroy_instance(static_cast<adapter_connection *>(connection), static_cast<adapter_instance *>(download));
}

const adapterstress::AdapterEntries kEntries{
    dhCreateConnection, dhDestroyConnection, dhLogin, dhLogout, dhSearchRecordByDay, dhDownloadByFile,
    releaseDownload,
    R"({"channel": 0, "begin time": "2024-03-05 00:00:00", "end time": "2024-03-05 23:59:59"})", ".dav"};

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
        {"devices", QJsonArray{QJsonObject{{"id", "dh"}, {"name", "Stress DVR"}, {"vendor", "dahua"},
                                           {"class", "dvr"}, {"channels", 4}, {"max_connections", 64},
                                           {"media", media}, {"http_port", -1}, {"recordings", recordings},
                                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

} // namespace dhstress

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;

    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(dhstress::stressConfig(), 300000)) {
        std::fprintf(stderr, "devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 2;
    }
    const int port = devsim.devicePort(QStringLiteral("dh"));
    // Meanwhile the recorder's channels change (alarm messages to every
    // login) and now and then it drops its logins (disconnect, reconnect).
    const bool sound = adapterstress::runStress(dhstress::kEntries, port, dhstress::kPassword, cycles,
                                                [&](std::mt19937 &random) {
        bool changed = false;
        const int channel = int(random() % 4);
        const QString flag = random() % 2 ? QStringLiteral("motion") : QStringLiteral("io");
        if (!devsim.setChannel(QStringLiteral("dh"), channel, QJsonObject{{flag, bool(random() % 2)}}).isEmpty())
            changed = true;
        if (random() % 25 == 0 && devsim.control({{"cmd", "drop"}, {"device", "dh"}}).value("ok").toBool())
            changed = true;
        return changed;
    });
    devsim.stop();
    return sound ? 0 : 1;
}
