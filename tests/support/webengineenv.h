#pragma once

#include <QCoreApplication>
#include <QtGlobal>

// The embedded browser in a test: as root, without a GPU, offscreen or under
// Xvfb. Chromium's sandbox refuses to run as root, and there is no GL to
// share, so the browser draws in software. Call it in the test's main()
// before the application object exists (QtTest's command line would take
// Chromium's own "--no-sandbox" as a test option).
inline void setUpWebEngineEnvironment()
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
