/*
 * Checks the About dialog in two ways: a table of paths run through the static programName(), and
 * one built dialog whose texts, icon and hidden labels are read back without showing it.
 */
#include "app/widget_about.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"

#include <QLabel>
#include <QtTest>

class tst_Widget_About : public QObject
{
    Q_OBJECT
private slots:
    void programName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("the installed program") << "/opt/zelvo/Zelvo Pro" << "Zelvo Pro";
        QTest::newRow("a Windows file name loses .exe") << "C:/Program Files/zelvo.exe" << "zelvo";
        // Stripping one suffix would leave "a.exe", so this row fails if just the last .exe is cut
        // off.
        QTest::newRow("every .exe goes") << "/x/a.exe.exe" << "a";
        QTest::newRow("the extension is case-sensitive") << "/x/A.EXE" << "A.EXE";
    }
    void programName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Widget_About::programName(path), name);
    }

    void showsIconNameAndVersion()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
        // Set before the dialog is built, so that its version text has a known value to be
        // compared with.
        LocalConfig::instance()->defaultIniVersion = QStringLiteral("V1.2.3");
        Widget_About about;
        QCOMPARE(about.objectName(), QStringLiteral("Mydialogwidget"));
        QCOMPARE(about.versionText(), QStringLiteral(":  V1.2.3"));
        // The running program's own file (a test may run through a link to it).
        QCOMPARE(about.nameText(),
                 QStringLiteral(":  ") + Widget_About::programName(QCoreApplication::applicationFilePath()));
        QVERIFY(!about.iconData().isEmpty());
        // isHidden() reports a child hidden on purpose; isVisible() would be false for both labels
        // here, as the dialog is never shown.
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("m_LabEmail"))->isHidden());
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    }
};

QTEST_MAIN(tst_Widget_About)
#include "tst_widget_about.moc"
