/*
 * Connects each simulated device that has occupancy configured to one engine of its own, whose
 * state HTTP requests and control commands share. HTTP bodies are parsed, listed in the device's
 * AiStore and then answered by the engine. On the control port a crossing is counted by the engine
 * first, and the report this fills in is then pushed over the face channels. A request goes
 * through either noteRequest or answerHttp, as both add it to the request list.
 */
#include "occupancydevice.h"

#include "aistore.h"
#include "devsimlogging.h"
#include "facechannels.h"
#include "occupancy.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QJsonDocument>

namespace DeviceOccupancy {

namespace {

const char kHolderName[] = "occupancyEngine";
// Face report kind of the pushed occupancy counts, and its head version.
constexpr quint8 kReportKind = 6;
constexpr quint8 kReportVersion = 1;

// The engine lives in a child of its device, made on first use, and goes with it.
class EngineHolder : public QObject
{
public:
    explicit EngineHolder(SimDevice *device)
        : QObject(device)
    {
        setObjectName(QLatin1String(kHolderName));
        // The time passed to the engine is that of its first use, which can be later than the
        // start of the device.
        const SimDeviceConfig &config = device->config();
        engine.load(config.occupancy, config.channels, config.alarmOutputs, device->now());
    }
    OccupancyEngine engine;
};

OccupancyEngine *engineOf(SimDevice *device)
{
    if (!device->config().hasOccupancy)
        return nullptr;
    // EngineHolder has no Q_OBJECT, so findChild cannot search for its type; the cast relies on no
    // other direct child of the device using kHolderName.
    if (auto *existing = device->findChild<QObject *>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly))
        return &static_cast<EngineHolder *>(existing)->engine;
    return &(new EngineHolder(device))->engine;
}

QJsonObject commandError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// The request as the AI request list shows it: the body's "msgType" (the
// occupancy bodies carry it inside "data", when at all) and its "data".
QJsonObject listedEnvelope(const QJsonObject &data)
{
    // QJsonObject stores no undefined value, so a body without "msgType" gives an envelope without
    // that key.
    return QJsonObject{{QStringLiteral("msgType"), data.value(QLatin1String("msgType"))},
                       {QStringLiteral("data"), data}};
}

// Reads an optional whole number from 0 to 1e9, which fits an int: 3 is taken, while 2.5, -1 and
// the text "3" are not. It can clear ok but never sets it, so several calls can share one flag
// that is checked at the end.
int wholeMember(const QJsonObject &command, const char *key, int fallback, bool &ok)
{
    const QJsonValue value = command.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != double(qint64(number)) || number < 0 || number > 1e9) {
        ok = false;
        return fallback;
    }
    return int(number);
}

} // namespace

bool servesPath(SimDevice *device, const QByteArray &path)
{
    // Neither check needs an engine object, so asking about a path does not create one.
    return device->config().hasOccupancy && OccupancyEngine::servesPath(QString::fromLatin1(path));
}

void noteRequest(SimDevice *device, const QByteArray &path, const QByteArray &body)
{
    // A body that is not valid JSON reads as empty "data" here and is still listed.
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    AiStore::of(device)->noteRequest(listedEnvelope(data), AiStore::HttpRoute, QString::fromLatin1(path));
}

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    if (!servesPath(device, path))
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Such a body is answered before the request list is touched, so it does not appear there.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        status = 400;
        reply = QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                                          {QStringLiteral("reason"), QStringLiteral("the body is not a JSON object")}})
                    .toJson(QJsonDocument::Compact);
        return true;
    }
    const QJsonObject data = document.object().value(QLatin1String("data")).toObject();
    AiStore::of(device)->noteRequest(listedEnvelope(data), AiStore::HttpRoute, QString::fromLatin1(path));
    // servesPath has already confirmed hasOccupancy, so engineOf does not return null here.
    const QJsonObject answer = engineOf(device)->answer(QString::fromLatin1(path), data, device->now());
    qCDebug(lcDevsim, "devsim: %s: %s, result %s", qPrintable(device->config().id), path.constData(),
            qPrintable(answer.value(QLatin1String("result")).toString()));
    // A refusal by the engine also goes out with status 200; the outcome is in the "result" of the
    // body.
    status = 200;
    reply = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    return true;
}

// Returning true means that the name was recognised, not that the command worked: failures are
// told in the reply.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    if (name != QLatin1String("occupancy") && name != QLatin1String("occupancy_cross")
        && name != QLatin1String("occupancy_history") && name != QLatin1String("occupancy_config"))
        return false;
    OccupancyEngine *engine = engineOf(device);
    if (!engine) {
        reply = commandError(QStringLiteral("the device counts no occupancy"));
        return true;
    }
    if (name == QLatin1String("occupancy")) {
        reply = engine->state(command.value(QLatin1String("pictures")).toBool(false));
        return true;
    }
    if (name == QLatin1String("occupancy_config")) {
        reply = engine->configState();
        return true;
    }
    QString error;
    if (name == QLatin1String("occupancy_history")) {
        int set = 0;
        reply = engine->seedHistory(command, device->now(), set, error)
            ? QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("hours"), set}}
            : commandError(error);
        return true;
    }
    // "channel" is required, but wholeMember lets a missing member pass with its fallback, so ok
    // starts out false unless a number is present. A missing "enter" or "exit" counts as 0.
    bool ok = command.value(QLatin1String("channel")).isDouble();
    const int channel = wholeMember(command, "channel", -1, ok);
    const int enter = wholeMember(command, "enter", 0, ok);
    const int exit = wholeMember(command, "exit", 0, ok);
    QJsonObject report;
    if (!ok) {
        reply = commandError(QStringLiteral("\"channel\" is a counted channel (from 0), \"enter\" and \"exit\" "
                                            "0..%1")
                                 .arg(OccupancyEngine::kMaxCrossing));
        return true;
    }
    if (!engine->cross(channel, enter, exit, device->now(), report, error)) {
        reply = commandError(error);
        return true;
    }
    const int sent = FaceChannels::of(device)->pushReport(kReportKind, kReportVersion,
                                                          QJsonDocument(report).toJson(QJsonDocument::Compact));
    // Reached only for a crossing the engine accepted, and regardless of the number pushReport
    // returned.
    engine->notePushed();
    reply = QJsonObject{{QStringLiteral("ok"), true},
                        {QStringLiteral("sent"), sent},
                        {QStringLiteral("report"), report}};
    return true;
}

} // namespace DeviceOccupancy
