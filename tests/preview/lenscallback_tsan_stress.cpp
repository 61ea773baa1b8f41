// The asynchronous lens callbacks of the live page answered on SDK threads
// while pages come and go, built with ThreadSanitizer: a callback reaches a
// page only through its token, never after the page left the registry, and
// no access may race. The callbacks do what KTPreview::PTZQueryCallBack does:
// copy and parse the reply, look the token up, hand the data over queued.
// Usage: lenscallback_tsan_stress [pages]; exit 0 when all is well.

#include "preview/lenscallbackregistry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <atomic>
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
        QMetaObject::invokeMethod(
            page, [page, data] { page->applied += data.value(QLatin1String("Channel")).toArray().size(); },
            Qt::QueuedConnection);
    });
    ++(found ? reached : missed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 3000;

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
            }
        });
    }

    long applied = 0;
    for (int i = 0; i < pages; ++i) {
        auto *page = new Page;
        currentToken.store(page->token);
        for (int spin = 0; spin < 3; ++spin)
            QCoreApplication::processEvents();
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
    if (reached.load() == 0 || missed.load() == 0) {
        std::printf("FAIL: the stress did not cross both cases\n");
        return 1;
    }
    return 0;
}
