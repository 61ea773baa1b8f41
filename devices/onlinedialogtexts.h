#pragma once

#include <QObject>
#include <QString>

// The two texts a LAN search page dialog ends with (user name and password,
// or the first and last address of a range). The dialog allocates it; the
// page frees it after reading.
class OnlineDialogTexts : public QObject
{
    Q_OBJECT
public:
    OnlineDialogTexts(const QString &first, const QString &second)
        : first(first), second(second) {}
    const QString first;
    const QString second;
};
