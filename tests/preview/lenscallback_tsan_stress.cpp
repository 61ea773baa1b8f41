// The asynchronous lens callbacks of the live page answered on SDK threads
// while pages come and go, built with ThreadSanitizer: a callback reaches a
// page only through its token, never after the page left the registry, and
// no access may race. The callbacks do what KTPreview::PTZQueryCallBack does:
// copy and parse the reply, look the token up, hand the data over queued.
// Usage: lenscallback_tsan_stress [pages]; exit 0 when all is well.

#include "preview/ptz/lenscallbackregistry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A page: it leaves the registry first thing in its destructor.
class Page : public QObject
{
public:
    Page() : token(LensCallbackRegistry::enter(this)) {}
    ~Page() override
    {
        LensCallbackRegistry::leave(token);
        gone.store(true);
    }
    const quintptr token;
    std::atomic<bool> gone{false};
    // Hand-overs posted and not yet run: the GUI thread under the sanitizer
    // is far slower than the callbacks, so they post a few at a time.
    std::atomic<int> inFlight{0};
    long applied = 0; // GUI thread only
};

std::atomic<long> reachedGone{0};
std::atomic<long> reached{0};
std::atomic<long> missed{0};

void queryCallback(const char *json, void *user)
{
    const QJsonObject reply = LensCallbackRegistry::parseReply(json);
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.isEmpty())
        return;
    const bool found = LensCallbackRegistry::reach(reinterpret_cast<quintptr>(user), [&data](QObject *receiver) {
        auto *page = static_cast<Page *>(receiver);
        if (page->gone.load())
            ++reachedGone;
        if (page->inFlight.fetch_add(1) >= 8) {
            --page->inFlight;
            return;
        }
        QMetaObject::invokeMethod(
            page,
            [page, data] {
                page->applied += data.value(QLatin1String("Channel")).toArray().size();
                --page->inFlight;
            },
            Qt::QueuedConnection);
    });
    ++(found ? reached : missed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;

    std::atomic<quintptr> currentToken{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < 4; ++t) {
        sdkThreads.emplace_back([&, t] {
            long n = 0;
            while (!done.load()) {
                // Sometimes a page that is gone, sometimes the current one.
                const quintptr token = currentToken.load() - quintptr((n + t) % 3 == 0 ? 1 : 0);
                const std::string text = "{\"msgType\":\"getAfocusInfo\",\"data\":{\"Channel\":[{\"Channel\":"
                                         + std::to_string(n % 4) + ",\"FocusMode\":1}]}}";
                queryCallback(text.c_str(), reinterpret_cast<void *>(token));
                queryCallback(n % 7 == 0 ? "not json" : nullptr, reinterpret_cast<void *>(token));
                ++n;
                // A device answers now and then, not in a tight loop.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }

    long applied = 0;
    for (int i = 0; i < pages; ++i) {
        auto *page = new Page;
        currentToken.store(page->token);
        // Until a hand-over ran on the page (or a while), then it goes,
        // mostly with more hand-overs on their way.
        for (int spin = 0; spin < 200 && page->applied == 0; ++spin) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        applied += page->applied;
        delete page;
    }
    done.store(true);
    for (std::thread &thread : sdkThreads)
        thread.join();
    // Whatever was posted to a page already deleted must never run.
    QCoreApplication::processEvents();

    std::printf("pages %d, reached %ld, missed %ld, applied %ld\n", pages, reached.load(), missed.load(), applied);
    if (reachedGone.load() != 0) {
        std::printf("FAIL: %ld callbacks reached a page after it left\n", reachedGone.load());
        return 1;
    }
    if (reached.load() == 0 || missed.load() == 0 || applied == 0) {
        std::printf("FAIL: the stress did not cross both cases\n");
        return 1;
    }
    return 0;
}
