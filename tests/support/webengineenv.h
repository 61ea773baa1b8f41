#pragma once

#include <QCoreApplication>
#include <QtGlobal>

// The embedded browser in a test: as root, without a GPU, offscreen or under
// Xvfb. Chromium's sandbox refuses to run as root, and there is no GL to
// share, so the browser draws in software.
struct WebEngineVariable
{
    const char *name;
    const char *value;
};

inline constexpr WebEngineVariable webEngineVariables[] = {
    {"QTWEBENGINE_DISABLE_SANDBOX", "1"},
    {"QT_QUICK_BACKEND", "software"},
    {"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking"},
};

// For a test that shows a page itself: call it in the test's main() before
// the application object exists (QtTest's command line would take
// Chromium's own "--no-sandbox" as a test option). The real client gets the
// variables from ClientDriver; its main() sets the attribute itself.
inline void setUpWebEngineEnvironment()
{
    for (const WebEngineVariable &variable : webEngineVariables)
        qputenv(variable.name, variable.value);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
