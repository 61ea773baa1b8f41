#pragma once

// Screens of a page as the operator sees it, for ZELVO_E2E_SHOTS: the page
// on a dialog's ground, in the default look and then in the dark brand
// build's (BRAND_200; the brand's flags stay set afterwards, so call this
// last). Does nothing without ZELVO_E2E_SHOTS.

#include "core/skinresource.h"
#include "storage/localconfig.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QVBoxLayout>
#include <QtTest>

namespace SkinShots {

inline void shootInBothLooks(QWidget *page, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty() || page == nullptr)
        return;
    QDir().mkpath(folder);
    QWidget *formerParent = page->parentWidget();
    QDialog host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(8, 8, 8, 8);
    const QSize size = page->size();
    layout->addWidget(page);
    host.resize(size + QSize(16, 16));
    host.show();
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        if (!brand.isEmpty())
            LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
        qApp->setStyleSheet(skinStyleSheet(brand));
        QTest::qWait(100);
        host.grab().save(folder + QLatin1Char('/') + name + QLatin1Char('-')
                         + (brand.isEmpty() ? QStringLiteral("default") : brand) + QStringLiteral(".png"));
    }
    layout->removeWidget(page);
    page->setParent(formerParent);
}

} // namespace SkinShots
