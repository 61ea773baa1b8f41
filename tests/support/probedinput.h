#ifndef ZELVO_TESTS_SUPPORT_PROBEDINPUT_H
#define ZELVO_TESTS_SUPPORT_PROBEDINPUT_H

// Keys for the real client's fields, lists and file dialogs (Qt's own, its
// name field "fileNameEdit"), sent as an operator does with the widget probe
// watching: a key goes out only once the widget that is to take it holds the
// focus or shows, and what it did is checked. On a busy machine keys sent
// while a window or list is still coming up go elsewhere; a text is typed
// again then, instead of Return accepting one the test never meant.
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QJsonArray>
#include <QJsonObject>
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

// Picks the item of a combo box by its text with the keys, from the item it
// shows: the open list takes the keys once it shows.
inline bool chooseInCombo(WidgetProbeClient &probe, const ClientScreen &screen, const ClientDriver &driver,
                          const QString &path, const QString &text)
{
    const QJsonObject combo = probe.widget(path);
    const int target = combo.value("items").toArray().toVariantList().indexOf(text);
    if (target < 0) {
        qWarning("%s offers no %s", qPrintable(path), qPrintable(text));
        return false;
    }
    const int current = combo.value("currentIndex").toInt();
    if (current == target)
        return true;
    if (!screen.click(WidgetProbeClient::rectOf(combo).center()))
        return false;
    // The list is a child of the combo box, whatever view it has.
    if (!QTest::qWaitFor([&] { return probe.visible(path + QStringLiteral("/*"), QStringLiteral("QAbstractItemView")); },
                         TestTimeScale::ms(30000))) {
        qWarning("the list of %s did not open", qPrintable(path));
        return false;
    }
    const QString key = target > current ? QStringLiteral("Down") : QStringLiteral("Up");
    for (int step = 0; step < qAbs(target - current); ++step) {
        if (!driver.key(key))
            return false;
    }
    return driver.key(QStringLiteral("Return"))
        && QTest::qWaitFor([&] { return probe.text(path) == text; }, TestTimeScale::ms(30000));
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

// The file dialog that comes up takes the path; true once it has gone. The
// dialog's completer may list the folder under the field just as Return
// goes out, and then takes that Return to close its list: Return is sent
// again while the field still holds the path.
inline bool chooseInFileDialog(WidgetProbeClient &probe, const ClientScreen &screen, const ClientDriver &driver,
                               const QString &path)
{
    const QString field = QStringLiteral("fileNameEdit");
    if (!typeIntoFileDialog(probe, screen, driver, path))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (QTest::qWaitFor([&] { return !probe.visible(field); }, TestTimeScale::ms(10000)))
            return true;
        if (probe.text(field) != path || !driver.key(QStringLiteral("Return")))
            break;
    }
    if (QTest::qWaitFor([&] { return !probe.visible(field); }, TestTimeScale::ms(10000)))
        return true;
    qWarning("the file dialog stayed after Return on \"%s\"", qPrintable(path));
    return false;
}

#endif // ZELVO_TESTS_SUPPORT_PROBEDINPUT_H
