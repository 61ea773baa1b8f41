#pragma once

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "emap/ktemap.h"
#include "emap/ktemapsmodel.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "../model/treefixture.h"
#include "support/basequeries.h"

#include <memory>

// What the e-map page meets in the running client: the service locator with
// its device tree and e-map model over a copy of the "base" template, the
// English texts, and map pictures written into a folder of the test's own.
class EmapPageFixture
{
public:
    bool setUp()
    {
        if (!m_dir.isValid())
            return false;
        registerSqlCipherDriver();
        if (!BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))))
            return false;
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
        ktTreeModelServices::setServices(&m_services);
        m_locator = std::make_unique<Model_ServiceLocator>();
        Model_ServiceLocator::createObjects(m_locator.get());
        if (model() == nullptr || tree() == nullptr)
            return false;
        // Two devices under the fixed group; channel 104 is a PTZ dome.
        TreeFixture::load(*tree(),
                          {{1, QStringLiteral("Devices"), 0, 1},
                           {2, QStringLiteral("Custom"), 0, 1},
                           {10, QStringLiteral("NVR"), 1, 1},
                           {11, QStringLiteral("Gate"), 1, 1}},
                          {{101, QStringLiteral("Door"), 10, 1, 0},
                           {102, QStringLiteral("Hall"), 10, 1, 1},
                           {103, QStringLiteral("Lobby (2)"), 10, 1, 2},
                           {104, QStringLiteral("Gate.Left"), 11, 2, 0}});
        tree()->findChannel(104)->m_domeFlag = 1;
        return true;
    }

    // No maps, no objects, no marks, no current map.
    bool reset()
    {
        const QList<KTEmap *> maps = model()->maps();
        for (KTEmap *map : maps)
            model()->deleteMap(map);
        for (ktChannelData *channel : tree()->channelMap()) {
            model()->unregisterChannel(channel->m_id, ~0ull);
            channel->m_onMap = false;
        }
        model()->setCurrentMapId(0);
        return BaseQueries::run(QStringLiteral("DELETE FROM TEmapObject"))
            && BaseQueries::run(QStringLiteral("DELETE FROM TEmap"));
    }

    // A map in the model whose picture is a PNG of one colour.
    KTEmap *addMap(const QString &name, const QColor &colour = QColor(90, 140, 90))
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".png"));
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(colour);
        if (!picture.save(path))
            return nullptr;
        auto *map = new KTEmap(name, path);
        if (!model()->addMap(map)) {
            delete map;
            return nullptr;
        }
        return map;
    }

    KTEMapsModel *model() const { return Model_ServiceLocator::getEMapsModel(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
};
