#pragma once

// The dialogs and windows that pages open, measured offscreen for readable
// text in the default look and in the dark brand build: a table names each
// dialog with a function that builds its content from test data, the content
// is framed as the client frames it (a Dialog_Base with its title bar) unless
// it is a window of its own, shown under the skin's style sheet (and the
// brand's additions), and every text that reads below 3:1 is a finding.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/localconfig.h"
#include "support/contrastscan.h"
#include "widgets/dialogs/dialog_base.h"

#include <QApplication>
#include <QMap>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace DialogContrast {

struct Entry
{
    std::function<QWidget *()> build;
    // A window of its own (not framed as a dialog).
    bool window = false;
};
using Table = QMap<QString, Entry>;

// The text table and the core services once per program.
inline std::unique_ptr<Model_ServiceLocator> setUp()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    return locator;
}

// Rows "default <name>" for every dialog, then "BRAND_200 <name>" (the brand
// flags stay once set: the default look comes first).
inline void addRows(const Table &table)
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("dialog");
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QString row = (brand.isEmpty() ? QStringLiteral("default") : brand) + QLatin1Char(' ') + it.key();
            QTest::newRow(qPrintable(row)) << brand << it.key();
        }
    }
}

// Builds the dialog of the current row, shows it in its look and answers the
// findings below 3:1, described (empty when every text reads). Fails the test
// when the dialog shows no text at all (the measure saw nothing).
inline QStringList measureRow(const Table &table, const QString &brand, const QString &dialog)
{
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    qApp->setStyleSheet(skinStyleSheet(brand));

    const Entry entry = table.value(dialog);
    QWidget *content = entry.build();
    std::unique_ptr<QWidget> shown;
    if (entry.window) {
        shown.reset(content);
        shown->resize(qMax(shown->minimumWidth(), shown->sizeHint().width()),
                      qMax(shown->minimumHeight(), shown->sizeHint().height()));
    } else {
        shown = std::make_unique<Dialog_Base>(content, dialog, nullptr, false);
    }
    shown->show();
    QStringList low;
    if (!QTest::qWaitForWindowExposed(shown.get())) {
        low << QStringLiteral("%1: not shown").arg(dialog);
        return low;
    }
    QTest::qWait(0);

    // A look for a person when asked for (ZELVO_E2E_SHOTS names a folder).
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        shown->grab().save(shots + QStringLiteral("/dialog-")
                           + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                           + QStringLiteral(".png"));
    const QList<ContrastFinding> measured = ContrastScan::measureWindow(shown.get(), dialog);
    if (measured.isEmpty())
        low << QStringLiteral("%1: no text measured").arg(dialog);
    for (const ContrastFinding &f : ContrastScan::failing(measured))
        low << f.describe();
    shown.reset();
    qApp->setStyleSheet(QString());
    return low;
}

} // namespace DialogContrast
