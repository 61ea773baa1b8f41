#pragma once

#include "remote/ktwebview.h"
#include "support/testtimescale.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace PageScript {

// The result of a script run in the page, waited for; an invalid value (and
// a warning) when none came.
inline QVariant result(QWebEnginePage *page, const QString &script)
{
    auto value = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [value, done](const QVariant &result) {
        *value = result;
        *done = true;
    });
    if (!QTest::qWaitFor([done] { return *done; }, TestTimeScale::ms(20000)))
        qWarning("script in the page gave no result: %s", qPrintable(script));
    return *value;
}

// Hands a message in JSON text to the page as the client does; the test
// fails when the text is no JSON.
inline void send(ktWebView *page, const QString &json)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const QByteArray bytes = json.toUtf8();
    QVERIFY2(reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &value, nullptr), bytes.constData());
    page->sendToWeb(value);
}

} // namespace PageScript
