#include "lansearchbench.h"

#include "benchspread.h"

#include "core/languagetable.h"
#include "curvebox/curvebox.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "devices/widget_device_online.h"
#include "services/dev_info_s.h"

#include <support/multicastdevice.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMetaObject>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace LanSearchBench {

namespace {

QByteArray loginRangeReply()
{
    return QByteArrayLiteral("{\"result\":\"success\",\"data\":{\"support_recover_password\":true,"
                             "\"use_recover_password\":false,\"password_enc\":true,\"first_login_flag\":false,"
                             "\"password\":{\"max_len\":16,\"min_len\":8}}}");
}

// The port of every found device, on a thread of its own: it takes each
// check as it arrives and answers it at once, as a device does, so the page
// (which keeps only a few checks under way) gets through all of them. It
// counts the checks that arrived whole ("POST /API/Login/Range", empty body).
class AnsweringDevices
{
public:
    AnsweringDevices()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 1024) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~AnsweringDevices()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AnsweringDevices(const AnsweringDevices &) = delete;
    AnsweringDevices &operator=(const AnsweringDevices &) = delete;

    quint16 port() const { return m_port; }
    // Whole checks answered since the last call.
    int takeProbes() { return m_probes.exchange(0); }

private:
    void serve()
    {
        const QByteArray body = loginRangeReply();
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        while (!m_stop.load()) {
            pollfd listening{m_fd, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0)
                continue;
            for (;;) {
                const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    break;
                answer(connection, reply);
                ::close(connection);
            }
        }
    }

    void answer(int connection, const QByteArray &reply)
    {
        timeval wait{2, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        QByteArray seen;
        char buffer[1024];
        while (!seen.contains("\r\n\r\n") && seen.size() < 4096) {
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0)
                return;
            seen.append(buffer, int(got));
        }
        if (!seen.startsWith("POST /API/Login/Range HTTP/1.1\r\n") || !seen.endsWith("\r\n\r\n")
            || !seen.contains("\r\nContent-Length: 0\r\n"))
            return; // not a whole check: the page gets no answer and times it out
        m_probes.fetch_add(1);
        for (int written = 0; written < reply.size();) {
            const ssize_t put = ::write(connection, reply.constData() + written, size_t(reply.size() - written));
            if (put <= 0)
                return;
            written += int(put);
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_probes{0};
    std::thread m_thread;
};

// Loopback addresses of their own; the probes all go to one listening port.
multicast::DeviceInfo deviceInfo(int i, quint16 webPort)
{
    multicast::DeviceInfo info;
    info.set_dev_type("NVR-16");
    info.set_software_version("V5.2.1");
    info.set_dev_name(QStringLiteral("Bench recorder %1").arg(i + 1).toStdString());
    info.set_mac(QStringLiteral("02:00:00:00:%1:%2")
                     .arg((i >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                     .arg(i & 0xff, 2, 16, QLatin1Char('0'))
                     .toStdString());
    info.set_p2pid(QStringLiteral("BENCHP2P%1").arg(i, 6, 10, QLatin1Char('0')).toStdString());
    info.set_channel_number(16);
    info.set_analogy_channel_number(0);
    info.set_dev_class(multicast::DEVICE_CLASS_RECORDER);
    info.set_activated(true);
    info.set_support_modify_net(true);
    info.set_wired_ip(QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250).toStdString());
    info.set_wired_mask("255.255.255.0");
    info.set_wired_gw("127.0.0.1");
    info.set_web_port(webPort);
    info.set_media_port(9000);
    return info;
}


// What the page does with each datagram and reply, without the page.
bool bareIntake(void *context, const std::vector<QByteArray> &datagrams, int *parsed)
{
    int count = 0;
    for (const QByteArray &datagram : datagrams) {
        multicast::Multicast message;
        if (!MulticastDatagram::unframe(datagram, message) || !message.has_reply())
            return false;
        std::string plain;
        if (!decrypt(context, message.key(), message.reply().enc_reply(), plain))
            return false;
        multicast::DecReply answer;
        if (!answer.ParseFromString(plain) || !answer.has_search_device())
            return false;
        const QJsonObject reply = QJsonDocument::fromJson(loginRangeReply()).object();
        if (!reply.value(QStringLiteral("data")).isObject())
            return false;
        ++count;
    }
    *parsed = count;
    return true;
}

} // namespace

Figures run(int devices)
{
    Figures figures;
    figures.devices = devices;
    MulticastDatagram::routeLibraryLog();
    AnsweringDevices answering;
    if (answering.port() == 0) {
        figures.error = QStringLiteral("no port for the probes");
        return figures;
    }

    Widget_Device_Online page;
    page.resize(1200, 600);
    page.show();
    QCoreApplication::processEvents();
    const std::string pageKey = page.ownPublicKey();
    if (pageKey.empty()) {
        figures.error = QStringLiteral("the page has no key");
        return figures;
    }

    // The recorded answers: every device seals for the page's key. A few
    // more are taken in first, untimed: the network stack's and the
    // message library's set-up on first use belong to neither side.
    const int warmDevices = 16;
    std::vector<QByteArray> warmDatagrams;
    std::vector<QByteArray> datagrams;
    {
        std::vector<std::unique_ptr<MulticastTestDevice>> senders;
        for (int i = 0; i < devices + warmDevices; ++i) {
            senders.push_back(std::make_unique<MulticastTestDevice>(QStringLiteral("bench-%1").arg(i).toStdString()));
            const QByteArray datagram = senders.back()->searchAnswer(deviceInfo(i, answering.port()), pageKey);
            if (datagram.isEmpty()) {
                figures.error = QStringLiteral("an answer could not be sealed");
                return figures;
            }
            (i < devices ? datagrams : warmDatagrams).push_back(datagram);
        }
    }

    // The baseline: the page's own key context is not reachable, so the
    // bare loop opens with a context of the same kind; it cannot open
    // answers sealed for the page, so it gets answers sealed for itself.
    {
        void *context = createCurvebox();
        const std::string bareKey = getPublicKey(context, true);
        std::vector<QByteArray> bareDatagrams;
        {
            std::vector<std::unique_ptr<MulticastTestDevice>> senders;
            for (int i = 0; i < devices; ++i) {
                senders.push_back(std::make_unique<MulticastTestDevice>(QStringLiteral("bare-%1").arg(i).toStdString()));
                bareDatagrams.push_back(senders.back()->searchAnswer(deviceInfo(i, answering.port()), bareKey));
            }
        }
        int parsed = 0;
        QElapsedTimer clock;
        clock.start();
        const bool ok = bareIntake(context, bareDatagrams, &parsed);
        figures.bareMs = clock.nsecsElapsed() / 1e6;
        destroyCurvebox(context);
        if (!ok || parsed != devices) {
            figures.error = QStringLiteral("the baseline did not open every answer");
            return figures;
        }
    }

    // The page: datagrams arrive as the worker's queued signal delivers them;
    // each found device's check is answered by the device's port as it
    // arrives.
    qint64 longestGap = 0;
    double answersMs = 0;
    const auto intake = [&](const std::vector<QByteArray> &batch) -> double {
        const int count = int(batch.size());
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        longestGap = 0;
        answersMs = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            // Every answer taken in and admitted; the checks go on behind.
            if (answersMs == 0 && int(page.foundList().size()) == count)
                answersMs = clock.nsecsElapsed() / 1e6;
            if (page.model()->rowCount() >= count)
                loop.quit();
        });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        ticks.start();
        limit.start(120000);
        clock.start();
        for (const QByteArray &datagram : batch)
            QMetaObject::invokeMethod(&page, "recv_search", Qt::QueuedConnection, Q_ARG(QByteArray, datagram));
        watch.start(0);
        loop.exec();
        return clock.nsecsElapsed() / 1e6;
    };
    intake(warmDatagrams);
    const int warmProbes = answering.takeProbes();
    page.clearResults();
    page.model()->clearRows();
    figures.pageMs = intake(datagrams);
    figures.longestGapMs = longestGap / 1e6;
    figures.answersMs = answersMs;
    figures.rows = page.model()->rowCount();
    const int probes = answering.takeProbes();
    if (figures.rows < devices)
        figures.error = QStringLiteral("the model holds %1 of %2 rows").arg(figures.rows).arg(devices);
    else if (warmProbes != warmDevices || probes != devices)
        figures.error = QStringLiteral("%1 of %2 probes reached the port").arg(probes).arg(devices);
    page.clearResults();
    return figures;
}

QJsonObject toJson(const Figures &figures)
{
    return QJsonObject{{"devices", figures.devices},
                       {"page_ms", figures.pageMs},
                       {"answers_ms", figures.answersMs},
                       {"bare_ms", figures.bareMs},
                       {"ratio", BenchSpread::ratio(figures.pageMs, figures.bareMs)},
                       {"longest_gap_ms", figures.longestGapMs},
                       {"rows", figures.rows},
                       {"error", figures.error}};
}

} // namespace LanSearchBench
