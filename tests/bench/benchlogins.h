#pragma once

#include <ktnet/ktnet.h>

#include <QString>

#include <atomic>
#include <string>

namespace bench {

// A login of the network library to a devsim device on 127.0.0.1, waited
// for; handle() is 0 when it failed. withMessages also asks for the device's
// alarms and messages, as the client's sessions do.
class NetLogin
{
public:
    NetLogin(int port, const QString &user, const QString &password, bool withMessages);
    ~NetLogin();
    NetLogin(const NetLogin &) = delete;
    NetLogin &operator=(const NetLogin &) = delete;

    KTNetHandle handle() const { return m_status == KTNET_STATUS_LOGIN_OK ? m_handle : 0; }

private:
    static void onStatus(int32_t status, const char *, const char *, void *user);

    std::string m_user;
    std::string m_password;
    KTNetHandle m_handle = 0;
    std::atomic<int> m_status{0};
};

// A connection of the client's wrapper logged in to a devsim device on
// 127.0.0.1, waited for; connection() is null when it failed.
class WrapperLogin
{
public:
    WrapperLogin(int port, const QString &user, const QString &password);
    ~WrapperLogin();
    WrapperLogin(const WrapperLogin &) = delete;
    WrapperLogin &operator=(const WrapperLogin &) = delete;

    void *connection() const { return m_loggedIn ? m_connection : nullptr; }

private:
    static void onStatus(const char *json, void *user);

    void *m_connection = nullptr;
    std::atomic<bool> m_loggedIn{false};
};

// A wrapper status callback for opens whose statuses are not looked at.
void ignoreStatus(const char *, void *);

} // namespace bench
