/*
 * Keeps two process-wide lists, each created at its first use and handed out by reference, so
 * callers change the shared list itself. initLiveViewNumbers has to run before takeLiveViewNumber,
 * which finds nothing to hand out in an empty list.
 */
#include "app/openpages.h"

#include <QObject>
#include <QWidget>

QList<QWidget *> &openPageList()
{
    static QList<QWidget *> pages;
    return pages;
}

void appendOpenPage(QWidget *page)
{
    if (!page || openPageList().contains(page))
        return;
    openPageList().append(page);
    // By the time destroyed is emitted the page is no longer a whole widget, so the lambda only
    // compares its address.
    QObject::connect(page, &QObject::destroyed, [page] { openPageList().removeAll(page); });
}

QList<LiveViewNumber> &liveViewNumbers()
{
    static QList<LiveViewNumber> numbers;
    return numbers;
}

void initLiveViewNumbers()
{
    QList<LiveViewNumber> &numbers = liveViewNumbers();
    // A repeated call must not add the numbers twice or lose the marks of those in use.
    if (!numbers.isEmpty())
        return;
    for (int i = 1; i <= 4; ++i)
        numbers.append(LiveViewNumber{QString::number(i), false});
}

QString takeLiveViewNumber()
{
    for (LiveViewNumber &entry : liveViewNumbers()) {
        // The lowest free number wins: with "1" and "3" taken, "2" is next.
        if (!entry.inUse) {
            entry.inUse = true;
            return entry.number;
        }
    }
    return QString();
}

void releaseLiveViewNumber(const QString &number)
{
    if (number.isEmpty())
        return;
    for (LiveViewNumber &entry : liveViewNumbers()) {
        if (entry.number == number)
            entry.inUse = false;
    }
}
