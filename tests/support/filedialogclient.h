#ifndef ZELVO_TESTS_SUPPORT_FILEDIALOGCLIENT_H
#define ZELVO_TESTS_SUPPORT_FILEDIALOGCLIENT_H

// The real client's file dialog (Qt's own, object name "fileNameEdit" for its
// name field) driven as an operator does, with the widget probe watching:
// a click into the name field, the path typed over what it holds, Return
// only once the field shows the whole path. On a busy machine keys typed
// while the dialog is still coming up can miss the field; the path is typed
// again then, instead of Return accepting a name the test never meant.
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QString>
#include <QtTest>

// Types text over what a line edit holds. The keys go where the X focus is:
// a click on a window that does not hold it yet moves it only once the
// client has handled the click, so the keys wait for the field's focus.
inline bool typeTextInto(WidgetProbeClient &probe, const ClientScreen &screen, const ClientDriver &driver,
                         const QString &field, const QString &text)
{
    QString held;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QPoint at = probe.centre(field);
        if (at.x() < 0 || !screen.click(at))
            return false;
        if (!QTest::qWaitFor([&] { return probe.focused(field); }, TestTimeScale::ms(5000)))
            continue;
        if (!driver.key(QStringLiteral("ctrl+a")) || !driver.type(text))
            return false;
        if (QTest::qWaitFor([&] { return (held = probe.text(field)) == text; }, TestTimeScale::ms(10000)))
            return true;
    }
    qWarning("%s holds \"%s\" after typing \"%s\"", qPrintable(field), qPrintable(held), qPrintable(text));
    return false;
}

// The file dialog that comes up gets the path and Return; whether it takes
// the path is the caller's to see (a refused one keeps the dialog up).
inline bool typeIntoFileDialog(WidgetProbeClient &probe, const ClientScreen &screen, const ClientDriver &driver,
                               const QString &path)
{
    const QString field = QStringLiteral("fileNameEdit");
    if (!QTest::qWaitFor([&] { return probe.visible(field); }, TestTimeScale::ms(30000))) {
        qWarning("no file dialog came up");
        return false;
    }
    return typeTextInto(probe, screen, driver, field, path) && driver.key(QStringLiteral("Return"));
}

// The file dialog that comes up takes the path; true once it has gone.
inline bool chooseInFileDialog(WidgetProbeClient &probe, const ClientScreen &screen, const ClientDriver &driver,
                               const QString &path)
{
    if (!typeIntoFileDialog(probe, screen, driver, path))
        return false;
    if (QTest::qWaitFor([&] { return !probe.visible(QStringLiteral("fileNameEdit")); }, TestTimeScale::ms(30000)))
        return true;
    qWarning("the file dialog stayed after Return on \"%s\"", qPrintable(path));
    return false;
}

#endif // ZELVO_TESTS_SUPPORT_FILEDIALOGCLIENT_H
