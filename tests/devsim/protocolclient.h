#pragma once

// A bare client of the simulator protocol, for tests that send what the
// network library never would.
#include <frame.h>
#include <keyedlogin.h>
#include <mediaframe.h>
#include <messages.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

class ProtocolClient
{
public:
    bool connectTo(int port, int timeoutMs = 5000, const QString &host = QStringLiteral("127.0.0.1"))
    {
        m_socket.connectToHost(host, quint16(port));
        return m_socket.waitForConnected(timeoutMs);
    }

    // The next frame; false on time-out, close or a frame out of step.
    bool readFrame(devsim::Frame &frame, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const devsim::FrameDecoder::Result result = m_decoder.next(frame);
            if (result == devsim::FrameDecoder::FrameReady)
                return true;
            if (result == devsim::FrameDecoder::Failed)
                return false;
            if (m_socket.bytesAvailable() == 0) {
                const qint64 left = timeoutMs - clock.elapsed();
                if (left <= 0 || !m_socket.waitForReadyRead(int(left)))
                    return false;
            }
            const QByteArray bytes = m_socket.readAll();
            m_decoder.feed(bytes.constData(), size_t(bytes.size()));
        }
    }

    // The next frame that is not a device message (those are skipped).
    bool readAnswer(devsim::Frame &frame, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() <= timeoutMs && readFrame(frame, int(qMax<qint64>(1, timeoutMs - clock.elapsed())))) {
            if (frame.type != devsim::MsgDeviceMessage)
                return true;
        }
        return false;
    }

    void send(quint16 type, quint16 flags, quint32 requestId, const QByteArray &payload)
    {
        sendRaw(QByteArray::fromStdString(devsim::encodeFrame(type, flags, requestId, payload.toStdString())));
    }

    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // Reads the challenge, logs in and returns the device's reply (empty
    // when the exchange failed).
    QJsonObject login(const QString &user, const QString &password, const QString &purpose = QStringLiteral("login"))
    {
        devsim::Frame frame;
        if (!readFrame(frame) || frame.type != devsim::MsgChallenge)
            return {};
        const std::string challenge = devsim::fromHex(
            QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object().value("challenge").toString().toStdString());
        const QJsonObject request{{"user", user},
                                  {"response", QString::fromStdString(devsim::loginResponse(password.toStdString(), challenge))},
                                  {"purpose", purpose}};
        send(devsim::MsgLogin, devsim::FrameJson, 1, QJsonDocument(request).toJson(QJsonDocument::Compact));
        if (!readFrame(frame) || frame.type != devsim::MsgLoginResult)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    }

    // Connects and logs in; true when the device let the user in.
    bool connectAndLogIn(int port, const QString &user, const QString &password,
                         const QString &purpose = QStringLiteral("login"))
    {
        return connectTo(port) && login(user, password, purpose).value("status").toInt() == devsim::LoginOk;
    }

    // The media frame a frame carries: its header and its payload; false
    // when it is no well-formed media frame.
    static bool mediaOf(const devsim::Frame &frame, devsim::MediaFrameHeader &header, QByteArray &payload)
    {
        const char *data = nullptr;
        if (frame.type != devsim::MsgMediaFrame
            || !devsim::parseMediaFrame(frame.payload.data(), frame.payload.size(), &header, &data))
            return false;
        payload = QByteArray(data, int(header.payloadLength));
        return true;
    }

    // Sends the 24-byte simple command record: first word, command, a zero
    // 64-bit parameter, a zero parameter, a zero reserved word.
    void sendSimpleCommand(quint32 firstWord, quint32 command, quint32 requestId = 50)
    {
        QByteArray record(24, '\0');
        for (int b = 0; b < 4; ++b) {
            record[b] = char(firstWord >> (8 * b));
            record[4 + b] = char(command >> (8 * b));
        }
        send(devsim::MsgSimpleCommand, 0, requestId, record);
    }

    // The next device message (other frames are skipped): its code and the
    // record's bytes. False on time-out or close.
    bool readDeviceMessage(quint16 &code, QByteArray &bytes, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        devsim::Frame frame;
        while (clock.elapsed() <= timeoutMs && readFrame(frame, int(qMax<qint64>(1, timeoutMs - clock.elapsed())))) {
            if (frame.type != devsim::MsgDeviceMessage)
                continue;
            if (frame.payload.size() < 2)
                return false;
            const auto *u = reinterpret_cast<const unsigned char *>(frame.payload.data());
            code = quint16(u[0] | (u[1] << 8));
            bytes = QByteArray::fromStdString(frame.payload.substr(2));
            return true;
        }
        return false;
    }

    // Waits until the device has closed the connection.
    bool waitClosed(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_socket.state() != QAbstractSocket::UnconnectedState) {
            if (clock.hasExpired(timeoutMs))
                return false;
            m_socket.waitForReadyRead(50);
            m_socket.readAll();
        }
        return true;
    }

    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    devsim::FrameDecoder m_decoder;
};
