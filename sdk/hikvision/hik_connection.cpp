#include "sdk/hikvision/hik_connection.h"

#include "sdk/hikvision/hik_base_instance.h"

hik_connection::~hik_connection()
{
    logout();
}

int32_t hik_connection::login(const LoginCallRecord *call)
{
    stopAllInstances();
    session.logout();
    return session.login(call);
}

int32_t hik_connection::logout()
{
    stopAllInstances();
    return session.logout();
}

hik_base_instance *hik_connection::registerStarted(hik_base_instance *instance, int32_t startResult)
{
    if (startResult != 0) {
        delete instance;
        return nullptr;
    }
    addInstance(instance);
    return instance;
}
