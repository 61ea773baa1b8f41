#pragma once

// The databases the login dialog and its password pages work on, made from
// their templates in a test's own folder, and the confirm button those pages share.

#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include "support/basequeries.h"

#include <QMetaType>
#include <QObject>
#include <QPushButton>
#include <QString>

namespace LoginDatabases {

// "base.db" and "Alarm.db" copied into folder and started as start-up
// starts them; false when one failed.
inline bool start(const QString &folder)
{
    qRegisterMetaType<ResultType>("ResultType");
    registerSqlCipherDriver();
    return BaseQueries::startFromTemplate(QStringLiteral("base"), folder + QStringLiteral("/base.db"))
           && BaseQueries::startFromTemplate(QStringLiteral("Alarm"), folder + QStringLiteral("/Alarm.db"));
}

inline void close()
{
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Clicks the page's confirm button ("OK" of the language table) and gives
// the result the page answered with at once, -1 when it answered nothing.
inline int confirm(Widget_DialogBase *page)
{
    int result = -1;
    const QMetaObject::Connection answer = QObject::connect(
        page, &Widget_DialogBase::doneRequest, page, [&result](ResultType done, QObject *) { result = int(done); });
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == LanguageTable::text(754))
            button->click();
    }
    QObject::disconnect(answer);
    return result;
}

} // namespace LoginDatabases
