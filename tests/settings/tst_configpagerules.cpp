/*
 * Checks the plain functions behind the settings page against tables of inputs and expected
 * results, from language masks to hot-key conflicts, and the desktop entry that starts the program
 * at login. A slot ending in _data fills the table, and Qt Test then runs the slot of the same
 * name without the suffix once for each row. The two entry tests read the Exec value back with
 * execArguments, a decoder of their own, so the writer is not checked against itself. No page is
 * built here; the shared state is the program's base name, set by initTestCase before the tests
 * run.
 */
#include "settings/autostartentry.h"
#include "settings/configpagerules.h"
#include "storage/localconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(QList<quint32>)

// Reads a desktop entry's Exec value back into its arguments by the Desktop
// Entry rules: first the string escapes, then the quoting, then "%%".
static QStringList execArguments(const QString &value)
{
    // Undoing the escapes has to come first, because the quoting pass sees only their result. Four
    // backslashes in the value become two here and one after the second pass.
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            switch (next.unicode()) {
            case 's': text += QLatin1Char(' '); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case '\\': text += QLatin1Char('\\'); break;
            // An unknown pair keeps its backslash, so \" reaches the quoting pass unchanged.
            default: text += c; text += next; break;
            }
            continue;
        }
        text += c;
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Tells an empty argument from no argument: a quoted pair with nothing inside counts as one, a
    // run of blanks as none.
    bool started = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // Within quotes the backslash escapes only these four characters; before any other it
            // is an ordinary character, as it is everywhere outside quotes.
            if (c == QLatin1Char('\\') && i + 1 < text.size()
                && QStringLiteral("\"`$\\").contains(text.at(i + 1))) {
                current += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            started = true;
        } else if (c == QLatin1Char(' ')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    // Percent signs come last, once the arguments are apart: 100%%f turns into 100%f.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

class tst_ConfigPageRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languageBits_data();
    void languageBits();
    void languageEntriesOfMask_data();
    void languageEntriesOfMask();
    void recordTypes_data();
    void recordTypes();
    void recordSizes_data();
    void recordSizes();
    void captureTypes_data();
    void captureTypes();
    void soundRows_data();
    void soundRows();
    void freeSpace_data();
    void freeSpace();
    void hotkeyConflictsOf_data();
    void hotkeyConflictsOf();
    void execArgumentReadsBackAsProgram_data();
    void execArgumentReadsBackAsProgram();
    void autostartEntryWrittenAndRemoved();
};

void tst_ConfigPageRules::initTestCase()
{
    // Goes into the entry's file name and its Name line, both of which
    // autostartEntryWrittenAndRemoved compares.
    getAppBaseName() = QStringLiteral("Zelvo Pro");
}

void tst_ConfigPageRules::languageBits_data()
{
    // A text id of 0 means the value has no language name; the code then still falls back to ENU.
    QTest::addColumn<quint32>("bit");
    QTest::addColumn<int>("textId");
    QTest::addColumn<QString>("code");
    QTest::newRow("bit 0 english") << 0x1u << 330 << "ENU";
    QTest::newRow("bit 1 chinese") << 0x2u << 326 << "CHS";
    QTest::newRow("bit 7 polish") << 0x80u << 339 << "PLK";
    // Name and code are decided separately, so a bit can have a name and yet get the fallback
    // code.
    QTest::newRow("bit 10 shares polish name, code ENU") << 0x400u << 339 << "ENU";
    QTest::newRow("bit 12 turkish") << 0x1000u << 350 << "TUR";
    QTest::newRow("bit 20 arabic") << 0x100000u << 346 << "ARA";
    QTest::newRow("bit 21 unnamed") << 0x200000u << 0 << "ENU";
    QTest::newRow("bit 31 unnamed") << 0x80000000u << 0 << "ENU";
    QTest::newRow("no bit") << 0u << 0 << "ENU";
    // 0x3 is 0x1 and 0x2 together. Both are languages alone, but the value must match as a whole;
    // a test for a contained bit would answer 330 or 326 here.
    QTest::newRow("two bits are no language") << 0x3u << 0 << "ENU";
}

void tst_ConfigPageRules::languageBits()
{
    QFETCH(quint32, bit);
    QFETCH(int, textId);
    QFETCH(QString, code);
    QCOMPARE(languageNameTextId(bit), textId);
    QCOMPARE(languageCode(bit), code);
}

void tst_ConfigPageRules::languageEntriesOfMask_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<QList<quint32>>("entries");
    QTest::addColumn<quint32>("bit");
    QTest::addColumn<int>("index");
    QTest::newRow("two languages, second chosen") << 0x3u << QList<quint32>{0x1u, 0x2u} << 0x2u << 1;
    QTest::newRow("bit outside the mask gives the first")
        << 0x3u << QList<quint32>{0x1u, 0x2u} << 0x8u << 0;
    // 0x1401 is 0x1000 + 0x400 + 0x1, so ascending order gives three entries and 0x1000 lands at
    // index 2.
    QTest::newRow("ascending bit order") << 0x1401u << QList<quint32>{0x1u, 0x400u, 0x1000u} << 0x1000u << 2;
    QTest::newRow("highest bit") << 0x80000001u << QList<quint32>{0x1u, 0x80000000u} << 0x80000000u << 1;
    // The index is 0 although there is no entry, so a caller can't take it as proof that one
    // exists.
    QTest::newRow("empty mask") << 0u << QList<quint32>{} << 0x1u << 0;
}

void tst_ConfigPageRules::languageEntriesOfMask()
{
    QFETCH(quint32, mask);
    QFETCH(QList<quint32>, entries);
    QFETCH(quint32, bit);
    QFETCH(int, index);
    QCOMPARE(languageEntries(mask), entries);
    QCOMPARE(languageEntryIndex(mask, bit), index);
}

void tst_ConfigPageRules::recordTypes_data()
{
    QTest::addColumn<bool>("brand001");
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<bool>("lowType");
    QTest::addColumn<bool>("personModel");
    QTest::addColumn<QString>("texts");
    // The expected string lists each entry as text=value in list order, so one comparison covers
    // wording, stored value and order.
    QTest::newRow("other brands") << false << false << false << false << "rf=0 AVI=1 mp4=2";
    QTest::newRow("other brands, device login") << false << true << true << true << "rf=0 AVI=1 mp4=2";
    QTest::newRow("brand 001 account login offers none") << true << false << false << false << "";
    QTest::newRow("brand 001 device") << true << true << false << false << "LF=0 AVI=1 mp4=2";
    // With AVI left out, mp4 still has value 2 but stands at position 1. Values are not positions,
    // so a stored type has to be looked up by value.
    QTest::newRow("brand 001 low-type series") << true << true << true << false << "LF=0 mp4=2";
    QTest::newRow("brand 001 person model") << true << true << false << true << "LF=0 mp4=2";
}

void tst_ConfigPageRules::recordTypes()
{
    QFETCH(bool, brand001);
    QFETCH(bool, deviceLogin);
    QFETCH(bool, lowType);
    QFETCH(bool, personModel);
    QFETCH(QString, texts);
    QStringList shown;
    for (const ConfigListEntry &entry : recordTypeEntries(brand001, deviceLogin, lowType, personModel))
        shown << QStringLiteral("%1=%2").arg(entry.text).arg(entry.value);
    QCOMPARE(shown.join(QLatin1Char(' ')), texts);
}

void tst_ConfigPageRules::recordSizes_data()
{
    QTest::addColumn<int>("recordType");
    QTest::addColumn<int>("count");
    QTest::newRow("AVI offers only 1G") << 1 << 1;
    QTest::newRow("mp4 offers 1G and 2G") << 2 << 2;
    QTest::newRow("own format offers 1G and 2G") << 0 << 2;
}

void tst_ConfigPageRules::recordSizes()
{
    QFETCH(int, recordType);
    QFETCH(int, count);
    const QList<ConfigListEntry> entries = recordSizeEntries(recordType);
    // Checked before at(0): a failed QCOMPARE leaves the function, so an empty list never gets
    // indexed.
    QCOMPARE(entries.size(), count);
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(entries.at(0), (ConfigListEntry{QStringLiteral("1G"), 0}));
    if (count == 2)
        QCOMPARE(entries.at(1), (ConfigListEntry{QStringLiteral("2G"), 1}));
}

void tst_ConfigPageRules::captureTypes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("JPG") << 0 << 0;
    QTest::newRow("BMP") << 1 << 1;
    QTest::newRow("PNG") << 2 << 2;
    // Anything but 0 and 1 ends at index 2, above the range as well as below it.
    QTest::newRow("picture type 7 selects PNG") << 7 << 2;
    QTest::newRow("negative selects PNG") << -1 << 2;
}

void tst_ConfigPageRules::captureTypes()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    QCOMPARE(captureTypeIndex(stored), index);
    QCOMPARE(captureTypeEntries().at(index).text,
             (QStringList{QStringLiteral("JPG"), QStringLiteral("BMP"), QStringLiteral("PNG")}).at(index));
}

void tst_ConfigPageRules::soundRows_data()
{
    QTest::addColumn<bool>("brand001");
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<bool>("ipcOrLowType");
    QTest::addColumn<bool>("personModel");
    QTest::addColumn<bool>("alarmInput");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("person");
    // The three flags behind the brand are all true here and change nothing.
    QTest::newRow("other brands show all but person") << false << true << true << true << true << true << false;
    // The camera and person flags count for brand 001 only together with device login.
    QTest::newRow("brand 001 account login") << true << false << true << true << true << true << false;
    QTest::newRow("brand 001 recorder") << true << true << false << false << true << true << false;
    QTest::newRow("brand 001 camera hides video") << true << true << true << false << true << false << false;
    QTest::newRow("brand 001 person model") << true << true << false << true << false << false << true;
}

void tst_ConfigPageRules::soundRows()
{
    QFETCH(bool, brand001);
    QFETCH(bool, deviceLogin);
    QFETCH(bool, ipcOrLowType);
    QFETCH(bool, personModel);
    QFETCH(bool, alarmInput);
    QFETCH(bool, video);
    QFETCH(bool, person);
    const SoundRowsShown shown = soundRowsShown(brand001, deviceLogin, ipcOrLowType, personModel);
    QCOMPARE(shown.alarmInput, alarmInput);
    QCOMPARE(shown.videoException, video);
    QCOMPARE(shown.personDetection, person);
}

void tst_ConfigPageRules::freeSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tip");
    // A tip of 0 means the value is accepted; 317 answers other numbers under 500 and 97 a value
    // of 0.
    QTest::newRow("499 is below the minimum") << "499" << 499 << 317;
    QTest::newRow("500 passes") << "500" << 500 << 0;
    QTest::newRow("large") << "20000" << 20000 << 0;
    // The text is read as a whole, so the leading 5 doesn't count.
    QTest::newRow("no number reads as 0") << "5x0" << 0 << 97;
    QTest::newRow("empty reads as 0") << "" << 0 << 97;
    QTest::newRow("negative") << "-600" << -600 << 317;
}

void tst_ConfigPageRules::freeSpace()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, tip);
    QCOMPARE(freeSpaceValue(text), value);
    QCOMPARE(freeSpaceTipTextId(text), tip);
}

void tst_ConfigPageRules::hotkeyConflictsOf_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("conflicts");
    // The position is the row and the number its key index. The answer lists each index that
    // several rows use, once and in ascending order.
    QTest::newRow("defaults have none") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 29} << QList<int>{};
    QTest::newRow("two rows on F2") << QList<int>{1, 1, 3, 4} << QList<int>{1};
    // Key 4 stands three times and key 12 twice, giving 4, 12; key 7 stands once and drops out.
    QTest::newRow("three on F5 and two on CTRL+A in ascending order")
        << QList<int>{12, 4, 4, 12, 4, 7} << QList<int>{4, 12};
    // 40 and -1 each occur twice and still don't count, so rows without a listed key never block
    // one another.
    QTest::newRow("indexes outside the list are no conflict") << QList<int>{40, 40, -1, -1, 2} << QList<int>{};
}

void tst_ConfigPageRules::hotkeyConflictsOf()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, conflicts);
    QCOMPARE(hotkeyConflicts(keys), conflicts);
}

void tst_ConfigPageRules::execArgumentReadsBackAsProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("name with a blank") << "/opt/Zelvo Pro/Zelvo Pro";
    QTest::newRow("plain path") << "/usr/bin/zelvo";
    QTest::newRow("quote, backtick, dollar") << "/tmp/a\"b`c$HOME/x";
    QTest::newRow("backslash") << "/tmp/back\\slash/app";
    // An undoubled %f would be a field code to a desktop launcher, which replaces it.
    QTest::newRow("percent is no field code") << "/tmp/100%f/app";
    QTest::newRow("shell characters") << "/tmp/a;b&c|d>e<f*g?h#i(j)k~l'm/app";
    QTest::newRow("tab in the name") << "/tmp/a\tb/app";
}

void tst_ConfigPageRules::execArgumentReadsBackAsProgram()
{
    QFETCH(QString, program);
    const QString value = desktopExecArgument(program);
    QCOMPARE(execArguments(value), QStringList{program});
    QVERIFY(!value.contains(QLatin1Char('\n')));
    QVERIFY(!value.contains(QLatin1Char('\t')));
}

void tst_ConfigPageRules::autostartEntryWrittenAndRemoved()
{
    const QString path = autostartFilePath();
    QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       + QStringLiteral("/autostart/Zelvo Pro.desktop"));
    QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    // Clears a leftover entry and succeeds without one too, as the last line of this test shows.
    QVERIFY(removeAutostartEntry());

    const QString program = QStringLiteral("/opt/Zelvo Pro/Zelvo Pro");
    QVERIFY(writeAutostartEntry(program));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=Zelvo Pro")));
    QString exec;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Exec=")))
            exec = line.mid(5);
    }
    QCOMPARE(execArguments(exec), QStringList{program});

    QVERIFY(removeAutostartEntry());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(removeAutostartEntry());
}

// The class is defined in a .cpp file, so its moc output has to be included here, after the class.
QTEST_MAIN(tst_ConfigPageRules)
#include "tst_configpagerules.moc"
