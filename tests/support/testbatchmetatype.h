#pragma once

// Q_DECLARE_METATYPE for a test compiled in a batch (tests/CMakeLists.txt,
// zelvo_test_batch): the type is named through an alias outside the test's
// namespace, and the name it registers is the one the test's file wrote, as
// Q_DECLARE_METATYPE would register it in the test's own program.
#include <QMetaType>

#define ZELVO_TEST_BATCH_METATYPE(TYPE, NAME)                                                                  \
    QT_BEGIN_NAMESPACE                                                                                         \
    template <>                                                                                                \
    struct QMetaTypeId<TYPE>                                                                                   \
    {                                                                                                          \
        enum { Defined = 1 };                                                                                  \
        static int qt_metatype_id()                                                                            \
        {                                                                                                      \
            static QBasicAtomicInt metatype_id = Q_BASIC_ATOMIC_INITIALIZER(0);                                \
            if (const int id = metatype_id.loadAcquire())                                                      \
                return id;                                                                                     \
            const int newId = qRegisterMetaType<TYPE>(NAME, reinterpret_cast<TYPE *>(quintptr(-1)));          \
            metatype_id.storeRelease(newId);                                                                   \
            return newId;                                                                                      \
        }                                                                                                      \
    };                                                                                                         \
    QT_END_NAMESPACE
