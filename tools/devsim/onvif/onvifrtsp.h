#pragma once

#include <QObject>
#include <QString>

#include <memory>

class SimDevice;
class QTimer;

// The RTSP server of an ONVIF camera ("vendor": "onvif"): every channel's main
// and sub stream at rtsp://127.0.0.1:<rtsp_port>/ch<N>/main and /ch<N>/sub,
// the addresses GetStreamUri names. Each client gets a stream of its own that
// starts at a key frame of the channel's loop (the GOP cache's coded pictures,
// block strip included) and runs at the stream's frame rate, RTP interleaved
// on the RTSP connection. Clients log in with HTTP digest
// as the device's users; others are answered 401.
//
// gst-rtsp-server runs on a thread of its own with its own GLib main context,
// so the simulator's Qt loop stays free and a Qt loop that happens to run on
// GLib's default context does not serve RTSP. Lives on the simulator's thread.
class OnvifRtspServer : public QObject
{
    Q_OBJECT
public:
    explicit OnvifRtspServer(SimDevice *device, QObject *parent = nullptr);
    // Stops first.
    ~OnvifRtspServer() override;

    // Listens on the configured port with the device's users as they are now;
    // false with the reason when the port cannot be had.
    bool start(QString &error);
    // Drops every client and stops listening; synchronous: no stream reads the
    // GOP cache once it returns. Safe to call twice.
    void stop();
    // The device restarts: every client is dropped at once, nothing is
    // accepted for ms milliseconds, then the server listens again (with the
    // users of that moment).
    void reboot(int ms);
    bool isListening() const;
    // The port it listens on: the configured one, or the one the system gave
    // when the configuration leaves it to the system (0); 0 before the first
    // start. A restart keeps it.
    int port() const { return m_port; }

private:
    struct Run;

    void startLogged();

    SimDevice *m_device;
    std::unique_ptr<Run> m_run;
    QTimer *m_restart;
    int m_port = 0;
};
