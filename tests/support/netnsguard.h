#pragma once

#include <QByteArray>
#include <QString>

// For tests registered with zelvo_add_netns_test: whether this run is inside
// the private network namespace that tests/support/netns-run.sh set up.
// Call in initTestCase:
//   const QString why = NetnsGuard::skipReason("veth3");
//   if (!why.isEmpty())
//       QSKIP(qPrintable(why));
namespace NetnsGuard {

// Empty inside a namespace of the named set-up; otherwise why not, to skip with.
inline QString skipReason(const char *setup)
{
    const QByteArray current = qgetenv("ZELVO_NETNS");
    if (current == setup)
        return QString();
    if (current == "unavailable")
        return QStringLiteral("no private network namespace on this machine (%1)")
            .arg(QString::fromLocal8Bit(qgetenv("ZELVO_NETNS_REASON")));
    if (current.isEmpty())
        return QStringLiteral("needs a private network namespace: run through tests/support/netns-run.sh %1")
            .arg(QLatin1String(setup));
    return QStringLiteral("runs in set-up %1, not %2").arg(QString::fromLatin1(current), QLatin1String(setup));
}

} // namespace NetnsGuard
