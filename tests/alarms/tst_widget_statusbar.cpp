/*
 * Checks the alarm dock's status bar without the dock around it, by clicking its buttons and
 * observing stored settings, emitted signals and button visibility. Each case builds its own bar
 * on the stack, so the state shared between cases is the user's settings and the global
 * deviceLoginMode. Settings and mode have to be in place before a bar is constructed, since its
 * switches take their start state from them.
 */
#include "alarms/widget_statusbar.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

// The dock's status bar on its own: what its switches store and report.
class tst_Widget_StatusBar : public QObject
{
    Q_OBJECT

private:
    // Synchronises after writing, so the values are in the settings file before a bar is built.
    static void storeSwitches(bool sound, bool popup)
    {
        getUserSettings()->setValue(QStringLiteral("function-customize/AlarmSound"), sound);
        getUserSettings()->setValue(QStringLiteral("function-customize/AlarmPopup"), popup);
        syncUserSettings();
    }

    static QVariant storedValue(const QString &key)
    {
        // Opens the user's ini file by name instead of asking getUserSettings(), so a switch that
        // only changed its own state would be noticed.
        return QSettings(getUserIniFileName(), QSettings::IniFormat).value(key);
    }

private slots:
    void initTestCase()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
    }

    void cleanup()
    {
        // One data row sets the global mode to 1. Without the reset, the cases that follow would
        // build their bars in device login mode.
        deviceLoginMode = 0;
    }

    void switchesStartAsStored_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("shown");
        // Mode 0 follows the stored value in both directions. With mode 1 the stored value is on,
        // because only then does a switch shown as off prove that the settings were ignored.
        QTest::newRow("account login, stored on") << 0 << true << true;
        QTest::newRow("account login, stored off") << 0 << false << false;
        QTest::newRow("device login ignores the settings") << 1 << true << false;
    }

    void switchesStartAsStored()
    {
        QFETCH(int, mode);
        QFETCH(bool, stored);
        QFETCH(bool, shown);
        storeSwitches(stored, stored);
        deviceLoginMode = mode;
        Widget_StatusBar bar(false, true);
        QCOMPARE(bar.isSoundOn(), shown);
        QCOMPARE(bar.isPopupOn(), shown);
    }

    void togglesAreStoredAtOnce()
    {
        storeSwitches(false, false);
        Widget_StatusBar bar(false, true);
        QSignalSpy sound(&bar, &Widget_StatusBar::AlarmSoundClicked);
        QSignalSpy popup(&bar, &Widget_StatusBar::AlarmPopupClicked);
        bar.soundButton()->click();
        // Read right after the click while the bar still exists, so the value can't come from a
        // save on destruction.
        QCOMPARE(storedValue(QStringLiteral("function-customize/AlarmSound")).toBool(), true);
        bar.popupButton()->click();
        QCOMPARE(storedValue(QStringLiteral("function-customize/AlarmPopup")).toBool(), true);
        bar.soundButton()->click();
        QCOMPARE(storedValue(QStringLiteral("function-customize/AlarmSound")).toBool(), false);
        QCOMPARE(sound.count(), 2);
        QCOMPARE(sound.at(0).at(0).toBool(), true);
        QCOMPARE(sound.at(1).at(0).toBool(), false);
        // The sound button was clicked twice in between, so a count of 1 also shows that the two
        // switches don't trigger each other.
        QCOMPARE(popup.count(), 1);
    }

    void alarmButtonTogglesTheDockUnlessInATab()
    {
        Widget_StatusBar bar(false, true);
        QSignalSpy hide(&bar, &Widget_StatusBar::HideClicked);
        QSignalSpy alarm(&bar, &Widget_StatusBar::AlarmClicked);
        bar.alarmButton()->click();
        // The first click opens the bar and the second collapses it again, and both report
        // HideClicked and AlarmClicked.
        QVERIFY(!bar.isCollapsed());
        bar.alarmButton()->click();
        QVERIFY(bar.isCollapsed());
        QCOMPARE(hide.count(), 2);
        QCOMPARE(alarm.count(), 2);
        // In this state a click still reports AlarmClicked but no longer toggles: HideClicked
        // stays at 2 while AlarmClicked goes to 3.
        bar.maximised = true;
        bar.alarmButton()->click();
        QVERIFY(bar.isCollapsed());
        QCOMPARE(hide.count(), 2);
        QCOMPARE(alarm.count(), 3);
    }

    void normalButtonsAndRestoreSwap()
    {
        Widget_StatusBar bar(false, true);
        // The bar is never shown, so isVisible() would be false for all its buttons. isHidden()
        // tells whether a button itself was hidden.
        QVERIFY(bar.restoreButton()->isHidden());
        bar.setNormalButtonsVisible(false);
        QVERIFY(bar.autoHideButton()->isHidden());
        QVERIFY(bar.maxButton()->isHidden());
        QVERIFY(bar.hideButton()->isHidden());
        QVERIFY(!bar.restoreButton()->isHidden());
        QSignalSpy restore(&bar, &Widget_StatusBar::RestoreClicked);
        bar.restoreButton()->click();
        QCOMPARE(restore.count(), 1);
        bar.setNormalButtonsVisible(true);
        QVERIFY(!bar.maxButton()->isHidden());
        QVERIFY(bar.restoreButton()->isHidden());
    }
};

QTEST_MAIN(tst_Widget_StatusBar)
#include "tst_widget_statusbar.moc"
