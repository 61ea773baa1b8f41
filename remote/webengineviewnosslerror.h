#pragma once

#include <QWebEnginePage>

class QSslSocket;
class QTimer;

// The browser page of a device's own web interface. Devices show self-signed
// certificates, so the browser reports a certificate error for each of them;
// the page lets one through only when the certificate is the one held for the
// device's host and port (CertificatePins: held on first use). Before the
// session's cookies are set, checkDevice reaches the device once and compares
// its certificate, so that a device whose certificate changed never gets them.
class WebEngineViewNoSslError : public QWebEnginePage
{
    Q_OBJECT
public:
    enum class DeviceCheck {
        Accepted,    // the held certificate, or the first one, now held
        Refused,     // another certificate than the one held
        Unreachable, // no TLS handshake within the time
    };
    Q_ENUM(DeviceCheck)

    explicit WebEngineViewNoSslError(QObject *parent = nullptr);

    // Connects to host and port over TLS, reads the certificate and sends
    // nothing; emits deviceChecked once.
    void checkDevice(const QString &host, int port);
    // The time a check may take (10000 ms); tests shorten it.
    static void setCheckTimeout(int ms);

signals:
    void deviceChecked(WebEngineViewNoSslError::DeviceCheck result);
    // A certificate error during a load was refused: nothing was sent.
    void certificateRefused();

protected:
    bool certificateError(const QWebEngineCertificateError &error) override;

private:
    void finishCheck(DeviceCheck result);

    QSslSocket *m_socket = nullptr;
    QTimer *m_checkTimer = nullptr;
    QString m_host;
    int m_port = 0;
};
