#include "sdk/maker/convert_file_type.h"

#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktplay/ktplay.h>

#include <string>

convert_file_type::convert_file_type()
    : base_instance(nullptr, InstanceConvertFileType, instanceKindName(InstanceConvertFileType))
{
}

convert_file_type::~convert_file_type()
{
    // Released through its stop as a rule; a conversion never left running
    // with its play instance when deleted otherwise.
    stop();
}

convert_file_type *convert_file_type::create(const char *json, WrapperConvertCallback callback, void *user)
{
    auto *instance = new convert_file_type;
    return static_cast<convert_file_type *>(enterStartedInstance(instance, instance->start(json, callback, user)));
}

int32_t convert_file_type::start(const char *json, WrapperConvertCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[:] call <convert_file_type start> error:kt_parse_json_error\n");
        return -3;
    }
    const std::string source = wrapperjson::stringMember(request, "source file");
    const std::string target = wrapperjson::stringMember(request, "target file");

    // Held across the start: a report of the new conversion waits until the
    // running flag says whether it counts.
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_callback = callback;
    m_user = user;
    m_play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    const int32_t result =
        m_play ? KTPlayConvertFileStart(m_play, source.c_str(), target.c_str(), this, onProgress) : -1;
    if (result == 0)
        setRunning();
    wrapperLogLine("[:] call <convert_file_type start> result:%s\n", result == 0 ? "success" : "fail");
    return result == 0 ? 0 : -1;
}

int32_t convert_file_type::stop()
{
    if (!isRunning() && !m_play)
        return 0;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Synchronous: after it no callback of the conversion runs.
    if (void *play = m_play) {
        m_play = nullptr;
        KTPlayConvertFileStop(play);
        KTPlayDestroyPlayInstance(play);
    }
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_user = nullptr;
        m_callback = nullptr;
    }
    wrapperLogLine("[:] call <convert_file_type stop> result:success\n");
    return 0;
}

void convert_file_type::progress(int32_t value)
{
    if (!runningOnceStarted())
        return;
    const std::string report = sessionreports::conversionReport(value);
    reportWhileRunning([&] {
        if (m_callback)
            m_callback(report.c_str(), m_user);
    });
}

int32_t convert_file_type::onProgress(int32_t progress, void *user)
{
    if (convert_file_type *conversion = static_cast<convert_file_type *>(user))
        conversion->progress(progress);
    return 0;
}
