/*
 * Checks three start-up decisions of StartupSteps as plain function calls: reading a scale
 * argument, choosing a language from a bit value, and building the hardware decoding options. Each
 * test is a pair: the _data slot fills a table, and QTest runs the slot of the same name once per
 * row, which fetches its columns by name.
 */
#include "app/startupsteps.h"

#include <QtTest>

class tst_StartupSteps : public QObject
{
    Q_OBJECT
private slots:
    void scaleArgument_data();
    void scaleArgument();
    void language_data();
    void language();
    void hardwareDecode_data();
    void hardwareDecode();
};

void tst_StartupSteps::scaleArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("text");
    QTest::newRow("scale word")               << "scale:1.5" << true << "1.5";
    QTest::newRow("any word before colon")    << "zoom:1.5" << true << "1.5";
    // The float nearest 1.1 is about 1.10000002, so a strict "above 1.1" test on doubles accepts
    // it; the float nearest 0.8 is about 0.80000001, so the next row falls just outside an upper
    // bound of 0.8.
    QTest::newRow("1.1 read as float is above 1.1") << "scale:1.1" << true << "1.1";
    QTest::newRow("0.8 read as float is above 0.8") << "scale:0.8" << false << "0.8";
    QTest::newRow("0.1 accepted")             << "scale:0.1" << true << "0.1";
    QTest::newRow("1 is neither range")       << "scale:1" << false << "1";
    QTest::newRow("0.05 below range")         << "scale:0.05" << false << "0.05";
    QTest::newRow("no colon")                 << "1.5" << false << "";
    QTest::newRow("not a number")             << "scale:big" << false << "big";
    QTest::newRow("three parts use second")   << "a:2:3" << true << "2";
}

void tst_StartupSteps::scaleArgument()
{
    QFETCH(QString, argument);
    QFETCH(bool, applied);
    QFETCH(QString, text);
    double x = 0;
    QString got;
    QCOMPARE(StartupSteps::parseScaleArgument(argument, &x, &got), applied);
    // An empty expected text leaves the returned text unchecked, as in the row without a colon.
    if (!text.isEmpty())
        QCOMPARE(got, text);
}

void tst_StartupSteps::language_data()
{
    // The rows need the u suffix: QTest asserts that a streamed value has its column's type, and a
    // plain int is not a quint32.
    QTest::addColumn<quint32>("bit");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("qt");
    QTest::newRow("english")                 << 1u << "ENU" << "/Language/ENU.xml" << "";
    QTest::newRow("german")                  << 8u << "DEU" << "/Language/DEU.xml" << "qt_de.qm";
    QTest::newRow("spanish file is SPA")     << 512u << "ESN" << "/Language/SPA.xml" << "qt_sp.qm";
    QTest::newRow("greek loads qt_lt")       << 64u << "ELL" << "/Language/ELL.xml" << "qt_lt.qm";
    QTest::newRow("ukrainian loads qt_ru")   << 16u << "UKA" << "/Language/UKA.xml" << "qt_ru.qm";
    QTest::newRow("1024 selects english")    << 1024u << "ENU" << "/Language/ENU.xml" << "";
    QTest::newRow("0 selects english")       << 0u << "ENU" << "/Language/ENU.xml" << "";
    // 3 is 1 | 2, so it equals no single language bit.
    QTest::newRow("two bits select english") << 3u << "ENU" << "/Language/ENU.xml" << "";
    // Here the empty file and qt are compared too, so both must come back empty.
    QTest::newRow("japanese has no generic") << 131072u << "JPN" << "" << "";
}

void tst_StartupSteps::language()
{
    QFETCH(quint32, bit);
    QFETCH(QString, code);
    QFETCH(QString, file);
    QFETCH(QString, qt);
    const StartupSteps::LanguageChoice choice = StartupSteps::chooseLanguage(bit);
    QCOMPARE(choice.code, code);
    QCOMPARE(choice.file, file);
    QCOMPARE(choice.qtTranslation, qt);
}

void tst_StartupSteps::hardwareDecode_data()
{
    QTest::addColumn<int>("gpus");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("none")          << 0 << QByteArray("{\"max hardware decode num\":0}");
    QTest::newRow("64 still runs") << 64 << QByteArray("{\"max hardware decode num\":64}");
    QTest::newRow("65 skips")      << 65 << QByteArray();
    // -1 converted to a 32-bit unsigned value is 4294967295, far above 64.
    QTest::newRow("negative is huge unsigned, skips") << -1 << QByteArray();
}

void tst_StartupSteps::hardwareDecode()
{
    QFETCH(int, gpus);
    QFETCH(QByteArray, json);
    QCOMPARE(StartupSteps::hardwareDecodeOptions(gpus), json);
}

// No application object is created, so the tested functions must work without one.
QTEST_APPLESS_MAIN(tst_StartupSteps)
#include "tst_startupsteps.moc"
