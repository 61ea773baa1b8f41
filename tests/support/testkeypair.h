#pragma once

#include <curvebox/curvebox.h>

#include <QString>

#include <string>

// A device's side of the key agreement in a test: its own key pair; opens
// what a peer sealed for its public key.
struct TestKeyPair
{
    TestKeyPair() : handle(createCurvebox()), key(handle != nullptr ? getPublicKey(handle, true) : std::string()) {}
    ~TestKeyPair()
    {
        if (handle != nullptr)
            destroyCurvebox(handle);
    }
    TestKeyPair(const TestKeyPair &) = delete;
    TestKeyPair &operator=(const TestKeyPair &) = delete;

    // The plain text; empty when it does not open.
    QString open(const std::string &peerKey, const QString &sealed) const
    {
        std::string plain;
        return decrypt(handle, peerKey, sealed.toStdString(), plain) ? QString::fromStdString(plain) : QString();
    }
    QString open(const QString &peerKey, const QString &sealed) const { return open(peerKey.toStdString(), sealed); }

    void *handle;
    std::string key;
};
