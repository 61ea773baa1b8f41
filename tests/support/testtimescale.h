#pragma once

#include <QtGlobal>

// Stretches a test's own limits on work that a sanitizer build does many
// times more slowly (key derivation, the client's start). The sanitizer run
// sets ZELVO_TEST_TIME_SCALE; a normal run leaves every limit as written.
class TestTimeScale
{
public:
    static int factor()
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("ZELVO_TEST_TIME_SCALE", &ok);
        return ok && value > 1 ? value : 1;
    }

    static int ms(int milliseconds) { return milliseconds * factor(); }
};
