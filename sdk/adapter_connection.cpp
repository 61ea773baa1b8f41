#include "sdk/adapter_connection.h"

#include "sdk/adapter_instance.h"

#include <vector>

adapter_connection::~adapter_connection()
{
    stopAllInstances();
}

void adapter_connection::addInstance(adapter_instance *instance)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    instances.insert(instance);
}

void adapter_connection::stopAllInstances()
{
    std::vector<adapter_instance *> taken;
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        taken.assign(instances.begin(), instances.end());
        instances.clear();
    }
    for (adapter_instance *instance : taken) {
        instance->stop();
        delete instance;
    }
}

bool adapter_connection::hasInstance(adapter_instance *instance)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return instances.count(instance) > 0;
}

int destroy_instance(adapter_connection *connection, adapter_instance *session)
{
    if (!session || !connection)
        return 0;
    bool found = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(connection->lock);
        found = connection->instances.erase(session) > 0;
    }
    if (found) {
        session->stop();
        delete session;
    }
    return 0;
}

int delete_adapter_instance(adapter_instance *session)
{
    if (!session)
        return -5;
    const int result = session->stop();
    delete session;
    return result;
}
