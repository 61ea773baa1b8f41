#pragma once

// What the tests of the two recovery pages share: the language table, the
// notices the pages show (handed out as the locator's, each kept a minute, a
// marker before each case) and the pages' buttons found by their text.
#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QPushButton>
#include <QtTest>

namespace RecoveryPageTest {

// The notices between start() and stop().
inline Model_MsgHelper *&notices()
{
    static Model_MsgHelper *shown = nullptr;
    return shown;
}

// Once per test: the language table (checked by a text the test reads) and
// the notices.
inline void start(int textId)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(textId).isEmpty());
    qRegisterMetaType<ResultType>("ResultType");
    notices() = new Model_MsgHelper;
    notices()->setShowTimes(60000, 60000);
}

inline void stop()
{
    delete notices();
    notices() = nullptr;
}

// Before each case: a notice no page shows, so a case sees only its own.
inline void markNotices()
{
    notices()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

inline QPushButton *button(const QWidget *page, int textId)
{
    for (QPushButton *b : page->findChildren<QPushButton *>()) {
        if (b->text() == LanguageTable::text(textId))
            return b;
    }
    return nullptr;
}

} // namespace RecoveryPageTest
