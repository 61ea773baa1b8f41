// The texts the time bars paint themselves (the scale's hour labels, the row
// names, plain and highlighted) read at 3:1 at least on what they are drawn
// on, in the default look and the dark brand build, on the playback page's
// time bar and the local playback's.
#include "core/languagetable.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "playback/widget_playback_timectrl.h"
#include "storage/localconfig.h"
#include "support/colourcontrast.h"

#include <QHash>
#include <QImage>
#include <QtTest>

#include <memory>

class tst_TimelineContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textsRead_data();
    void textsRead();
};

namespace {

struct Measured
{
    double ratio = 1;
    QColor text;
    QColor background;
};

// The most frequent colour of the area is the ground; the colour covering a
// few pixels that differs most from it is the glyphs' core.
Measured measureArea(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    Measured m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            m.background = QColor(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 3)
            continue;
        const double ratio = contrastRatio(QColor(it.key()), m.background);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = QColor(it.key());
        }
    }
    return m;
}

} // namespace

void tst_TimelineContrast::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Four windows: the bars show four rows.
    getMaxPlaybackChannels() = 4;
}

void tst_TimelineContrast::textsRead_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("local");
    // The brand flags stay once set: the default look comes first.
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        for (const bool local : {false, true}) {
            const QString row = (brand.isEmpty() ? QStringLiteral("default") : brand)
                                + (local ? QStringLiteral(" local playback") : QStringLiteral(" playback"));
            QTest::newRow(qPrintable(row)) << brand << local;
        }
    }
}

void tst_TimelineContrast::textsRead()
{
    QFETCH(QString, brand);
    QFETCH(bool, local);
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);

    std::unique_ptr<QWidget> timeline;
    if (local) {
        auto bar = std::make_unique<Widget_LocalPlayback_TimeCtrl>();
        bar->setRowMode(4);
        bar->setCurrentRow(0);
        timeline = std::move(bar);
    } else {
        auto bar = std::make_unique<Widget_Playback_TimeCtrl>();
        bar->setRowMode(4);
        bar->setCurrentWindow(0);
        timeline = std::move(bar);
    }
    timeline->resize(1000, 135);
    timeline->show();
    QVERIFY(QTest::qWaitForWindowExposed(timeline.get()));
    const QImage image = timeline->grab().toImage();
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        image.save(shots + QStringLiteral("/timeline-")
                   + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                   + QStringLiteral(".png"));

    // The hour labels in the header strip; the first row's name (the current
    // row, highlighted) and the second's (plain) in the label column.
    const struct
    {
        const char *what;
        QRect area;
    } texts[] = {{"scale labels", QRect(120, 10, 600, 14)},
                 {"highlighted row name", QRect(0, 30, 120, 20)},
                 {"row name", QRect(0, 55, 120, 20)}};
    for (const auto &text : texts) {
        const Measured m = measureArea(image, text.area);
        QVERIFY2(m.ratio >= 3.0, qPrintable(QStringLiteral("%1: %2:1, %3 on %4")
                                                .arg(QLatin1String(text.what))
                                                .arg(m.ratio, 0, 'f', 2)
                                                .arg(m.text.name(), m.background.name())));
    }
}

QTEST_MAIN(tst_TimelineContrast)
#include "tst_timelinecontrast.moc"
