// Windows the real client's contrast test cannot open without a device of
// their kind or a file, measured offscreen in both looks with the skin's
// style sheet (and the dark brand's additions): the ONVIF parameter window,
// the record-file player and the live view's face cards (an unknown face, a
// face of an allowed group, a human). Every visible text reads at 3:1 at
// least.
#include "ai/faces/ktfacealarmreport.h"
#include "ai/faces/previewfacelist.h"
#include "ai/faces/previewfacelistitem.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/files/widget_menu_openvideo.h"
#include "preview/grid/ktvideoscreen.h"
#include "remote/ktremoteparametersetting.h"
#include "storage/localconfig.h"
#include "support/contrastscan.h"

#include <QApplication>
#include <QJsonObject>
#include <QListWidget>
#include <QtTest>

#include <memory>

class tst_WindowContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_WindowContrast::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // The brand's look is the skin's sheet and the brand's additions after it.
    QVERIFY(!skinStyleSheet(QString()).isEmpty());
    QVERIFY(skinStyleSheet(QStringLiteral("BRAND_200")).size() > skinStyleSheet(QString()).size());
}

void tst_WindowContrast::everyTextReads_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("window");
    // The brand flags stay once set: the default look comes first.
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        for (const QString &window : {QStringLiteral("onvif"), QStringLiteral("player"), QStringLiteral("face cards")}) {
            const QString row = (brand.isEmpty() ? QStringLiteral("default") : brand) + QLatin1Char(' ') + window;
            QTest::newRow(qPrintable(row)) << brand << window;
        }
    }
}

void tst_WindowContrast::everyTextReads()
{
    QFETCH(QString, brand);
    QFETCH(QString, window);
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    qApp->setStyleSheet(skinStyleSheet(brand));

    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("onvif")) {
        shown = std::make_unique<ktRemoteParameterSetting>();
    } else if (window == QLatin1String("player")) {
        shown = std::make_unique<Widget_Menu_OpenVideo>();
    } else {
        // The panel beside the live grid, its list holding one card of each look.
        auto grid = std::make_unique<KTVideoScreen>();
        KTFaceAlarmReport *panel = grid->faceAlarmPanel();
        QListWidget *list = panel->faceList();
        const qint64 end = 1767000000;
        const QList<QJsonObject> records{
            {{"alarmType", "FaceInfo"}, {"UniquelyId", "7-1-1"}, {"Chn", 0}, {"StartTime", end - 4},
             {"EndTime", end}, {"GrpId", -1}, {"Id", -1}, {"Gender", 1}, {"fAttrAge", 30}},
            {{"alarmType", "FaceInfo"}, {"UniquelyId", "7-1-2"}, {"Chn", 1}, {"StartTime", end - 4},
             {"EndTime", end}, {"GrpId", 2}, {"Id", 11}, {"Name", "Ann"}, {"Similarity", 87}},
            {{"alarmType", "SnapedObjInfo"}, {"UniquelyId", "7-2-3"}, {"Chn", 0}, {"StartTime", end - 4},
             {"EndTime", end}, {"Type", 1}}};
        for (const QJsonObject &record : records) {
            auto *card = new PreViewFaceListItem(record);
            auto *row = new QListWidgetItem;
            row->setSizeHint(card->size());
            list->addItem(row);
            list->setItemWidget(row, card);
        }
        grid->resize(1200, 1000);
        panel->show();
        panel->setGeometry(grid->width() - panel->width(), 0, panel->width(), grid->height());
        shown = std::move(grid);
    }
    shown->resize(qMax(shown->minimumWidth(), 900), qMax(shown->minimumHeight(), 640));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QTest::qWait(0);

    // A look for a person when asked for (ZELVO_E2E_SHOTS names a folder).
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        shown->grab().save(shots + QStringLiteral("/window-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png"));
    const QList<ContrastFinding> measured = ContrastScan::measureWindow(shown.get(), window);
    QVERIFY(!measured.isEmpty());
    QStringList low;
    for (const ContrastFinding &f : ContrastScan::failing(measured))
        low << f.describe();
    QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(tst_WindowContrast)
#include "tst_windowcontrast.moc"
