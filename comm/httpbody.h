#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class BodyInflater;
class QNetworkReply;
class QObject;

// Bytes of HTTP reply bodies the client holds at one time, over all its HTTP
// clients and replies. A body is charged as it grows and keeps its charge
// until its answer has been handed out, parse included: replies that are
// each within their limit cannot add up to gigabytes while they wait.
class HttpBodyBudget
{
public:
    // One large reply (a picture page) and a dozen ordinary ones at once.
    static constexpr qint64 DefaultCapacity = 96 * 1024 * 1024;

    static qint64 capacity();
    // Tests shrink it to show what happens when it runs out.
    static void setCapacity(qint64 bytes);
    static qint64 inUse();
    // False, and nothing taken, when bytes would pass the capacity.
    static bool take(qint64 bytes);
    static void give(qint64 bytes);
};

// One reply's body, taken as it arrives from a QNetworkReply and counted as
// it is once inflated, against the request's limit and the shared budget.
// The reply's read buffer is bounded too (watch()), so the network thread
// stops reading from the socket while the receiving thread is busy: what a
// device sends waits in the kernel, not in this process.
// Compressed bodies are inflated here rather than by the network stack,
// which would inflate a whole burst before anyone could count it.
class HttpBody
{
public:
    enum class Fault { None, TooLarge, OverBudget, Corrupt };

    // Far above any answer of a device's JSON interface.
    static constexpr qint64 DefaultLimit = 8 * 1024 * 1024;
    // Replies that carry files: playback pictures, face and snapshot images, a downloaded log.
    static constexpr qint64 LargeLimit = 64 * 1024 * 1024;
    // What the network thread reads ahead of the receiver, per reply.
    static constexpr qint64 ReadBufferSize = 256 * 1024;
    // Bodies up to this size are parsed on the spot, larger ones on a worker thread.
    static constexpr int InlineParseLimit = 64 * 1024;

    explicit HttpBody(qint64 limit);
    ~HttpBody();
    HttpBody(const HttpBody &) = delete;
    HttpBody &operator=(const HttpBody &) = delete;

    // Right after the request is posted: bounds what the network thread holds
    // for this reply, and leaves the inflating to HttpBody (the request names
    // the encodings itself, so the network stack does not inflate).
    static void watch(QNetworkReply *reply);
    static const char *acceptEncoding() { return "gzip, deflate"; }

    // Takes what the reply holds now. False once the body has failed: its
    // reply is to be aborted and answered as a failure.
    bool take(QNetworkReply *reply);
    // The length the reply announced (the total of downloadProgress): false
    // when it is beyond the limit, before its bytes come.
    bool announced(qint64 total);

    Fault fault() const { return m_fault; }
    const QByteArray &data() const { return m_data; }
    qint64 limit() const { return m_limit; }
    // Bytes read from the wire (compressed, when the body is).
    qint64 wireBytes() const { return m_wire; }
    // Gives the body's charge back to the budget; the data stays.
    void release();

    // What the operator is told of a body that failed.
    static QString faultText(Fault fault);
    // The reply object's key that carries faultText.
    static QString faultKey() { return QStringLiteral("failure"); }
    // For the warning line: what failed, and at what size.
    QString faultForLog() const;

private:
    bool append(const char *data, qint64 size);
    bool fail(Fault fault);

    qint64 m_limit;
    QByteArray m_data;
    qint64 m_wire = 0;
    qint64 m_charged = 0;
    bool m_encodingKnown = false;
    std::unique_ptr<BodyInflater> m_inflater;
    Fault m_fault = Fault::None;
};

// Runs work on the thread pool and then done on the owner's thread, in the
// owner's event loop; done never runs once cut() has been called (the owner
// is going), however far the work has got.
class OffThreadWork
{
public:
    explicit OffThreadWork(QObject *owner);
    ~OffThreadWork();
    OffThreadWork(const OffThreadWork &) = delete;
    OffThreadWork &operator=(const OffThreadWork &) = delete;

    void run(std::function<void()> work, std::function<void()> done);
    void cut();

private:
    struct Link;
    std::shared_ptr<Link> m_link;
};
