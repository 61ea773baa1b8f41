/*
 * Walks through one brand token after another and compares the result of each listed Brands
 * function with the names that the row expects to hold. The token is applied to the single
 * LocalConfig instance, which the checks are expected to consult, so the rows share that state and
 * each must replace the flag of the one before. The table of checks pairs a function with its
 * name, and the name links it to the expectation lists of the data rows.
 */
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QDir>
#include <QStringList>
#include <QtTest>

// Every named brand check against the brand flag of one build: exactly the
// checks a row names hold, all others are false. A check bound to the wrong
// token, or a group that misses or adds a brand, fails the row of that build.
class tst_Brands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checksOfABuild_data();
    void checksOfABuild();
};

namespace {

struct Check
{
    // Must match the spelling used in the data rows. A name misspelt in a row fails that row,
    // because its check holds but is not found in the list.
    const char *name;
    bool (*holds)();
};

// Only functions listed here are compared, so a new check needs an entry here as well as a row
// that expects it.
const Check checks[] = {
    {"darkStyle", Brands::darkStyle},
    {"greyStyle", Brands::greyStyle},
    {"orangeStyle", Brands::orangeStyle},
    {"greenStyle", Brands::greenStyle},
    {"greenStylePartner", Brands::greenStylePartner},
    {"redStyle", Brands::redStyle},
    {"greenColours", Brands::greenColours},
    {"orangeEmapBorder", Brands::orangeEmapBorder},
    {"fixedProductTitle", Brands::fixedProductTitle},
    {"greyRecordSchedule", Brands::greyRecordSchedule},
    {"autoSwitchStreamChoice", Brands::autoSwitchStreamChoice},
    {"autoLiveChoice", Brands::autoLiveChoice},
    {"subStreamChoice", Brands::subStreamChoice},
    {"ownProductLabel", Brands::ownProductLabel},
    {"noLiveViewStatus", Brands::noLiveViewStatus},
    {"oem124", Brands::oem124},
    {"oem127", Brands::oem127},
    {"oem232", Brands::oem232},
    {"oem242", Brands::oem242},
    {"customer001", Brands::customer001},
    {"customer003", Brands::customer003},
    {"customer006", Brands::customer006},
    {"customer020", Brands::customer020},
    {"customer080", Brands::customer080},
    {"customer088", Brands::customer088},
    {"customer100", Brands::customer100},
    {"customer102", Brands::customer102},
    {"customer104", Brands::customer104},
    {"customer148", Brands::customer148},
    {"customer207", Brands::customer207},
    {"customer413", Brands::customer413},
    {"customer195or176", Brands::customer195or176},
    {"svgLogo", Brands::svgLogo},
};

} // namespace

void tst_Brands::initTestCase()
{
    // The functions return references, so these lines set the shared names themselves. They come
    // before the first use of instance() in this test, so that a configuration built from them
    // sees these values.
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    QVERIFY(LocalConfig::instance());
}

void tst_Brands::checksOfABuild_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QStringList>("holding");
    // Takes the expectation list by value, so a row can be written with a plain brace list of
    // check names.
    const auto row = [](const char *name, const char *identity, QStringList holding) {
        QTest::newRow(name) << QString::fromLatin1(identity) << holding;
    };
    // The empty list demands that each check be false, which catches one that holds regardless of
    // the brand.
    row("a brand without checks", "BRAND_034", {});
    row("dark look", "BRAND_200", {"darkStyle"});
    row("grey look", "BRAND_010", {"greyStyle"});
    row("orange look, with the SVG logo", "BRAND_206", {"orangeStyle", "svgLogo"});
    row("green look", "BRAND_166", {"greenStyle", "greenColours"});
    // greenColours covers two brands, 166 and 281, while greenStyle and greenStylePartner hold for
    // one of them each. Both rows are needed to pin the group and its parts.
    row("green partner shares the colours alone", "BRAND_281", {"greenStylePartner", "greenColours"});
    row("red look", "BRAND_214", {"redStyle"});
    row("orange e-map border", "BRAND_061", {"orangeEmapBorder"});
    row("fixed product title", "BRAND_096", {"fixedProductTitle"});
    row("grey recording schedule", "BRAND_168", {"greyRecordSchedule"});
    row("stream auto-switch box", "BRAND_002", {"autoSwitchStreamChoice"});
    row("auto-live box", "BRAND_222", {"autoLiveChoice"});
    row("sub-stream box", "BRAND_403", {"subStreamChoice"});
    // This token is spelled differently from the BRAND_ ones and is used exactly as written, both
    // when it is applied and when isBrand is asked.
    row("no live view status", "Brand068", {"noLiveViewStatus"});
    row("oem 124", "BRAND_124", {"oem124"});
    row("oem 127", "BRAND_127", {"oem127"});
    row("oem 232", "BRAND_232", {"oem232"});
    row("oem 242", "BRAND_242", {"oem242"});
    row("customer 001", "BRAND_001", {"customer001"});
    row("customer 003", "BRAND_003", {"customer003"});
    row("customer 006", "BRAND_006", {"customer006"});
    row("customer 020, with the SVG logo", "BRAND_020", {"customer020", "svgLogo"});
    row("customer 080", "BRAND_080", {"customer080"});
    row("customer 088", "BRAND_088", {"customer088"});
    row("customer 100", "BRAND_100", {"customer100"});
    row("customer 102", "BRAND_102", {"customer102"});
    row("customer 104, with the SVG logo", "BRAND_104", {"customer104", "svgLogo"});
    row("customer 148", "BRAND_148", {"customer148"});
    row("customer 207, with the SVG logo", "BRAND_207", {"customer207", "svgLogo"});
    row("customer 413", "BRAND_413", {"customer413"});
    // One check stands for two brands, so each gets its own row; with a single row the loss of the
    // other would pass unnoticed.
    row("customer 195 of the pair", "BRAND_195", {"customer195or176"});
    row("customer 176 of the pair", "BRAND_176", {"customer195or176"});
    // 250 and 282 have the logo and no other listed check, unlike 206, 020, 104 and 207, which
    // combine it with one of their own.
    row("SVG logo of 250", "BRAND_250", {"svgLogo"});
    row("SVG logo of 282", "BRAND_282", {"svgLogo"});
}

void tst_Brands::checksOfABuild()
{
    QFETCH(QString, identity);
    QFETCH(QStringList, holding);
    // Each row's token is a known one, so it replaces the previous row's flag.
    LocalConfig::instance()->applyBrandDefaults(identity, QStringLiteral("V1.0.0"), false, false);
    // Confirms first that the token took effect. Otherwise a token that was not accepted would
    // show up as a puzzling mismatch in some check.
    QVERIFY(LocalConfig::instance()->isBrand(identity));
    for (const Check &check : checks) {
        const QString name = QString::fromLatin1(check.name);
        // Comparing the two booleans covers both directions: an expected check that is false and
        // an unexpected one that is true. The row stops at the first mismatch and prints the name
        // of that check.
        QVERIFY2(check.holds() == holding.contains(name), qPrintable(name));
    }
}

// No window system is needed, since the checks are plain functions; a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_Brands)
#include "tst_brands.moc"
