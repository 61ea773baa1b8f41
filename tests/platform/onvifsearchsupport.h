#pragma once

// What the ONVIF search tests share: a recorder of what one search delivers
// (from the library's thread), the library's settings file, and a camera
// answer written by hand.

#include "support/testtimescale.h"

#include <zuziredi.h>

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <atomic>
#include <cstring>

class SearchRecorder
{
public:
    onvif_search_start start() { return onvif_search_start{&SearchRecorder::deliver, this, 0}; }

    // The recorder stops its own search (through *handle) when the first
    // camera comes in, from inside that callback.
    void stopOnFirstResult(uint64_t *handle) { m_stopHandle = handle; }

    QVector<onvif_search_result> results() const
    {
        QMutexLocker lock(&m_mutex);
        return m_results;
    }
    int ends() const
    {
        QMutexLocker lock(&m_mutex);
        return m_ends;
    }
    // Cameras delivered after the null result.
    int afterEnd() const
    {
        QMutexLocker lock(&m_mutex);
        return m_afterEnd;
    }
    bool endCameInsideStop() const { return m_endInsideStop; }
    int stopResult() const { return m_stopResult; }

    bool waitForResults(int count) const
    {
        return QTest::qWaitFor([&] { return results().size() >= count; }, TestTimeScale::ms(30000));
    }
    bool waitForEnd() const
    {
        return QTest::qWaitFor([&] { return ends() > 0; }, TestTimeScale::ms(30000));
    }

private:
    static int32_t deliver(const onvif_search_result *result, void *user)
    {
        auto *self = static_cast<SearchRecorder *>(user);
        bool stopNow = false;
        {
            QMutexLocker lock(&self->m_mutex);
            if (!result) {
                ++self->m_ends;
                self->m_endInsideStop = self->m_insideStop.load();
                return 0;
            }
            if (self->m_ends > 0)
                ++self->m_afterEnd;
            self->m_results.append(*result);
            stopNow = self->m_stopHandle && self->m_results.size() == 1;
        }
        if (stopNow) {
            self->m_insideStop = true;
            self->m_stopResult = KTOnvifSearchDevStop(self->m_stopHandle);
            self->m_insideStop = false;
        }
        return 0;
    }

    mutable QMutex m_mutex;
    QVector<onvif_search_result> m_results;
    int m_ends = 0;
    int m_afterEnd = 0;
    uint64_t *m_stopHandle = nullptr;
    std::atomic<bool> m_insideStop{false};
    std::atomic<bool> m_endInsideStop{false};
    std::atomic<int> m_stopResult{1};
};

// "ZUZiredi.ini" in a folder of its own, named by ZELVO_ZUZIREDI_INI; the
// library reads it at each search's start.
class LibrarySettings
{
public:
    bool write(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("ZUZiredi.ini"));
        QFile file(path);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return false;
        qputenv("ZELVO_ZUZIREDI_INI", QFile::encodeName(path));
        return true;
    }

private:
    QTemporaryDir m_dir;
};

// A camera's answer to a probe, as the field sends them (SOAP 1.2, the
// WS-Discovery of 2005 over WS-Addressing of 2004).
inline QByteArray probeMatchesAnswer(const QByteArray &relatesTo, const QByteArray &endpoint, const QByteArray &xaddrs,
                                     const QByteArray &scopes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\""
           " xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
           " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\""
           " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
           "<e:Header>"
           "<w:MessageID>urn:uuid:6f1c2a4e-0000-4000-8000-00000000a001</w:MessageID>"
           + (relatesTo.isNull() ? QByteArray() : "<w:RelatesTo>" + relatesTo + "</w:RelatesTo>")
           + "<w:To e:mustUnderstand=\"true\">http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</w:To>"
             "<w:Action e:mustUnderstand=\"true\">http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</w:Action>"
             "<d:AppSequence InstanceId=\"7\" MessageNumber=\"1\"/>"
             "</e:Header>"
             "<e:Body><d:ProbeMatches><d:ProbeMatch>"
             "<w:EndpointReference><w:Address>" + endpoint + "</w:Address></w:EndpointReference>"
             "<d:Types>dn:NetworkVideoTransmitter</d:Types>"
             "<d:Scopes>" + scopes + "</d:Scopes>"
             "<d:XAddrs>" + xaddrs + "</d:XAddrs>"
             "<d:MetadataVersion>1</d:MetadataVersion>"
             "</d:ProbeMatch></d:ProbeMatches></e:Body></e:Envelope>";
}

// The bytes of a record outside the fields a search fills are all zero.
inline bool onlySearchFieldsSet(const onvif_search_result &result)
{
    onvif_search_result blank;
    std::memcpy(&blank, &result, sizeof blank);
    std::memset(blank.ip, 0, sizeof blank.ip);
    blank.mediaPort = 0;
    std::memset(blank.deviceType, 0, sizeof blank.deviceType);
    std::memset(blank.deviceName, 0, sizeof blank.deviceName);
    const onvif_search_result zero{};
    return std::memcmp(&blank, &zero, sizeof blank) == 0;
}
