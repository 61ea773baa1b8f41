/*
 * Writes a language file whose texts are a known prefix plus their id, loads it into the shared
 * LanguageTable and checks which text alarmTypeName gives for an event number. Names come from the
 * language loaded when buildAlarmTypeNames runs, so a load is followed by a build before names are
 * read. Slots run in declaration order: initTestCase fills the state that names reads, and
 * rebuiltForAnotherLanguage replaces it and so has to stay last.
 */
#include "core/languagetable.h"
#include "services/alarms/alarmtypenames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_AlarmTypeNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void rebuiltForAnotherLanguage();

private:
    // A language file whose text n is prefix followed by n.
    QString writeLanguage(const QString &prefix);

    QTemporaryDir m_dir;
};

QString tst_AlarmTypeNames::writeLanguage(const QString &prefix)
{
    QByteArray content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    for (int id = 0; id <= 1958; ++id)
        content += QStringLiteral("<string id=\"%1\">%2</string>\n")
                       .arg(id)
                       .arg(prefix + QString::number(id))
                       .toUtf8();
    content += "</resources>\n";
    const QString path = m_dir.filePath(prefix + QStringLiteral(".xml"));
    // The file is closed when this local goes out of scope, so the text is on disk before the
    // caller loads it. A short write counts as a failure and gives an empty path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void tst_AlarmTypeNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString path = writeLanguage(QStringLiteral("t"));
    QVERIFY(!path.isEmpty());
    LanguageTable::load(path);
    QCOMPARE(LanguageTable::count(), 1959);
    buildAlarmTypeNames();
}

void tst_AlarmTypeNames::names_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("name");

    // The first run fits 357 + event, so 56 gives 413; the last fits 1327 + event, so 127 gives
    // 1454.
    QTest::newRow("first event") << 0 << "t357";
    QTest::newRow("middle of the first run") << 56 << "t413";
    QTest::newRow("last of the first run") << 112 << "t469";
    QTest::newRow("113 has text 1255") << 113 << "t1255";
    QTest::newRow("114 has text 1256") << 114 << "t1256";
    QTest::newRow("first of the last run") << 115 << "t1442";
    QTest::newRow("last event") << 127 << "t1454";
    QTest::newRow("beyond the list") << 128 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_AlarmTypeNames::names()
{
    QFETCH(int, event);
    QFETCH(QString, name);
    QCOMPARE(alarmTypeName(event), name);
}

void tst_AlarmTypeNames::rebuiltForAnotherLanguage()
{
    const QString path = writeLanguage(QStringLiteral("u"));
    QVERIFY(!path.isEmpty());
    LanguageTable::load(path);
    buildAlarmTypeNames();
    QCOMPARE(alarmTypeName(0), QStringLiteral("u357"));
    QCOMPARE(alarmTypeName(127), QStringLiteral("u1454"));
    QCOMPARE(alarmTypeName(128), QString());

    // Loading a file that does not exist must not keep the old names: event 0 becomes empty, not
    // u357.
    LanguageTable::load(m_dir.filePath(QStringLiteral("missing.xml")));
    buildAlarmTypeNames();
    QCOMPARE(alarmTypeName(0), QString());
}

QTEST_MAIN(tst_AlarmTypeNames)
#include "tst_alarmtypenames.moc"
