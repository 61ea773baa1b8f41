#include "services/devicepassword/deviceloginid.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QString>

const QStringList &deviceLoginIdPrefixes()
{
    static const QStringList prefixes{
        QString(),
        QStringLiteral("ZL"),   // P1, case-sensitive
        QStringLiteral("ZVA"),  // P2
        QStringLiteral("ZVB"),  // P3, case-sensitive
        QStringLiteral("ZVC"),  // P4, case-sensitive
        QStringLiteral("ZVD"),  // P5, case-sensitive
        QStringLiteral("ZW"),   // P6
        QStringLiteral("ZXA"),  // P7
        QStringLiteral("ZXB"),  // P8
        QStringLiteral("ZXC"),  // P9
        QStringLiteral("ZYAA"), // P10
        QStringLiteral("ZYAB"), // P11
        QStringLiteral("ZYBA"), // P12
        QStringLiteral("ZYCA"), // P13, case-sensitive
        QStringLiteral("ZQ"),   // P14, case-sensitive
        QStringLiteral("ZRA"),  // P15
        QStringLiteral("ZRB"),  // P16
        QStringLiteral("ZRC"),  // P17
        QStringLiteral("ZS"),   // P18, case-sensitive
    };
    return prefixes;
}

namespace DeviceLoginIdRules {

bool startsExact(const QString &text, int prefix)
{
    return text.startsWith(deviceLoginIdPrefixes().at(prefix), Qt::CaseSensitive);
}

bool startsAnyCase(const QString &text, int prefix)
{
    return text.startsWith(deviceLoginIdPrefixes().at(prefix), Qt::CaseInsensitive);
}

// Eighteen characters whose tail uses only the unambiguous alphabet.
bool isPlainAlphabetId(const QString &text)
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    if (text.size() != 18)
        return false;
    for (int i = 3; i < text.size(); ++i) {
        if (!alphabet.contains(text.at(i)))
            return false;
    }
    return true;
}

int defaultType()
{
    if (Brands::customer148())
        return 8;
    if (Brands::customer207())
        return 4;
    return 2;
}

} // namespace DeviceLoginIdRules

void classifyDeviceLoginId(QString &text, int &port, int &p2pType)
{
    text = text.trimmed();
    if (text.contains(QLatin1Char('.')))
        return;
    const bool shortId = text.size() < 20;
    if (DeviceLoginIdRules::startsExact(text, 1)) {
        port = 0;
        p2pType = 1;
    } else if (DeviceLoginIdRules::isPlainAlphabetId(text)) {
        p2pType = 18;
    } else if ((DeviceLoginIdRules::startsAnyCase(text, 2) && shortId) || DeviceLoginIdRules::startsExact(text, 3) || DeviceLoginIdRules::startsExact(text, 4)
               || DeviceLoginIdRules::startsExact(text, 5)) {
        p2pType = 4;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 6)) {
        p2pType = 10;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 7)) {
        p2pType = 11;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 8)) {
        p2pType = 12;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 9)) {
        p2pType = 13;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 10) || DeviceLoginIdRules::startsAnyCase(text, 11)) {
        p2pType = 14;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 12)) {
        p2pType = 15;
    } else if (DeviceLoginIdRules::startsExact(text, 13)) {
        p2pType = 16;
    } else if (DeviceLoginIdRules::startsExact(text, 14)) {
        p2pType = 17;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 15) && shortId) {
        p2pType = 5;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 16)) {
        p2pType = 9;
    } else if (DeviceLoginIdRules::startsAnyCase(text, 17)) {
        p2pType = 5;
    } else if (DeviceLoginIdRules::startsExact(text, 18)) {
        p2pType = 1;
    } else {
        p2pType = DeviceLoginIdRules::defaultType();
    }
}

void classifyUserLoginId(const QString &text, int &p2pType)
{
    if (text.contains(QLatin1Char('.')))
        return;
    p2pType = text.size() == 12 || text.size() == 20 ? 2 : 5;
}
