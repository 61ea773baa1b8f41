/*
 * Checks how the language table numbers the texts of an XML file and what it answers when a text
 * or the file is absent. The table is reached through static calls and so is shared by all cases;
 * each one loads its own file first, and a load replaces what the last one left. Small files
 * written to a temporary folder cover the rules, and the deployed English file is then held to the
 * same numbering.
 */
#include "core/languagetable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

class tst_LanguageTable : public QObject
{
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void missingFile();
    void idOutsideTable();
    void deployedEnglishFile();

private:
    QString writeFile(const QByteArray &content);
    QTemporaryDir m_dir;
    int m_files = 0;
};

// A new name for each call keeps earlier files intact. The local QFile closes on return, so the
// content is on disk before load() opens the path; a failed open or short write gives a null
// string.
QString tst_LanguageTable::writeFile(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("lang%1.xml").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void tst_LanguageTable::numbering_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("ids by order of appearance")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<resources><string id=\"0\">Yes</string><string id=\"1\">No</string></resources>")
        << QStringList{"Yes", "No"};
    // The text with id 5 comes first and so gets number 0.
    QTest::newRow("attribute ids out of order play no part")
        << QByteArray("<resources><string id=\"5\">five</string><string id=\"0\">zero</string>"
                      "<string>none</string></resources>")
        << QStringList{"five", "zero", "none"};
    QTest::newRow("nested string counts like a top-level one")
        << QByteArray("<resources><string>a</string><group><sub><string>b</string></sub></group>"
                      "<string>c</string></resources>")
        << QStringList{"a", "b", "c"};
    // Both empty forms must take a number, or "d" would move from 3 to 1.
    QTest::newRow("empty element yields an empty text")
        << QByteArray("<resources><string>a</string><string/><string></string><string>d</string></resources>")
        << QStringList{"a", "", "", "d"};
    QTest::newRow("other elements are ignored")
        << QByteArray("<resources><text>x</text><string>a</string><name>y</name></resources>")
        << QStringList{"a"};
    // The literal is split because b and e are hex digits and would otherwise be read as part of
    // the \x9c escape.
    QTest::newRow("escaped characters and non-ASCII text")
        << QByteArray("<resources><string>A &amp; B &lt;1&gt;</string><string>\xc3\x9c" "ber</string></resources>")
        << QStringList{"A & B <1>", QString::fromUtf8("\xc3\x9c" "ber")};
    // A lone byte e9 before a "t" is not valid UTF-8, so this text comes out right only if the
    // declaration is followed.
    QTest::newRow("declared encoding is honoured")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><resources><string>\xe9t\xe9</string></resources>")
        << QStringList{QString::fromUtf8("\xc3\xa9t\xc3\xa9")};
    // The text before the child is kept, and "c" after it is lost, which leaves a count of 2.
    QTest::newRow("child element inside a string ends reading")
        << QByteArray("<resources><string>a</string><string>b<i>x</i></string><string>c</string></resources>")
        << QStringList{"a", "b"};
}

void tst_LanguageTable::numbering()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);

    const QString path = writeFile(file);
    QVERIFY(!path.isEmpty());
    LanguageTable::load(path);

    QCOMPARE(LanguageTable::count(), texts.size());
    for (int id = 0; id < texts.size(); ++id)
        QCOMPARE(LanguageTable::text(id), texts.at(id));
}

void tst_LanguageTable::missingFile()
{
    // Loading a text first shows that the failed load empties the table, not that it was empty all
    // along.
    LanguageTable::load(writeFile("<resources><string>a</string></resources>"));
    QCOMPARE(LanguageTable::count(), 1);

    LanguageTable::load(m_dir.filePath(QStringLiteral("absent.xml")));
    QCOMPARE(LanguageTable::count(), 0);
    QCOMPARE(LanguageTable::text(0), QString());
}

void tst_LanguageTable::idOutsideTable()
{
    LanguageTable::load(writeFile("<resources><string>a</string><string>b</string></resources>"));
    QCOMPARE(LanguageTable::text(2), QString());
    QCOMPARE(LanguageTable::text(-1), QString());
    QCOMPARE(LanguageTable::text(1958), QString());
}

void tst_LanguageTable::deployedEnglishFile()
{
    // The shipped file holds one element per id, from 0 on.
    const QString path = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml");
    if (!QFile::exists(path))
        QSKIP("the deployed language file is not beside the program");
    LanguageTable::load(path);
    // A lower bound, so the file may grow; 1963 texts mean the ids 0 to 1962.
    QVERIFY(LanguageTable::count() >= 1963);
    QCOMPARE(LanguageTable::text(315), QStringLiteral("Yes"));

    // A text's number is its place in the file; the id attribute is there for
    // the people editing it and must say the same, or a text inserted out of
    // place shifts every text after it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    int place = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("string")) {
            // A missing id reads as an empty string and fails here as well.
            QCOMPARE(reader.attributes().value(QLatin1String("id")).toString(), QString::number(place));
            ++place;
        }
    }
    // atEnd() is also true after a parse error, so without this check a broken file could end the
    // loop early unnoticed.
    QVERIFY(!reader.hasError());
    QCOMPARE(place, LanguageTable::count());
}

QTEST_GUILESS_MAIN(tst_LanguageTable)
#include "tst_languagetable.moc"
