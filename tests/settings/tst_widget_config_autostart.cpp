/*
 * Saves the settings dialog with the autostart box ticked or unticked and compares the result with
 * the .desktop file on disk, the stored value and the notice text. The environment is built once,
 * while settings and entry are cleared before each test. The raw Exec line is read from the file
 * and then unescaped in two passes, so that it can be compared with the plain program path.
 */
#include "settings/autostartentry.h"
#include "settings/widget_config.h"
#include "settings/widget_config_general.h"
#include "settingstestenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

// In a BRAND_100 build the General page offers starting with the desktop
// session: the autostart entry follows the box at every Save.
class tst_WidgetConfigAutostart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tickingWritesEntryUntickingRemovesIt();
    void unwritableEntryIsReported();

private:
    QString execValue();
    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
};

// The Exec value read back into its one argument by the Desktop Entry rules
// (string escapes, then the quoting, then "%%").
static QString unquotedExec(const QString &value)
{
    // This pass has to come before the unquoting. One backslash in the path stands as four in the
    // file: this loop halves them to two, and the loop below to one.
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // At the last character this is a null QChar, which matches no escape letter, so a
        // trailing backslash is copied as it stands.
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && QStringLiteral("sntr\\").contains(next)) {
            // Position links the two strings: "t" is at index 2 of the letters, and index 2 here
            // is the tab. Reordering one means reordering the other.
            const QString plain = QStringLiteral(" \n\t\r\\");
            text += plain.at(QStringLiteral("sntr\\").indexOf(next));
            ++i;
            continue;
        }
        text += c;
    }
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return QStringLiteral("<not one quoted argument>");
    const QString inner = text.mid(1, text.size() - 2);
    QString argument;
    for (int i = 0; i < inner.size(); ++i) {
        // Just these four characters lose their backslash; before any other character it stays in
        // the argument.
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size()
            && QStringLiteral("\"`$\\").contains(inner.at(i + 1))) {
            argument += inner.at(++i);
            continue;
        }
        // Escaped quotes were consumed above, so a quote met here would end the argument too
        // early.
        if (inner.at(i) == QLatin1Char('"'))
            return QStringLiteral("<unescaped quote>");
        argument += inner.at(i);
    }
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

void tst_WidgetConfigAutostart::initTestCase()
{
    SettingsTestEnv::setNames();
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_100"), QStringLiteral("v1.0.0"),
                                                false, true);
    QVERIFY(m_dir.isValid());
    m_locator = new Model_ServiceLocator;
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

void tst_WidgetConfigAutostart::init()
{
    SettingsTestEnv::clearSettings();
    // An entry left behind by one test would otherwise still be there when the next one begins.
    removeAutostartEntry();
}

QString tst_WidgetConfigAutostart::execValue()
{
    QFile file(autostartFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // An unreadable file and a missing Exec line both give an empty string, which unquotedExec()
    // turns into its "not one quoted argument" marker.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return QString();
}

void tst_WidgetConfigAutostart::tickingWritesEntryUntickingRemovesIt()
{
    // Spelled out by hand, so that a change in what autostartFilePath() returns is noticed.
    const QString entry = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                              .filePath(QStringLiteral("autostart/Zelvo Pro.desktop"));
    QCOMPARE(autostartFilePath(), entry);
    {
        // This scope destroys the first dialog before the second is built, so the ticked box found
        // later must come from what the Save left behind.
        Widget_Config config;
        QCheckBox *box = config.generalPage()->findChild<QCheckBox *>(QStringLiteral("AutostartcheckBox"));
        QVERIFY(box);
        // The dialog is not shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the box itself was hidden.
        QVERIFY(!box->isHidden());
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        config.SaveSet();
        QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));
    }
    QVERIFY(QFileInfo::exists(entry));
    QCOMPARE(unquotedExec(execValue()), QCoreApplication::applicationFilePath());
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("gen/autostart")).toBool(), true);

    Widget_Config config;
    QCheckBox *box = config.generalPage()->findChild<QCheckBox *>(QStringLiteral("AutostartcheckBox"));
    QVERIFY(box->isChecked());
    box->setChecked(false);
    config.SaveSet();
    QVERIFY(!QFileInfo::exists(entry));
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));
}

void tst_WidgetConfigAutostart::unwritableEntryIsReported()
{
    // A file where the autostart folder belongs: the entry cannot be written.
    const QString folder = QFileInfo(autostartFilePath()).absolutePath();
    // The folder has to go first, because a file cannot be opened for writing where a directory
    // stands.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Widget_Config config;
    config.generalPage()->findChild<QCheckBox *>(QStringLiteral("AutostartcheckBox"))->setChecked(true);
    SettingsTestEnv::markNotice();
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(1171));
    // Frees the path for later tests, and also proves that the Save did not replace the blocking
    // file with a folder.
    QVERIFY(QFile::remove(folder));
}

QTEST_MAIN(tst_WidgetConfigAutostart)
#include "tst_widget_config_autostart.moc"
