#include "onvifconnection.h"
#include "onvifparams.h"

#include <zuziredi.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using zuziredi::OnvifConnection;

namespace {

// The library's connections by handle. An entry works on its own reference,
// so a stop on another thread never frees a connection under it.
std::mutex g_lock;
std::map<uint64_t, std::shared_ptr<OnvifConnection>> g_connections;
uint64_t g_nextHandle = 1;

std::shared_ptr<OnvifConnection> connectionOf(uint64_t handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_connections.find(handle);
    return it == g_connections.end() ? nullptr : it->second;
}

} // namespace

extern "C" {

int32_t KTOnvifInit(void)
{
    return 0;
}

int32_t KTOnvifRelease(void)
{
    std::map<uint64_t, std::shared_ptr<OnvifConnection>> all;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        all.swap(g_connections);
    }
    for (auto &entry : all)
        entry.second->stop();
    return 0;
}

uint64_t KTOnvifConnectionStart(const onvif_connect_info *info)
{
    if (!info || !info->address || !*info->address || std::strlen(info->address) > 255)
        return 0;
    if (!info->statusCallback && !info->messageCallback)
        return 0;
    auto connection = std::make_shared<OnvifConnection>(*info);
    uint64_t handle = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        handle = g_nextHandle++;
        g_connections[handle] = connection;
    }
    connection->start();
    return handle;
}

int32_t KTOnvifConnectionStop(uint64_t *handle)
{
    if (!handle)
        return 0;
    std::shared_ptr<OnvifConnection> connection;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_connections.find(*handle);
        if (it != g_connections.end()) {
            connection = it->second;
            g_connections.erase(it);
        }
    }
    *handle = 0;
    if (!connection)
        return 0;
    connection->stop();
    return 1;
}

bool KTOnvifGetDevInfo(uint64_t handle, void *info, int32_t size)
{
    if (!info || size < int32_t(sizeof(onvif_device_info)))
        return false;
    auto connection = connectionOf(handle);
    onvif_device_info cached{};
    if (!connection || !connection->deviceInfo(cached))
        return false;
    std::memcpy(info, &cached, sizeof cached);
    return true;
}

bool KTOnvifGetServices(uint64_t handle, onvif_services *services)
{
    auto connection = connectionOf(handle);
    return services && connection && zuziredi::readServices(*connection, *services);
}

int32_t KTOnvifQueryParam(uint64_t handle, onvif_query_request *request)
{
    auto connection = connectionOf(handle);
    return request && connection ? zuziredi::queryParam(*connection, *request) : 0;
}

int32_t KTOnvifQueryParamEx(uint64_t handle, onvif_query_request *request)
{
    auto connection = connectionOf(handle);
    return request && connection ? zuziredi::queryParamEx(*connection, *request) : 0;
}

int32_t KTOnvifSetParam(uint64_t handle, const onvif_set_request *request)
{
    auto connection = connectionOf(handle);
    return request && connection ? zuziredi::setParam(*connection, *request) : 0;
}

int32_t KTOnvifStartPreview(uint64_t handle, const onvif_preview_info *info)
{
    auto connection = connectionOf(handle);
    if (!info || !connection || info->streamType > 2 || info->channel > 255)
        return 0;
    return connection->startPreview(*info);
}

int32_t KTOnvifStopPreview(uint64_t handle, int32_t preview)
{
    auto connection = connectionOf(handle);
    return connection && connection->stopPreview(preview) ? 1 : 0;
}

int32_t KTOnvifAsyncCapture(uint64_t handle, const onvif_capture_info *info)
{
    auto connection = connectionOf(handle);
    if (!info || !connection)
        return 0;
    const std::string fileName(info->fileName, strnlen(info->fileName, sizeof info->fileName));
    if (fileName.empty() || fileName.size() >= sizeof info->fileName)
        return 0;
    return connection->queueCapture(info->channel, fileName);
}

int32_t KTOnvifPTZControl(uint64_t handle, int32_t command, const onvif_ptz_param *param)
{
    auto connection = connectionOf(handle);
    return param && connection ? zuziredi::ptzControl(*connection, command, *param) : 0;
}

} // extern "C"
