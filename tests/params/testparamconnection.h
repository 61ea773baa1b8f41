#pragma once

// A device connection for page tests: a login handle of the network library
// fake, a device type and alarm-output count, and the notifications received.

#include "params/paramconnection.h"

#include <QList>

#include <mutex>
#include <tuple>

class TestParamConnection : public ParamConnection
{
public:
    explicit TestParamConnection(KTNetHandle login, uint64_t deviceType = uint64_t(3) << 40,
                                 uint8_t alarmOuts = 4)
        : m_login(login), m_deviceType(deviceType), m_alarmOuts(alarmOuts)
    {
    }

    KTNetHandle paramLoginHandle() override { return m_login; }
    uint64_t dev_type() override { return m_deviceType; }
    uint8_t AlarmOutNum() override { return m_alarmOuts; }
    void notifyJson(int32_t code, int32_t kind, const Json::Value &value) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_notes.append(std::make_tuple(code, kind, value));
    }

    QList<std::tuple<int32_t, int32_t, Json::Value>> notes()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_notes;
    }

private:
    KTNetHandle m_login;
    uint64_t m_deviceType;
    uint8_t m_alarmOuts;
    std::mutex m_lock;
    QList<std::tuple<int32_t, int32_t, Json::Value>> m_notes;
};
