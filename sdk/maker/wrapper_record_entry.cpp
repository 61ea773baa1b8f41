// The wrapper's record search and download entries: each creates its
// session on the connection, starts it and enters it in the connection's
// instance set; null when the request does not parse or the start fails.

#include "sdk/wrapper_api.h"

#include "sdk/maker/device_ability.h"
#include "sdk/maker/download_record.h"
#include "sdk/maker/search_record.h"
#include "sdk/maker/wrapper_connection.h"

extern "C" {

void *wrapperSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    auto *owner = static_cast<wrapper_connection *>(connection);
    if (!owner)
        return nullptr;
    const bool newerForm = deviceAbility(owner, "{\"term\": \"new record search\"}") != 0;
    auto *instance = new search_record(owner, newerForm);
    return enterStartedInstance(instance, instance->startDay(json, callback, user));
}

void *wrapperSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    auto *owner = static_cast<wrapper_connection *>(connection);
    if (!owner)
        return nullptr;
    auto *instance = new search_record(owner, false);
    return enterStartedInstance(instance, instance->startMonth(json, callback, user));
}

void *wrapperDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    return download_record::createByFile(static_cast<wrapper_connection *>(connection), json, callback, user);
}

void *wrapperDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    return download_record::createByTime(static_cast<wrapper_connection *>(connection), json, callback, user);
}

} // extern "C"
