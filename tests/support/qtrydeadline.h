// A guard macro, not #pragma once: the tests' precompiled header holds this
// header, and one that the compiler cache made in another clone knows it by
// that clone's path. #pragma once takes this clone's copy for another file
// and defines everything twice; the macro is the same in both.
#ifndef ZELVO_TESTS_SUPPORT_QTRYDEADLINE_H
#define ZELVO_TESTS_SUPPORT_QTRYDEADLINE_H

#include "support/testtimescale.h"

#include <QtTest>

// Included before every test source, with the shared precompiled header or
// without it. QTRY_VERIFY and QTRY_COMPARE end as soon as their condition
// holds; their deadline only bounds a test that fails. Qt's five seconds are
// too short for a machine that runs other work beside the tests (a CI
// runner, the stress check of docs/testing.md, a sanitizer build), so without a
// deadline of their own they wait up to 20 s (stretched by
// ZELVO_TEST_TIME_SCALE).
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), TestTimeScale::ms(20000))
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), TestTimeScale::ms(20000))
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), TestTimeScale::ms(20000))

#endif // ZELVO_TESTS_SUPPORT_QTRYDEADLINE_H
