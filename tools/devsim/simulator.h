#pragma once

#include "simconfig.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class LanDiscovery;
class MediaGopCache;
class MulticastResponder;
class OnvifDiscovery;
class QTcpServer;
class SimDevice;

// The simulator as a whole: its devices and the control port that tests use
// to script them. Control commands are JSON objects, one per line; each gets
// one JSON line back.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);
    ~Simulator() override;

    // Where coded video is kept between runs (before start; default: the
    // user's cache folder).
    void setMediaCacheDirectory(const QString &directory) { m_mediaCacheDirectory = directory; }
    bool start(const SimConfig &config, QString &error);
    // Codes every channel's video that the cache lacks; returns when done.
    bool preencodeMedia(QString &error);
    // {"control": port, "devices": [{"id", "name", "port", "http_port"}]},
    // with "discovery": port when the simulator answers LAN searches and
    // "multicast": 9555 when some device answers multicast searches
    QJsonObject ports() const;
    QJsonObject runCommand(const QJsonObject &command);

signals:
    void quitRequested();

private:
    void acceptControlConnections();
    SimDevice *device(const QString &id) const;
    QJsonObject scriptHttp(SimDevice *target, const QJsonObject &command);
    QJsonObject pushMessage(SimDevice *target, const QJsonObject &command);
    QJsonObject setChannel(SimDevice *target, const QJsonObject &command);
    QJsonObject readParam(SimDevice *target, const QJsonObject &command);
    QJsonObject setClock(SimDevice *target, const QJsonObject &command);
    QJsonObject setVideo(SimDevice *target, const QJsonObject &command);
    // The recording commands ("recordings", "record_...").
    QJsonObject recordingCommand(SimDevice *target, const QString &name, const QJsonObject &command);

    QTcpServer *m_controlServer;
    QList<SimDevice *> m_devices;
    QString m_mediaCacheDirectory;
    MediaGopCache *m_mediaCache = nullptr;
    LanDiscovery *m_lanDiscovery = nullptr; // null: no discovery port
    MulticastResponder *m_multicast = nullptr; // null: no device answers multicast
    QList<OnvifDiscovery *> m_onvifDiscovery; // WS-Discovery answers of the ONVIF devices, one per port
};
