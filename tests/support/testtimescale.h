// A guard macro, not #pragma once: the tests' precompiled header holds this
// header, and one that the compiler cache made in another clone knows it by
// that clone's path. #pragma once takes this clone's copy for another file
// and defines everything twice; the macro is the same in both.
#ifndef ZELVO_TESTS_SUPPORT_TESTTIMESCALE_H
#define ZELVO_TESTS_SUPPORT_TESTTIMESCALE_H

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

#endif // ZELVO_TESTS_SUPPORT_TESTTIMESCALE_H
