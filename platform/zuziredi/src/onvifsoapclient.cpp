/*
 * Sends ONVIF requests over SOAP to one camera and copies the answers into plain structures. A
 * public method fills a gSOAP request on the stack and hands callAt a lambda; callAt frees the
 * previous answer, adds credentials, runs the lambda, answers one HTTP digest challenge and sorts
 * failures into an OnvifResult. Hooks put into the gSOAP engine bound an answer in time, size and
 * markup, and let another thread cut a waiting request. The engine, the saved digest, the clock
 * offset and the last error text are shared by the requests of one client, so they run one at a
 * time. readClockOffset belongs before authenticated calls, because its result goes into their
 * time stamps.
 */
#include "onvifsoapclient.h"
#include "onviflog.h"
#include "onvifmarkupcount.h"

#include "soapH.h"
#include "httpda.h"
#include "wsseapi.h"

#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

namespace zuziredi {

namespace {

// Limits on what a camera's answer may make us hold: these messages are a
// few kilobytes; the bounds keep a hostile or broken peer from exhausting
// memory or stack.
constexpr uint64_t kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr unsigned kMaxXmlDepth = 64;
constexpr size_t kMaxRepeats = 4096;
constexpr int kDefaultTimeoutMs = 5000;

// gSOAP takes positive time-outs as seconds and negative ones as microseconds.
int gsoapTimeout(int ms)
{
    // A result of 0 means no time-out to gSOAP, which is what zero or negative input gives. 5000
    // ms becomes -5000000, that is five million microseconds.
    return ms > 0 ? -ms * 1000 : 0;
}

const char *refusalText(MarkupCount::Refusal refusal)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a new refusal is added.
    switch (refusal) {
    case MarkupCount::Refusal::Elements: return "too many elements";
    case MarkupCount::Refusal::Attributes: return "too many attributes";
    case MarkupCount::Refusal::AttributesOfOneElement: return "too many attributes on one element";
    case MarkupCount::Refusal::Depth: return "nested too deep";
    case MarkupCount::Refusal::DocumentType: return "a document type declaration";
    case MarkupCount::Refusal::None: break;
    }
    return "refused";
}

void wipe(std::string &secret)
{
    // The writes go through a volatile pointer because the string is about to be cleared: plain
    // stores that nothing reads again could be optimised away. An empty string has no byte to
    // overwrite.
    if (!secret.empty()) {
        volatile char *p = &secret[0];
        for (size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
    }
    secret.clear();
}

// Optional SOAP elements arrive as pointers, null when absent. An absent element and an empty one
// both come out as an empty string.
std::string text(const std::string *s)
{
    return s ? *s : std::string();
}

struct UrlFields
{
    std::string scheme; // "http://"
    std::string authority; // host[:port], without user info
    std::string host;
    std::string rest; // path and query, from the first '/'
};

// Returns false for a text without "://", with nothing before it, with an empty authority, or with
// an unclosed '['. The fields may be partly filled then, so callers must not read them after a
// false.
bool splitUrl(const std::string &url, UrlFields &fields)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        return false;
    fields.scheme = url.substr(0, schemeEnd + 3);
    const size_t authStart = schemeEnd + 3;
    size_t authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos)
        authEnd = url.size();
    std::string authority = url.substr(authStart, authEnd - authStart);
    // The last '@' ends the user info, so a password that itself holds an '@' does not leak into
    // the host.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return false;
    fields.authority = authority;
    // An IPv6 host holds colons of its own, so it ends at ']' and not at the first ':'. The
    // brackets stay in the host: "[::1]:80" gives host "[::1]", and the port is still what follows
    // it in the authority.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        fields.host = authority.substr(0, close + 1);
    } else {
        fields.host = authority.substr(0, authority.find(':'));
    }
    fields.rest = url.substr(authEnd);
    if (fields.rest.empty() || fields.rest[0] != '/')
        fields.rest.insert(0, "/");
    return true;
}

// Compares the spelling only, ignoring case, with no name lookup: a host name and the numeric
// address it resolves to count as different hosts.
bool sameHost(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char above 127 can be;
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads the broken-down time as UTC and leaves out untouched when it returns false. For a local
// time the result is the wall clock counted as if it were UTC, not a moment in time: 14:00 local
// against 12:00 UTC gives values 7200 apart.
bool secondsOf(const tt__DateTime *when, int64_t &out)
{
    if (!when || !when->Date || !when->Time)
        return false;
    std::tm tm{};
    tm.tm_year = when->Date->Year - 1900;
    tm.tm_mon = when->Date->Month - 1;
    tm.tm_mday = when->Date->Day;
    tm.tm_hour = when->Time->Hour;
    tm.tm_min = when->Time->Minute;
    tm.tm_sec = when->Time->Second;
    // timegm would not reject such a date but carry it over: month 13 would quietly become January
    // of the next year.
    if (when->Date->Month < 1 || when->Date->Month > 12 || when->Date->Day < 1 || when->Date->Day > 31)
        return false;
    const time_t seconds = timegm(&tm);
    // -1 is how timegm reports failure. It is also the value of the last second of 1969, which
    // therefore counts as unreadable too.
    if (seconds == static_cast<time_t>(-1))
        return false;
    out = static_cast<int64_t>(seconds);
    return true;
}

// xsd:duration as cameras write it ("PT5S", "PT1M30S", "P1DT2H", "PT0.5S"):
// whole seconds (fractions dropped), 0 for what does not read. Read by hand
// rather than with the C library, whose decimal point follows the locale.
int64_t durationSeconds(const std::string &text)
{
    // Besides rejecting what is no duration, the cap of 64 characters limits how many numbers can
    // be added up. Together with the cap on each number below it keeps total far from overflowing.
    if (text.size() < 2 || text.size() > 64 || text[0] != 'P')
        return 0;
    int64_t total = 0;
    bool inTime = false;
    int64_t number = 0;
    bool haveNumber = false;
    bool inFraction = false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // A 'T' that follows digits with no unit, as in "P1T2H", falls through to the unit switch
        // and makes the whole text unreadable.
        if (c == 'T' && !haveNumber) {
            inTime = true;
        } else if (c >= '0' && c <= '9') {
            // Digits after the decimal point are passed over without touching number, so "PT1.9S"
            // gives 1 and "PT0.5S" gives 0.
            if (!inFraction) {
                number = number * 10 + (c - '0');
                if (number > 1000000000)
                    return 0;
            }
            haveNumber = true;
        } else if (c == '.' && haveNumber && !inFraction) {
            inFraction = true;
        } else {
            if (!haveNumber)
                return 0;
            int64_t unit = 0;
            // Each letter closes the number before it. "PT1M30S" adds 1 * 60 and then 30 * 1,
            // giving 90; "P1DT2H" adds 86400 and 7200, giving 93600.
            switch (c) {
            case 'Y': unit = 365 * 86400; break;
            // The same letter means months before the 'T' and minutes after it. Months count as 30
            // days and years as 365, since a duration alone has no calendar to go by.
            case 'M': unit = inTime ? 60 : 30 * 86400; break;
            case 'W': unit = 7 * 86400; break;
            case 'D': unit = 86400; break;
            case 'H': unit = 3600; break;
            case 'S': unit = 1; break;
            default: return 0;
            }
            total += number * unit;
            number = 0;
            haveNumber = false;
            inFraction = false;
        }
    }
    // Digits left without a unit, as in "PT5", make the text unreadable, even when earlier parts
    // were fine.
    return haveNumber ? 0 : total;
}

// Flattens an event's item list into name and value pairs in the camera's order. Repeated names
// are kept, and a missing list gives an empty result.
std::vector<std::pair<std::string, std::string>> itemsOf(const tt__ItemList *list)
{
    std::vector<std::pair<std::string, std::string>> items;
    if (list) {
        for (const tt__SimpleItem *item : list->SimpleItem) {
            if (item)
                items.emplace_back(item->Name, item->Value);
        }
    }
    return items;
}

OnvifIPv4Address addressOf(const tt__PrefixedIPv4Address &a)
{
    return OnvifIPv4Address{a.Address, a.PrefixLength};
}

} // namespace

std::string rebaseServiceAddress(const std::string &xaddr, const std::string &login)
{
    UrlFields service;
    UrlFields device;
    if (!splitUrl(xaddr, service) || !splitUrl(login, device))
        return xaddr;
    if (sameHost(service.host, device.host))
        return xaddr;
    return device.scheme + device.authority + service.rest;
}

// A stop from another thread must cut a request that waits on the camera
// (a PullMessages holds for seconds). gSOAP opens and closes its sockets
// through these hooks, so the open socket is known under a lock and is never
// shut down after gSOAP closed it (its number could name another file by then).
std::string rebaseStreamAddress(const std::string &uri, const std::string &login)
{
    UrlFields stream;
    UrlFields device;
    if (!splitUrl(uri, stream) || !splitUrl(login, device))
        return uri;
    if (sameHost(stream.host, device.host))
        return uri;
    // The authority begins with the host, so what remains is ":port", or nothing when the port is
    // left to the scheme's default.
    const std::string port = stream.authority.substr(stream.host.size());
    return stream.scheme + device.host + port + stream.rest;
}

// Engine state and hooks of one client. gSOAP calls the static hooks with its own struct, whose
// user field leads back here. Only openSocket, under socketLock, and the atomic interrupted flag
// are meant for two threads; the other fields carry no lock and belong to the thread that runs the
// request.
struct OnvifSoapClient::Context
{
    soap *ctx = nullptr;
    // Digest data saved from the camera's first challenge and put back into the engine for later
    // requests. It may be restored or released only while digestSaved is true.
    http_da_info digest{};
    bool digestSaved = false;
    // The limit for a whole answer, from which receive works out the time-out of each single read.
    // Zero or less turns the limit off.
    int receiveTimeoutMs = kDefaultTimeoutMs;

    std::mutex socketLock;
    SOAP_SOCKET openSocket = SOAP_INVALID_SOCKET;
    std::atomic<bool> interrupted{false};
    SOAP_SOCKET (*gsoapOpen)(soap *, const char *, const char *, int) = nullptr;
    int (*gsoapClose)(soap *, SOAP_SOCKET) = nullptr;

    static SOAP_SOCKET open(soap *s, const char *endpoint, const char *host, int port)
    {
        Context *self = static_cast<Context *>(s->user);
        // A stop that came before the connection was made must not lead to a new one. The TCP
        // error set here is what resultOf turns into ConnectFailed.
        if (self->interrupted) {
            s->errnum = 0;
            soap_set_receiver_error(s, "interrupted", nullptr, SOAP_TCP_ERROR);
            return SOAP_INVALID_SOCKET;
        }
        // Connecting runs without the lock, since it can take as long as the connect time-out and
        // interrupt() would have to wait for it.
        const SOAP_SOCKET socket = self->gsoapOpen(s, endpoint, host, port);
        std::lock_guard<std::mutex> guard(self->socketLock);
        if (soap_valid_socket(socket)) {
            self->openSocket = socket;
            // interrupt() may have run while the connection was being made, when there was no
            // socket for it to shut down. As it sets the flag under the same lock, either this
            // check sees the flag or interrupt() sees the socket.
            if (self->interrupted)
                ::shutdown(socket, SHUT_RDWR);
        }
        return socket;
    }

    static int close(soap *s, SOAP_SOCKET socket)
    {
        Context *self = static_cast<Context *>(s->user);
        // The lock is held across the real close, so interrupt() either finds the socket still
        // open or no longer finds it at all.
        std::lock_guard<std::mutex> guard(self->socketLock);
        if (self->openSocket == socket)
            self->openSocket = SOAP_INVALID_SOCKET;
        return self->gsoapClose(s, socket);
    }

    // One exchange's answer as a whole has receiveTimeoutMs from its first
    // read (the request has gone out by then): a camera that trickles a byte
    // now and then would otherwise hold a request for as long as it likes,
    // each read waiting only for the next byte.
    using Clock = std::chrono::steady_clock;
    // The engine's own functions, saved by the constructor so that the hooks can pass the work on
    // to them.
    size_t (*gsoapRecv)(soap *, char *, size_t) = nullptr;
    int (*gsoapPrepareRecv)(soap *, const char *, size_t) = nullptr;
    bool deadlineArmed = false;
    Clock::time_point deadline;
    bool overDeadline = false;
    // Turned off by httpGet for the length of its request. beginExchange does not touch it.
    bool countMarkup = true;
    MarkupCount markup;
    bool refused = false;
    uint64_t received = 0;

    // Must run before each attempt: otherwise the second attempt would inherit the first one's
    // deadline, markup counts and byte total, and a refusal flag would stick to later answers.
    void beginExchange()
    {
        deadlineArmed = false;
        overDeadline = false;
        markup.reset();
        refused = false;
        received = 0;
    }

    static size_t receive(soap *s, char *buffer, size_t length)
    {
        Context *self = static_cast<Context *>(s->user);
        // Reading zero bytes is how this hook tells the engine that the input has ended, so the
        // engine gives up on the answer.
        if (self->interrupted)
            return 0;
        if (self->receiveTimeoutMs > 0) {
            const Clock::time_point now = Clock::now();
            // The deadline is set by the first read and then stays fixed, however many reads
            // follow. With 5000 ms, a read that starts 3000 ms after the first one may wait 2000
            // ms at most.
            if (!self->deadlineArmed) {
                self->deadline = now + std::chrono::milliseconds(self->receiveTimeoutMs);
                self->deadlineArmed = true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(self->deadline - now).count();
            // This check has to come before the time-out is set: a remainder below one millisecond
            // is cut to 0, and 0 would tell gSOAP to wait without end.
            if (left <= 0) {
                self->overDeadline = true;
                return 0;
            }
            s->recv_timeout = gsoapTimeout(static_cast<int>(left));
        }
        const size_t got = self->gsoapRecv(s, buffer, length);
        // The wait of a read ends at the deadline, give or take the poll's
        // rounding: nothing read by then is the deadline's doing.
        if (got == 0 && self->receiveTimeoutMs > 0
            && Clock::now() + std::chrono::milliseconds(2) >= self->deadline)
            self->overDeadline = true;
        return got;
    }

    // Sees the answer's bytes (inflated, when the camera compressed them)
    // before the engine parses them.
    static int prepareReceive(soap *s, const char *bytes, size_t length)
    {
        Context *self = static_cast<Context *>(s->user);
        // Bytes may already be in hand when the stop comes, so the flag is checked here as well
        // and the rest of the answer is not parsed.
        if (self->interrupted)
            return SOAP_EOF;
        self->received += length;
        // The error code stops the engine, but it could have other causes; the refused flag is
        // what tells callAt that the markup counter said no.
        if (self->countMarkup && !self->markup.feed(bytes, length)) {
            self->refused = true;
            return SOAP_LENGTH;
        }
        // The hook that was there before may be null, in which case the bytes simply go on to the
        // parser.
        return self->gsoapPrepareRecv ? self->gsoapPrepareRecv(s, bytes, length) : SOAP_OK;
    }
};

OnvifSoapClient::OnvifSoapClient(std::string deviceAddress, std::string user, std::string password)
    : m_deviceAddress(std::move(deviceAddress))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , d(new Context)
{
    // With the keep-alive mode one connection can serve several requests. That is why callAt
    // closes the socket after a failure: the unread rest of an answer would otherwise be taken for
    // the start of the next one.
    d->ctx = soap_new1(SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    soap_register_plugin(d->ctx, http_da);
    // A camera that closed the connection, or a stop that shut the socket
    // down, makes a write fail: an error, never SIGPIPE.
    d->ctx->socket_flags = MSG_NOSIGNAL;
    // Has to be set before any hook can run, as each of them starts by reading its Context from
    // here. The Context is held by pointer, so its address does not change.
    d->ctx->user = d.get();
    // The engine's functions are saved first and replaced afterwards, and this happens after the
    // plugin is registered, so a function the plugin may have put in place stays in the chain.
    d->gsoapOpen = d->ctx->fopen;
    d->gsoapClose = d->ctx->fclosesocket;
    d->ctx->fopen = &Context::open;
    d->ctx->fclosesocket = &Context::close;
    d->gsoapRecv = d->ctx->frecv;
    d->ctx->frecv = &Context::receive;
    d->gsoapPrepareRecv = d->ctx->fpreparerecv;
    d->ctx->fpreparerecv = &Context::prepareReceive;
    d->ctx->recv_maxlength = kMaxAnswerBytes;
    d->ctx->maxlevel = kMaxXmlDepth;
    d->ctx->maxoccurs = kMaxRepeats;
    setTimeouts(kDefaultTimeoutMs, kDefaultTimeoutMs, kDefaultTimeoutMs);
}

OnvifSoapClient::~OnvifSoapClient()
{
    // The release needs a live engine, so it comes before soap_free. Freeing the engine can still
    // close a kept connection through Context::close, which works because d is destroyed only
    // after this body ends.
    if (d->digestSaved)
        http_da_release(d->ctx, &d->digest);
    soap_destroy(d->ctx);
    soap_end(d->ctx);
    soap_free(d->ctx);
    wipe(m_password);
    wipe(m_user);
}

// The receive value is stored twice: as the engine's time-out for one read and as the limit for
// the whole answer. receive overwrites the first from the second, so changing just the engine's
// value would have no effect while a limit is set.
void OnvifSoapClient::setTimeouts(int connectMs, int sendMs, int receiveMs)
{
    d->ctx->connect_timeout = gsoapTimeout(connectMs);
    d->ctx->send_timeout = gsoapTimeout(sendMs);
    d->ctx->recv_timeout = gsoapTimeout(receiveMs);
    d->receiveTimeoutMs = receiveMs;
}

// Turns the engine's code into a result and leaves a readable text in m_lastError, which success
// clears. It must run before the next request, because the fault texts live in engine memory that
// callAt frees.
OnvifResult OnvifSoapClient::resultOf(int code)
{
    soap *s = d->ctx;
    if (code == SOAP_OK) {
        m_lastError.clear();
        return OnvifResult::Ok;
    }
    // SOAP_FAULT and friends carry the camera's code, subcode and reason;
    // transport errors only gSOAP's number.
    const char **faultCode = soap_faultcode(s);
    const char *sub = soap_fault_subcode(s);
    const char *reason = soap_fault_string(s);
    m_lastError = "error " + std::to_string(code);
    if (faultCode && *faultCode)
        m_lastError += std::string(" ") + *faultCode;
    if (sub)
        m_lastError += std::string(" ") + sub;
    if (reason)
        m_lastError += std::string(": ") + reason;
    // This test stands before the one for faults because a camera may refuse credentials with an
    // ordinary SOAP fault whose subcode names NotAuthorized. The subcode is searched, not
    // compared, since it carries a namespace prefix.
    if (code == 401 || (sub && std::strstr(sub, "NotAuthorized")))
        return OnvifResult::AuthFailed;
    if (code == SOAP_FAULT || code == SOAP_CLI_FAULT || code == SOAP_SVR_FAULT)
        return OnvifResult::Fault;
    if (code == SOAP_TCP_ERROR)
        return OnvifResult::ConnectFailed;
    // What remains is, for example, an HTTP status other than 401 or an answer that does not
    // parse.
    return OnvifResult::BadAnswer;
}

template<typename Call>
OnvifResult OnvifSoapClient::call(bool authenticated, Call &&invoke)
{
    // The device service is the one reached at the login address itself. The other services take
    // an endpoint that capabilities() or services() returned.
    return callAt(m_deviceAddress, authenticated, std::forward<Call>(invoke));
}

template<typename Call>
OnvifResult OnvifSoapClient::callAt(const std::string &endpoint, bool authenticated, Call &&invoke)
{
    // invoke can run twice, so it must leave its request usable for a second go. It returns the
    // engine's code. Whatever the response points to stays in engine memory until the next call
    // here frees it.
    soap *s = d->ctx;
    if (endpoint.compare(0, 8, "https://") == 0 || endpoint.compare(0, 8, "HTTPS://") == 0) {
        // Not before certificates can be pinned: credentials never go to an
        // unverified TLS peer.
        onvifWarning("a camera service over HTTPS is not used");
        m_lastError = "HTTPS service address refused";
        return OnvifResult::BadAnswer;
    }
    // An empty endpoint ends here too, which is what happens when the camera did not report the
    // service that was asked for.
    if (endpoint.compare(0, 7, "http://") != 0) {
        m_lastError = "no service address";
        return OnvifResult::BadAnswer;
    }
    // The flag stays set until resume(), so after a stop further requests fail at once without
    // touching the network.
    if (d->interrupted) {
        m_lastError = "interrupted";
        return OnvifResult::ConnectFailed;
    }
    int code = SOAP_OK;
    // A second round happens only after a digest challenge; every other outcome returns or breaks
    // out in the round where it occurred.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh header each time: the digest's nonce and Created must not repeat.
        soap_destroy(s);
        soap_end(s);
        // The old header lay in the memory just freed. Left in place, the pointer would be used
        // when the next header is built.
        s->header = nullptr;
        if (authenticated && !m_user.empty()) {
            // The time is given by the camera's clock, because a camera may reject a token whose
            // time is too far from its own. With an offset of 60, a request sent at 1000 here is
            // stamped 1060.
            const time_t created = std::time(nullptr) + static_cast<time_t>(m_clockOffset);
            soap_wsse_add_UsernameTokenDigest_at(s, "User", m_user.c_str(), m_password.c_str(), created);
            if (d->digestSaved)
                http_da_restore(s, &d->digest);
        }
        const auto started = std::chrono::steady_clock::now();
        d->beginExchange();
        code = invoke(s, endpoint.c_str());
        // Checked before the code is looked at, so that a refusal is reported with its reason and
        // not as a general parse error. The rest of the answer is unread, hence the close.
        if (d->refused) {
            soap_closesock(s);
            const char *what = refusalText(d->markup.refusal());
            onvifWarning("dropped a camera answer (%s) after %llu bytes", what,
                         static_cast<unsigned long long>(d->received));
            m_lastError = std::string("answer refused: ") + what;
            return OnvifResult::BadAnswer;
        }
        // An answer that was complete in spite of the passed deadline is still used; only a failed
        // one is put down to the time.
        if (d->overDeadline && code != SOAP_OK) {
            soap_closesock(s);
            m_lastError = "no complete answer in time";
            return OnvifResult::TimedOut;
        }
        // With errnum at 0 there is no system error to report, so the time since the attempt began
        // decides: with a limit of 5000 ms, an end after 5000 ms or more is a time-out, an end
        // after 200 ms is a cut answer.
        if (code == SOAP_EOF && s->errnum == 0 && d->receiveTimeoutMs > 0) {
            // The answer stopped: silence for the whole time-out, or the end of
            // the connection (closed early, or cut at the size limit).
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            soap_closesock(s);
            m_lastError = waited.count() >= d->receiveTimeoutMs ? "no answer in time" : "answer cut short, or over the size limit";
            return waited.count() >= d->receiveTimeoutMs ? OnvifResult::TimedOut : OnvifResult::BadAnswer;
        }
        // The camera asks for HTTP digest as well: answer its challenge once.
        if (code == 401 && authenticated && !m_user.empty() && !d->digestSaved && s->authrealm) {
            http_da_save(s, &d->digest, s->authrealm, m_user.c_str(), m_password.c_str());
            d->digestSaved = true;
            continue;
        }
        break;
    }
    if (code != SOAP_OK)
        soap_closesock(s);
    return resultOf(code);
}

// Stores the camera's UTC time minus this machine's: camera at 1060, here 1000, offset 60. On
// failure the old offset stays in force.
OnvifResult OnvifSoapClient::readClockOffset()
{
    OnvifDateTime when;
    const OnvifResult result = systemDateAndTime(when);
    if (result != OnvifResult::Ok)
        return result;
    if (!when.hasUtc) {
        m_lastError = "no UTC time in the answer";
        return OnvifResult::BadAnswer;
    }
    m_clockOffset = when.utc - static_cast<int64_t>(std::time(nullptr));
    return OnvifResult::Ok;
}

// The pattern the reading methods share: request and response live on the stack, a result other
// than Ok returns before out is written, and the values are copied because the next request frees
// what the response points to.
OnvifResult OnvifSoapClient::deviceInformation(OnvifDeviceInformation &out)
{
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetDeviceInformation(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.manufacturer = response.Manufacturer;
    out.model = response.Model;
    out.firmwareVersion = response.FirmwareVersion;
    out.serialNumber = response.SerialNumber;
    out.hardwareId = response.HardwareId;
    return result;
}

OnvifResult OnvifSoapClient::capabilities(OnvifServiceAddresses &out)
{
    _tds__GetCapabilities request;
    request.Category.push_back(tt__CapabilityCategory__All);
    _tds__GetCapabilitiesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetCapabilities(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    // An answer can be well formed and still lack this element, so that case gets its own error
    // text and BadAnswer.
    const tt__Capabilities *caps = response.Capabilities;
    if (!caps) {
        m_lastError = "no capabilities in the answer";
        return OnvifResult::BadAnswer;
    }
    auto rebased = [this](const std::string &xaddr) {
        return xaddr.empty() ? xaddr : rebaseServiceAddress(xaddr, m_deviceAddress);
    };
    // Starting from a fresh structure keeps addresses from an earlier answer from surviving when
    // the camera no longer reports that service. Services that are missing stay empty.
    out = OnvifServiceAddresses();
    if (caps->Device) {
        out.device = rebased(caps->Device->XAddr);
        const tt__SystemCapabilities *system = caps->Device->System;
        // The flag is optional in the answer. Firmware upgrade counts as supported only when each
        // level is present and the value is true.
        out.firmwareUpgrade = system && system->FirmwareUpgrade && *system->FirmwareUpgrade;
    }
    if (caps->Media)
        out.media = rebased(caps->Media->XAddr);
    if (caps->PTZ)
        out.ptz = rebased(caps->PTZ->XAddr);
    if (caps->Events)
        out.events = rebased(caps->Events->XAddr);
    if (caps->Imaging)
        out.imaging = rebased(caps->Imaging->XAddr);
    if (caps->Analytics)
        out.analytics = rebased(caps->Analytics->XAddr);
    return result;
}

// Finds the same addresses as capabilities(), but by matching each service's namespace.
// firmwareUpgrade is not filled in here and keeps its initial value.
OnvifResult OnvifSoapClient::services(OnvifServiceAddresses &out)
{
    _tds__GetServices request;
    request.IncludeCapability = false;
    _tds__GetServicesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetServices(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out = OnvifServiceAddresses();
    for (const tds__Service *service : response.Service) {
        if (!service || service->XAddr.empty())
            continue;
        const std::string xaddr = rebaseServiceAddress(service->XAddr, m_deviceAddress);
        // The match is exact, version part included. Other namespaces are passed over, and if one
        // appears twice the later entry wins.
        const std::string &ns = service->Namespace;
        if (ns == "http://www.onvif.org/ver10/device/wsdl")
            out.device = xaddr;
        else if (ns == "http://www.onvif.org/ver10/media/wsdl")
            out.media = xaddr;
        else if (ns == "http://www.onvif.org/ver20/ptz/wsdl")
            out.ptz = xaddr;
        else if (ns == "http://www.onvif.org/ver10/events/wsdl")
            out.events = xaddr;
        else if (ns == "http://www.onvif.org/ver20/imaging/wsdl")
            out.imaging = xaddr;
        else if (ns == "http://www.onvif.org/ver20/analytics/wsdl")
            out.analytics = xaddr;
    }
    return result;
}

OnvifResult OnvifSoapClient::networkInterfaces(std::vector<OnvifNetworkInterface> &out)
{
    _tds__GetNetworkInterfaces request;
    _tds__GetNetworkInterfacesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetNetworkInterfaces(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__NetworkInterface *nic : response.NetworkInterfaces) {
        if (!nic)
            continue;
        OnvifNetworkInterface item;
        item.token = nic->token;
        item.enabled = nic->Enabled;
        if (nic->Info) {
            item.name = text(nic->Info->Name);
            item.hwAddress = nic->Info->HwAddress;
            // An MTU of 0 stands for one the camera did not report.
            item.mtu = nic->Info->MTU ? *nic->Info->MTU : 0;
        }
        if (nic->IPv4) {
            item.ipv4Enabled = nic->IPv4->Enabled;
            if (const tt__IPv4Configuration *config = nic->IPv4->Config) {
                item.dhcp = config->DHCP;
                for (const tt__PrefixedIPv4Address *a : config->Manual) {
                    if (a)
                        item.manual.push_back(addressOf(*a));
                }
                if (config->FromDHCP)
                    item.fromDhcp.push_back(addressOf(*config->FromDHCP));
            }
        }
        out.push_back(std::move(item));
    }
    return result;
}

void OnvifSoapClient::interrupt()
{
    // Setting the flag and reading the socket under one lock pairs with Context::open, so a
    // connection that is just being made is cut as well. The socket is only shut down here, which
    // wakes the waiting read; closing it stays with the engine's thread.
    std::lock_guard<std::mutex> guard(d->socketLock);
    d->interrupted = true;
    if (soap_valid_socket(d->openSocket))
        ::shutdown(d->openSocket, SHUT_RDWR);
}

// Lifts a stop so that requests can run again. A socket that was shut down is not revived by this.
void OnvifSoapClient::resume()
{
    d->interrupted = false;
}

bool OnvifSoapClient::interrupted() const
{
    return d->interrupted;
}

// Sent without credentials: the clock offset that a valid token depends on comes from this very
// answer, and ONVIF lets this request through before authentication.
OnvifResult OnvifSoapClient::systemDateAndTime(OnvifDateTime &out)
{
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse response;
    const OnvifResult result = call(false, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetSystemDateAndTime(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    const tt__SystemDateTime *when = response.SystemDateAndTime;
    if (!when) {
        m_lastError = "no date and time in the answer";
        return OnvifResult::BadAnswer;
    }
    out = OnvifDateTime();
    out.ntp = when->DateTimeType == tt__SetDateTimeType__NTP;
    out.daylightSavings = when->DaylightSavings;
    if (when->TimeZone)
        out.timeZone = when->TimeZone->TZ;
    // The two times are read separately, and either may be missing. Where a flag is false, the
    // matching value says nothing.
    out.hasUtc = secondsOf(when->UTCDateTime, out.utc);
    out.hasLocal = secondsOf(when->LocalDateTime, out.local);
    return result;
}

OnvifResult OnvifSoapClient::defaultGateway(std::vector<std::string> &ipv4)
{
    _tds__GetNetworkDefaultGateway request;
    _tds__GetNetworkDefaultGatewayResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetNetworkDefaultGateway(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    // An answer without a gateway element is a success with an empty list, not an error.
    ipv4.clear();
    if (response.NetworkGateway)
        ipv4 = response.NetworkGateway->IPv4Address;
    return result;
}

OnvifResult OnvifSoapClient::dns(OnvifDns &out)
{
    _tds__GetDNS request;
    _tds__GetDNSResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetDNS(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out = OnvifDns();
    if (const tt__DNSInformation *info = response.DNSInformation) {
        out.fromDhcp = info->FromDHCP;
        for (const tt__IPAddress *a : info->DNSManual) {
            // Entries without an IPv4 address, such as IPv6 ones, are left out.
            if (a && a->IPv4Address)
                out.manual.push_back(*a->IPv4Address);
        }
        for (const tt__IPAddress *a : info->DNSFromDHCP) {
            if (a && a->IPv4Address)
                out.dhcp.push_back(*a->IPv4Address);
        }
    }
    return result;
}

OnvifResult OnvifSoapClient::networkProtocols(std::vector<OnvifNetworkProtocol> &out)
{
    _tds__GetNetworkProtocols request;
    _tds__GetNetworkProtocolsResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetNetworkProtocols(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__NetworkProtocol *p : response.NetworkProtocols) {
        if (!p)
            continue;
        OnvifNetworkProtocol item;
        // The three protocols ONVIF names here; a value that is neither HTTP nor HTTPS is reported
        // as RTSP. setNetworkProtocols maps the names back in the same way.
        item.name = p->Name == tt__NetworkProtocolType__HTTP ? "HTTP"
                  : p->Name == tt__NetworkProtocolType__HTTPS ? "HTTPS" : "RTSP";
        item.enabled = p->Enabled;
        item.ports = p->Port;
        out.push_back(std::move(item));
    }
    return result;
}

OnvifResult OnvifSoapClient::setNetworkInterface(const std::string &token, bool dhcp, const std::string &address,
                                                 int prefixLength, bool &rebootNeeded)
{
    // The request is a chain of pointers to locals of this method, so each of them has to be
    // declared outside the if and live until the call returns.
    _tds__SetNetworkInterfaces request;
    request.InterfaceToken = token;
    tt__NetworkInterfaceSetConfiguration config;
    bool enabled = true;
    config.Enabled = &enabled;
    tt__IPv4NetworkInterfaceSetConfiguration ipv4;
    ipv4.Enabled = &enabled;
    bool useDhcp = dhcp;
    ipv4.DHCP = &useDhcp;
    tt__PrefixedIPv4Address manual;
    // With DHCP the address and prefix length passed in are ignored, and no manual entry is sent.
    if (!dhcp) {
        manual.Address = address;
        manual.PrefixLength = prefixLength;
        ipv4.Manual.push_back(&manual);
    }
    config.IPv4 = &ipv4;
    request.NetworkInterface = &config;
    _tds__SetNetworkInterfacesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SetNetworkInterfaces(s, endpoint, nullptr, &request, response);
    });
    // Set in each case, so after a failed request the caller does not read a stale value.
    rebootNeeded = result == OnvifResult::Ok && response.RebootNeeded;
    return result;
}

OnvifResult OnvifSoapClient::setDefaultGateway(const std::string &ipv4)
{
    _tds__SetNetworkDefaultGateway request;
    // An empty string sends a request with no address in it, not one with an empty address.
    if (!ipv4.empty())
        request.IPv4Address.push_back(ipv4);
    _tds__SetNetworkDefaultGatewayResponse response;
    return call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SetNetworkDefaultGateway(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::setDns(bool fromDhcp, const std::vector<std::string> &ipv4)
{
    _tds__SetDNS request;
    request.FromDHCP = fromDhcp;
    // Both vectors get their full size before pointers into them are taken. Growing them inside
    // the loop would move the elements and leave the request pointing at freed memory. The copy in
    // texts is needed because the request takes pointers to non-const strings.
    std::vector<tt__IPAddress> addresses(ipv4.size());
    std::vector<std::string> texts = ipv4;
    for (size_t i = 0; i < ipv4.size(); ++i) {
        addresses[i].Type = tt__IPType__IPv4;
        addresses[i].IPv4Address = &texts[i];
        request.DNSManual.push_back(&addresses[i]);
    }
    _tds__SetDNSResponse response;
    return call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SetDNS(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::setNetworkProtocols(const std::vector<OnvifNetworkProtocol> &protocols)
{
    _tds__SetNetworkProtocols request;
    // Sized in advance, since the request keeps pointers to the elements.
    std::vector<tt__NetworkProtocol> items(protocols.size());
    for (size_t i = 0; i < protocols.size(); ++i) {
        const std::string &name = protocols[i].name;
        items[i].Name = name == "HTTP" ? tt__NetworkProtocolType__HTTP
                      : name == "HTTPS" ? tt__NetworkProtocolType__HTTPS : tt__NetworkProtocolType__RTSP;
        items[i].Enabled = protocols[i].enabled;
        items[i].Port = protocols[i].ports;
        request.NetworkProtocols.push_back(&items[i]);
    }
    _tds__SetNetworkProtocolsResponse response;
    return call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SetNetworkProtocols(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::softFactoryDefault()
{
    _tds__SetSystemFactoryDefault request;
    request.FactoryDefault = tt__FactoryDefaultType__Soft;
    _tds__SetSystemFactoryDefaultResponse response;
    return call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SetSystemFactoryDefault(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::reboot()
{
    _tds__SystemReboot request;
    _tds__SystemRebootResponse response;
    return call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__SystemReboot(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::startFirmwareUpgrade(OnvifUpgradeAnswer &out)
{
    _tds__StartFirmwareUpgrade request;
    _tds__StartFirmwareUpgradeResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__StartFirmwareUpgrade(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    // The upload address is rebased like a service address, so the upload goes to the host the
    // client logged in to. An empty one stays empty.
    out.uploadUri = response.UploadUri.empty() ? response.UploadUri : rebaseServiceAddress(response.UploadUri, m_deviceAddress);
    // A duration that is missing or unreadable comes out as 0 and cannot be told from a real zero.
    out.uploadDelaySeconds = durationSeconds(response.UploadDelay);
    out.expectedDownTimeSeconds = durationSeconds(response.ExpectedDownTime);
    return result;
}

OnvifResult OnvifSoapClient::profiles(const std::string &media, std::vector<OnvifProfile> &out)
{
    _trt__GetProfiles request;
    _trt__GetProfilesResponse response;
    const OnvifResult result = callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__GetProfiles(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__Profile *p : response.Profiles) {
        if (!p)
            continue;
        OnvifProfile item;
        item.token = p->token;
        item.name = p->Name;
        // A profile may have no video source attached; its two tokens then stay empty while the
        // profile is still listed.
        if (p->VideoSourceConfiguration) {
            item.videoSourceConfigurationToken = p->VideoSourceConfiguration->token;
            item.videoSourceToken = p->VideoSourceConfiguration->SourceToken;
        }
        item.hasPtz = p->PTZConfiguration != nullptr;
        out.push_back(std::move(item));
    }
    return result;
}

OnvifResult OnvifSoapClient::videoSources(const std::string &media, std::vector<std::string> &tokens)
{
    _trt__GetVideoSources request;
    _trt__GetVideoSourcesResponse response;
    const OnvifResult result = callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__GetVideoSources(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    tokens.clear();
    for (const tt__VideoSource *v : response.VideoSources) {
        if (v)
            tokens.push_back(v->token);
    }
    return result;
}

OnvifResult OnvifSoapClient::streamUri(const std::string &media, const std::string &profile, std::string &uri)
{
    _trt__GetStreamUri request;
    tt__StreamSetup setup;
    // Asks for the stream as unicast RTP set up over RTSP. The setup and transport objects are
    // only pointed to, so they must outlive the call.
    setup.Stream = tt__StreamType__RTP_Unicast;
    tt__Transport transport;
    transport.Protocol = tt__TransportProtocol__RTSP;
    setup.Transport = &transport;
    request.StreamSetup = &setup;
    request.ProfileToken = profile;
    _trt__GetStreamUriResponse response;
    const OnvifResult result = callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__GetStreamUri(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    if (!response.MediaUri || response.MediaUri->Uri.empty()) {
        m_lastError = "no stream address in the answer";
        return OnvifResult::BadAnswer;
    }
    // Rebased by the stream rule, which keeps the RTSP port; the service rule would put the port
    // of the web service in its place.
    uri = rebaseStreamAddress(response.MediaUri->Uri, m_deviceAddress);
    return result;
}

OnvifResult OnvifSoapClient::snapshotUri(const std::string &media, const std::string &profile, std::string &uri)
{
    _trt__GetSnapshotUri request;
    request.ProfileToken = profile;
    _trt__GetSnapshotUriResponse response;
    const OnvifResult result = callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__GetSnapshotUri(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    if (!response.MediaUri || response.MediaUri->Uri.empty()) {
        m_lastError = "no snapshot address in the answer";
        return OnvifResult::BadAnswer;
    }
    // A snapshot is fetched over HTTP, so here the service rule applies and the port of the login
    // address is taken when the hosts differ.
    uri = rebaseServiceAddress(response.MediaUri->Uri, m_deviceAddress);
    return result;
}

OnvifResult OnvifSoapClient::osds(const std::string &media, const std::string &configurationToken,
                                  std::vector<OnvifOsd> &out)
{
    _trt__GetOSDs request;
    std::string token = configurationToken;
    // A null pointer leaves the token out, which asks for the overlays of every video source
    // configuration. The local copy exists because the request wants a pointer to a non-const
    // string.
    if (!token.empty())
        request.ConfigurationToken = &token;
    _trt__GetOSDsResponse response;
    const OnvifResult result = callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__GetOSDs(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__OSDConfiguration *o : response.OSDs) {
        if (!o)
            continue;
        OnvifOsd item;
        item.token = o->token;
        item.videoSourceConfigurationToken = o->VideoSourceConfigurationToken;
        item.text = o->Type == tt__OSDType__Text;
        if (o->Position) {
            item.positionType = o->Position->Type;
            // A position counts only with both coordinates. With one of them missing, hasPos stays
            // false and x and y are not to be used.
            if (o->Position->Pos && o->Position->Pos->x && o->Position->Pos->y) {
                item.hasPos = true;
                item.x = *o->Position->Pos->x;
                item.y = *o->Position->Pos->y;
            }
        }
        if (const tt__OSDTextConfiguration *t = o->TextString) {
            item.textType = t->Type;
            item.dateFormat = text(t->DateFormat);
            item.timeFormat = text(t->TimeFormat);
            item.plainText = text(t->PlainText);
            item.fontSize = t->FontSize ? *t->FontSize : 0;
        }
        out.push_back(std::move(item));
    }
    return result;
}

OnvifResult OnvifSoapClient::setOsd(const std::string &media, const OnvifOsd &osd)
{
    // Builds the whole overlay from osd. Optional parts are pointers to locals: a null pointer
    // leaves the element out of the request, so each local has to live until the call at the end.
    tt__OSDConfiguration config;
    config.token = osd.token;
    config.VideoSourceConfigurationToken = osd.videoSourceConfigurationToken;
    config.Type = osd.text ? tt__OSDType__Text : tt__OSDType__Extended;
    tt__OSDPosConfiguration position;
    // An overlay without a position type is sent as "Custom", the ONVIF type whose place is given
    // by coordinates.
    position.Type = osd.positionType.empty() ? std::string("Custom") : osd.positionType;
    tt__Vector pos;
    float x = osd.x;
    float y = osd.y;
    if (osd.hasPos) {
        pos.x = &x;
        pos.y = &y;
        position.Pos = &pos;
    }
    config.Position = &position;
    tt__OSDTextConfiguration textString;
    std::string dateFormat = osd.dateFormat;
    std::string timeFormat = osd.timeFormat;
    std::string plainText = osd.plainText;
    int fontSize = osd.fontSize;
    if (osd.text) {
        textString.Type = osd.textType;
        if (!dateFormat.empty())
            textString.DateFormat = &dateFormat;
        if (!timeFormat.empty())
            textString.TimeFormat = &timeFormat;
        // osds() reports a missing font size as 0, so 0 is left out again here. An overlay read
        // from the camera can go back without gaining a size it never had.
        if (fontSize > 0)
            textString.FontSize = &fontSize;
        // For the plain type the text is sent even when it is empty, which is how a text is
        // blanked. For the date and time types it is not sent.
        if (osd.textType == "Plain")
            textString.PlainText = &plainText;
        config.TextString = &textString;
    }
    _trt__SetOSD request;
    request.OSD = &config;
    _trt__SetOSDResponse response;
    return callAt(media, true, [&](soap *s, const char *endpoint) {
        return soap_call___trt__SetOSD(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::continuousMove(const std::string &ptz, const std::string &profile, bool panTilt,
                                            float pan, float tilt, bool zoom, float zoomSpeed)
{
    _tptz__ContinuousMove request;
    request.ProfileToken = profile;
    tt__PTZSpeed velocity;
    tt__Vector2D panTiltSpeed;
    panTiltSpeed.x = pan;
    panTiltSpeed.y = tilt;
    tt__Vector1D zoomVector;
    zoomVector.x = zoomSpeed;
    // An axis that is not asked for is left out altogether, which differs from sending speed 0 for
    // it. No duration is set in the request, so stopMove is the way to end the movement from here.
    if (panTilt)
        velocity.PanTilt = &panTiltSpeed;
    if (zoom)
        velocity.Zoom = &zoomVector;
    request.Velocity = &velocity;
    _tptz__ContinuousMoveResponse response;
    return callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__ContinuousMove(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::stopMove(const std::string &ptz, const std::string &profile)
{
    _tptz__Stop request;
    request.ProfileToken = profile;
    // Both axes are named, so one stop ends a pan, a tilt and a zoom alike.
    bool both = true;
    request.PanTilt = &both;
    request.Zoom = &both;
    _tptz__StopResponse response;
    return callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__Stop(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::presets(const std::string &ptz, const std::string &profile, std::vector<OnvifPreset> &out)
{
    _tptz__GetPresets request;
    request.ProfileToken = profile;
    _tptz__GetPresetsResponse response;
    const OnvifResult result = callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__GetPresets(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__PTZPreset *p : response.Preset) {
        // A preset without a token cannot be addressed by gotoPreset or removePreset, so it is
        // dropped. One without a name is kept with an empty name.
        if (p && p->token)
            out.push_back(OnvifPreset{*p->token, text(p->Name)});
    }
    return result;
}

OnvifResult OnvifSoapClient::gotoPreset(const std::string &ptz, const std::string &profile, const std::string &preset)
{
    _tptz__GotoPreset request;
    request.ProfileToken = profile;
    request.PresetToken = preset;
    _tptz__GotoPresetResponse response;
    return callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__GotoPreset(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::setPreset(const std::string &ptz, const std::string &profile, const std::string &preset,
                                       std::string &created)
{
    _tptz__SetPreset request;
    request.ProfileToken = profile;
    std::string token = preset;
    // Without a token the camera creates a new preset at the current position; with one it
    // overwrites that preset.
    if (!token.empty())
        request.PresetToken = &token;
    _tptz__SetPresetResponse response;
    const OnvifResult result = callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__SetPreset(s, endpoint, nullptr, &request, response);
    });
    // The token comes from the camera and is written on success only. For a new preset it is the
    // handle that later calls need.
    if (result == OnvifResult::Ok)
        created = response.PresetToken;
    return result;
}

OnvifResult OnvifSoapClient::removePreset(const std::string &ptz, const std::string &profile, const std::string &preset)
{
    _tptz__RemovePreset request;
    request.ProfileToken = profile;
    request.PresetToken = preset;
    _tptz__RemovePresetResponse response;
    return callAt(ptz, true, [&](soap *s, const char *endpoint) {
        return soap_call___tptz__RemovePreset(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::focusMove(const std::string &imaging, const std::string &videoSource, float speed)
{
    _timg__Move request;
    request.VideoSourceToken = videoSource;
    // Of the ways ONVIF has to move the focus, only the continuous one is filled in. The lens
    // keeps moving at this speed, whose sign gives the direction, until focusStop.
    tt__FocusMove focus;
    tt__ContinuousFocus continuous;
    continuous.Speed = speed;
    focus.Continuous = &continuous;
    request.Focus = &focus;
    _timg__MoveResponse response;
    return callAt(imaging, true, [&](soap *s, const char *endpoint) {
        return soap_call___timg__Move(s, endpoint, nullptr, &request, response);
    });
}

OnvifResult OnvifSoapClient::focusStop(const std::string &imaging, const std::string &videoSource)
{
    _timg__Stop request;
    request.VideoSourceToken = videoSource;
    _timg__StopResponse response;
    return callAt(imaging, true, [&](soap *s, const char *endpoint) {
        return soap_call___timg__Stop(s, endpoint, nullptr, &request, response);
    });
}

namespace {

// WS-Addressing headers of an event service request: where it goes and what
// it is (the same text as the SOAP action).
void addressed(soap *s, const char *to, const char *action)
{
    // Has to be called inside the lambda, after callAt has dropped the old header. soap_header
    // creates a header only if there is none, so the credentials callAt has just added stay in it.
    soap_header(s);
    s->header->wsa5__To = soap_strdup(s, to);
    s->header->wsa5__Action = soap_strdup(s, action);
    // The texts are copied into engine memory, where they live as long as the header does. Each
    // attempt gets a new message id.
    s->header->wsa5__MessageID = soap_strdup(s, soap_rand_uuid(s, "urn:uuid:"));
}

std::string seconds(int n)
{
    // Writes an xsd:duration: 60 becomes "PT60S". durationSeconds reads the same form back.
    return "PT" + std::to_string(n) + "S";
}

} // namespace

OnvifResult OnvifSoapClient::createPullPoint(const std::string &events, int terminationSeconds,
                                             std::string &subscription)
{
    static const char *const action =
            "http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest";
    _tev__CreatePullPointSubscription request;
    // A duration, not a point in time, so the lifetime counts from the camera's own clock and does
    // not depend on the two clocks agreeing.
    std::string termination = seconds(terminationSeconds);
    request.InitialTerminationTime = &termination;
    _tev__CreatePullPointSubscriptionResponse response;
    const OnvifResult result = callAt(events, true, [&](soap *s, const char *endpoint) {
        addressed(s, endpoint, action);
        return soap_call___tev__CreatePullPointSubscription(s, endpoint, action, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    const std::string &address = response.SubscriptionReference.Address;
    if (address.empty()) {
        m_lastError = "no subscription address in the answer";
        return OnvifResult::BadAnswer;
    }
    // pullMessages, renew and unsubscribe go to this address and not to the event service, so it
    // has to be reachable from here and is rebased like the others.
    subscription = rebaseServiceAddress(address, m_deviceAddress);
    return result;
}

OnvifResult OnvifSoapClient::pullMessages(const std::string &subscription, int timeoutSeconds, int limit,
                                          std::vector<OnvifNotification> &out)
{
    static const char *const action = "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";
    _tev__PullMessages request;
    request.Timeout = seconds(timeoutSeconds);
    request.MessageLimit = limit;
    _tev__PullMessagesResponse response;
    // The camera holds the answer for up to the pull's time-out: wait that
    // much longer than for other answers.
    const int receiveMs = d->receiveTimeoutMs;
    // With the usual 5000 ms and a pull of 10 seconds the limit is 15000 ms. Without the extra
    // time a quiet camera would look like one that had stopped answering.
    const int heldMs = receiveMs + timeoutSeconds * 1000;
    d->ctx->recv_timeout = gsoapTimeout(heldMs);
    d->receiveTimeoutMs = heldMs;
    const OnvifResult result = callAt(subscription, true, [&](soap *s, const char *endpoint) {
        addressed(s, endpoint, action);
        return soap_call___tev__PullMessages(s, endpoint, action, &request, response);
    });
    // Put back before the result is looked at, so a failed pull does not leave the longer limit to
    // the requests after it.
    d->ctx->recv_timeout = gsoapTimeout(receiveMs);
    d->receiveTimeoutMs = receiveMs;
    if (result != OnvifResult::Ok)
        return result;
    // An Ok with an empty list is normal: nothing happened while the camera held the request.
    out.clear();
    for (const wsnt__NotificationMessageHolderType *holder : response.wsnt__NotificationMessage) {
        // Entries that carry no ONVIF message are skipped without failing the rest of the pull.
        if (!holder || !holder->Message || !holder->Message->tt__Message)
            continue;
        const _tt__Message *message = holder->Message->tt__Message;
        OnvifNotification item;
        if (holder->Topic)
            item.topic = holder->Topic->__item;
        if (message->UtcTime) {
            item.hasUtcTime = true;
            item.utcTime = static_cast<int64_t>(*message->UtcTime);
        }
        item.propertyOperation = text(message->PropertyOperation);
        item.source = itemsOf(message->Source);
        item.data = itemsOf(message->Data);
        out.push_back(std::move(item));
    }
    return result;
}

OnvifResult OnvifSoapClient::renew(const std::string &subscription, int terminationSeconds)
{
    static const char *const action = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest";
    _wsnt__Renew request;
    // The new lifetime counts from the moment the camera handles the request; it is not added to
    // what was left.
    request.TerminationTime = seconds(terminationSeconds);
    _wsnt__RenewResponse response;
    return callAt(subscription, true, [&](soap *s, const char *endpoint) {
        addressed(s, endpoint, action);
        return soap_call___tev__Renew(s, endpoint, action, &request, response);
    });
}

OnvifResult OnvifSoapClient::unsubscribe(const std::string &subscription)
{
    static const char *const action = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest";
    _wsnt__Unsubscribe request;
    _wsnt__UnsubscribeResponse response;
    return callAt(subscription, true, [&](soap *s, const char *endpoint) {
        addressed(s, endpoint, action);
        return soap_call___tev__Unsubscribe(s, endpoint, action, &request, response);
    });
}

OnvifResult OnvifSoapClient::httpGet(const std::string &url, size_t maxBytes, std::string &body)
{
    soap *s = d->ctx;
    // The engine's size limit is swapped for the caller's during this one request and put back
    // below, whatever the result. A body over maxBytes ends the read early and makes the request
    // fail.
    const uint64_t limit = s->recv_maxlength;
    s->recv_maxlength = maxBytes;
    // A picture is no markup: its bytes are not counted as such.
    d->countMarkup = false;
    // Neither UsernameToken nor SOAP here: a plain GET, with HTTP digest when
    // the camera challenges.
    const OnvifResult result = callAt(url, false, [&](soap *ctx, const char *endpoint) {
        // callAt is told the request is unauthenticated, so it neither restores the digest nor
        // answers a challenge. The lambda does both itself.
        if (d->digestSaved)
            http_da_restore(ctx, &d->digest);
        int code = soap_GET(ctx, endpoint, nullptr);
        if (code == SOAP_OK)
            code = soap_begin_recv(ctx);
        if (code == 401 && !d->digestSaved && ctx->authrealm && !m_user.empty()) {
            // The body of the 401 answer has not been read, so the connection is dropped and the
            // second GET starts on a new one.
            soap_closesock(ctx);
            http_da_save(ctx, &d->digest, ctx->authrealm, m_user.c_str(), m_password.c_str());
            d->digestSaved = true;
            // Both GETs belong to one attempt of callAt, so they share the deadline set by the
            // first read.
            code = soap_GET(ctx, endpoint, nullptr);
            if (code == SOAP_OK)
                code = soap_begin_recv(ctx);
        }
        if (code != SOAP_OK)
            return code;
        size_t length = 0;
        const char *bytes = soap_http_get_body(ctx, &length);
        // Returning SOAP_OK here would report success with no body, so when the engine has noted
        // no error the end of input stands in for it.
        if (!bytes)
            return ctx->error ? ctx->error : SOAP_EOF;
        // The bytes lie in engine memory that the next request frees, hence the copy. body is
        // written only here, so a failed request leaves it as it was.
        body.assign(bytes, length);
        soap_end_recv(ctx);
        soap_closesock(ctx);
        return SOAP_OK;
    });
    s->recv_maxlength = limit;
    d->countMarkup = true;
    return result;
}

} // namespace zuziredi
