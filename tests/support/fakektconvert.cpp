// The play library fake's record file conversions.
#include "support/fakektplay.h"

#include "support/callbackthread.h"

#include <ktplay/ktplay.h>

#include <functional>
#include <map>
#include <mutex>

namespace {

// Conversion state of the play library fake. The worker takes deliveryMutex first and dataMutex
// inside it, and gives up dataMutex before it calls out, so a callback may itself start or stop a
// conversion.
class FakeConversions : public CallbackThread
{
public:
    // Ends the worker while the members its tasks use still exist; by the time the base class
    // destructor runs they are already destroyed.
    ~FakeConversions() { stop(); }

    struct Conversion
    {
        void *user = nullptr;
        KTPlayConvertCallback callback = nullptr;
        bool stopped = false;
    };

    std::mutex dataMutex; // the members below
    QVector<fakektplay::ConversionStart> starts;
    QVector<KTPlayHandle> stops;
    std::map<KTPlayHandle, Conversion> conversions;
    // Handle of the latest accepted start, used when a progress report names no play handle.
    KTPlayHandle last = nullptr;
    int32_t startResult = 0;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakeConversions &conversionFake()
{
    static FakeConversions state;
    return state;
}

} // namespace

namespace fakektplay {

void resetConversions()
{
    // Must come before the lock: a delivery still queued needs dataMutex, so waiting with it held
    // would hang.
    conversionFake().waitIdle();
    const std::lock_guard<std::mutex> guard(conversionFake().dataMutex);
    conversionFake().starts.clear();
    conversionFake().stops.clear();
    conversionFake().conversions.clear();
    conversionFake().last = nullptr;
    conversionFake().startResult = 0;
}

void setConvertStartResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(conversionFake().dataMutex);
    conversionFake().startResult = result;
}

QVector<ConversionStart> conversionStarts()
{
    const std::lock_guard<std::mutex> guard(conversionFake().dataMutex);
    return conversionFake().starts;
}

QVector<KTPlayHandle> conversionStops()
{
    const std::lock_guard<std::mutex> guard(conversionFake().dataMutex);
    return conversionFake().stops;
}

void postConvertProgress(int32_t progress, KTPlayHandle play)
{
    // The handle is looked up when the task runs, not when it is posted, so a stop made in between
    // suppresses the report.
    conversionFake().post([=] {
        FakeConversions &fake = conversionFake();
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
        FakeConversions::Conversion conversion;
        {
            const std::lock_guard<std::mutex> guard(fake.dataMutex);
            const auto found = fake.conversions.find(play ? play : fake.last);
            if (found == fake.conversions.end() || found->second.stopped)
                return;
            conversion = found->second;
        }
        if (conversion.callback)
            conversion.callback(progress, conversion.user);
    });
}

void deliverConvertProgress(int32_t progress, KTPlayHandle play)
{
    postConvertProgress(progress, play);
    conversionFake().waitIdle();
}

void waitConversionDeliveries()
{
    conversionFake().waitIdle();
}

} // namespace fakektplay

extern "C" {

int32_t KTPlayConvertFileStart(KTPlayHandle play, const char *source, const char *target, void *user,
                               KTPlayConvertCallback callback)
{
    FakeConversions &fake = conversionFake();
    const std::lock_guard<std::mutex> guard(fake.dataMutex);
    fakektplay::ConversionStart start;
    start.play = play;
    start.source = source ? QByteArray(source) : QByteArray();
    start.target = target ? QByteArray(target) : QByteArray();
    // Recorded before the checks below, so refused starts show up as well.
    fake.starts.append(start);
    // A scripted failure wins over the -1 for a null handle.
    if (fake.startResult != 0 || !play)
        return fake.startResult != 0 ? fake.startResult : -1;
    // Replaces an earlier entry of the same handle, so a stopped play can convert again.
    fake.conversions[play] = FakeConversions::Conversion{user, callback, false};
    fake.last = play;
    return 0;
}

int32_t KTPlayConvertFileStop(KTPlayHandle play)
{
    FakeConversions &fake = conversionFake();
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake.dataMutex);
        fake.stops.append(play);
        const auto found = fake.conversions.find(play);
        if (found != fake.conversions.end() && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    // Synchronous, like the library: wait for a callback that is running.
    if (!fake.onWorker()) {
        // Getting the mutex means that the running callback has returned. A stop made from a
        // callback skips this, as the worker already holds the mutex and would block on itself.
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
    }
    // A second stop of the same conversion gives -1.
    return known ? 0 : -1;
}

} // extern "C"
