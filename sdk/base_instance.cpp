#include "sdk/base_instance.h"

#include "sdk/wrapper_connection.h"

base_instance::base_instance(wrapper_connection *owner, int32_t typeCode, const std::string &kindName)
    : m_owner(owner)
    , m_typeCode(typeCode)
    , m_kindName(kindName)
{
    if (owner)
        m_nameText = owner->logName;
}

base_instance::~base_instance() = default;

int32_t base_instance::switchStream(const char *)
{
    return -1;
}

int32_t base_instance::setOperation(const char *)
{
    return -1;
}

int32_t base_instance::seekTime(const char *)
{
    return -1;
}

int32_t base_instance::sendJson(const char *, int32_t)
{
    return -1;
}
