#pragma once

// For tests that drive the real client on a private display (ClientDriver): waits by the
// clock (WAIT_VERIFY, WAIT_COMPARE), clicks, screen grabs, the client's new windows and their places.
#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>

// Qt's QTRY macros count their steps, not the time: a look that grabs the
// screen, opens a database or asks devsim takes longer than a step, so these
// wait by the clock instead. The deadlines only bound a failing test.
#define WAIT_VERIFY(expr, timeoutMs)                                                                         \
    QVERIFY2(QTest::qWaitFor([&] { return bool(expr); }, TestTimeScale::ms(timeoutMs)), #expr)
#define WAIT_COMPARE(expr, expected, timeoutMs)                                                              \
    do {                                                                                                     \
        auto waitLast = (expr);                                                                              \
        (void)QTest::qWaitFor([&] { return (waitLast = (expr)) == (expected); }, TestTimeScale::ms(timeoutMs)); \
        QCOMPARE(waitLast, expected);                                                                        \
    } while (false)

// The real client's screen as a test looks at it and acts on it.
class ClientScreen
{
public:
    // Grabs go to two files of folder in turn.
    ClientScreen(const ClientDriver &driver, const PrivateXDisplay &display, const QString &folder)
        : m_driver(driver)
        , m_display(display)
        , m_folder(folder)
    {
    }

    // The pointer moved to a point, without a click (off a hover mark).
    bool moveTo(const QPoint &at) const
    {
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }

    // A left click at a point of the screen.
    bool click(const QPoint &at) const
    {
        afterLastGrab();
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    // A double click as a hand does it (the second click soon after the first).
    bool doubleClick(const QPoint &at) const
    {
        afterLastGrab();
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }

    // A drag with the button held, in steps, resting on the target before
    // letting go as a hand does.
    bool drag(const QPoint &from, const QPoint &to) const
    {
        QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                 << QStringLiteral("sleep") << QStringLiteral("0.05");
        }
        args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        afterLastGrab();
        return m_driver.xdotool(args);
    }

    // Drags a page tab out to a point and waits for the window of the
    // geometry it becomes (one the client did not show before); its id,
    // empty when none came in time.
    QString dragOut(const QPoint &tab, const QPoint &to, const QByteArray &geometry, int timeoutMs = 30000) const
    {
        const QStringList before = m_driver.clientWindows();
        if (!drag(tab, to))
            return QString();
        QString opened;
        const bool came = QTest::qWaitFor([&] { return !(opened = m_driver.findWindow(geometry)).isEmpty(); },
                                          TestTimeScale::ms(timeoutMs));
        return came && !before.contains(opened) ? opened : QString();
    }

    // A grab of the whole screen, also saved under the name when
    // ZELVO_E2E_SHOTS names a folder and a name is given.
    QImage grab(const QString &shotName = QString()) const
    {
        // Read from the server in process: a test grabs the screen hundreds
        // of times, and a helper program per grab (ImageMagick's import,
        // which only stays as the way round a server that gives no plain
        // 24-bit image) costs several times the grab itself.
        // One grab per tenth of a second at most: a wait that looks at the
        // screen in a loop would otherwise keep the X server busy copying
        // screens, and the client it waits for could not draw.
        if (m_sinceGrab.isValid() && m_sinceGrab.elapsed() < minGrabGapMs)
            QTest::qWait(int(minGrabGapMs - m_sinceGrab.elapsed()));
        m_sinceGrab.start();
        QImage image = m_display.grab();
        if (image.isNull()) {
            const QString path = m_folder + QStringLiteral("/screen-%1.ppm").arg(m_grabs++ % 2);
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-display"), m_display.display(), QStringLiteral("-window"),
                               QStringLiteral("root"), QStringLiteral("-depth"), QStringLiteral("8"),
                               QStringLiteral("ppm:") + path});
            image = QImage(path, "PPM");
        }
        const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
        if (!shotName.isEmpty() && !shots.isEmpty())
            image.save(shots + QLatin1Char('/') + shotName + QStringLiteral(".png"));
        return image;
    }

    // What the screen showed when a step of the current test function
    // failed, saved as "failed-<function>"; in a test's cleanup().
    void grabOnFailure() const
    {
        if (QTest::currentTestFailed())
            grab(QStringLiteral("failed-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
    }

    // A client window that is not among the known ones (a dialog, a tool
    // tip, a notice); empty while there is none.
    QString newWindow(const QStringList &known) const
    {
        for (const QString &id : m_driver.clientWindows()) {
            if (!known.contains(id))
                return id;
        }
        return QString();
    }

    // Clicks at a point and waits for the client window the click opens to
    // hold the keyboard focus; its id, empty when none did in time.
    QString clickForNewWindow(const QPoint &at, int timeoutMs = 30000) const
    {
        const QStringList before = m_driver.clientWindows();
        if (!click(at))
            return QString();
        QString opened;
        if (!QTest::qWaitFor([&] { return !(opened = newWindow(before)).isEmpty(); }, TestTimeScale::ms(timeoutMs)))
            return QString();
        return m_driver.waitForFocus(QByteArray()).isEmpty() ? QString() : opened;
    }

    // Place and size of a client window, as xdotool's getwindowgeometry
    // gives them; invalid when the window is gone.
    QRect windowRect(const QString &id) const { return m_display.windowRect(id.toULong()); }

    // Position of a client window, (-1, -1) when it is gone.
    QPoint windowPosition(const QString &id) const
    {
        const QRect shape = windowRect(id);
        return shape.isValid() ? shape.topLeft() : QPoint(-1, -1);
    }

private:
    // A click decided on a grab reaches the client a quarter of a second
    // after the moment the grab shows at the soonest, as it did when a grab
    // took a helper program that long: a tree that shows its new rows may
    // still be animating them, and takes no click on an arrow or a box
    // until it is done.
    void afterLastGrab() const
    {
        if (m_sinceGrab.isValid() && m_sinceGrab.elapsed() < clickAfterGrabMs)
            QTest::qWait(int(clickAfterGrabMs - m_sinceGrab.elapsed()));
    }

    const ClientDriver &m_driver;
    const PrivateXDisplay &m_display;
    QString m_folder;
    mutable int m_grabs = 0;
    static constexpr qint64 minGrabGapMs = 100;
    static constexpr qint64 clickAfterGrabMs = 250;
    mutable QElapsedTimer m_sinceGrab;
};
