/*
 * Works the settings page, a Widget_Config with its General, File and Hot keys tabs, through its
 * own controls and checks what Save and Default leave behind: the settings file, the AutoLogin
 * column, the autostart entry and the notice on screen. A page takes its values from the store
 * while it is built, so tests store values first, then build the page, change controls and call
 * SaveSet or DefaultSet. Results are read from a copy of the file or from a second page. The
 * database, the account, the store and deviceLoginMode are shared, so init puts them back before
 * each test.
 */
#include "settings/autostartentry.h"
#include "settings/hotkeyitemmodel.h"
#include "settings/widget_config.h"
#include "settings/widget_config_file.h"
#include "settings/widget_config_general.h"
#include "settings/widget_config_hotkey.h"
#include "settingstestenv.h"
#include "widgets/inputs/ktfilecombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSound>
#include <QSpinBox>
#include <QTabWidget>

// Every key the Save of the local settings page writes outside device-login mode.
static const char *const savedKeys[] = {
    "function-customize/LanguageCurrent", "gen/logkeepingtime", "gen/autoopensound",
    "gen/liveviewstatus", "gen/synchronize", "gen/autolive", "gen/autoswitch", "gen/substream",
    "gen/liveDefaultStream", "gen/autostart", "file/video", "file/picture", "file/DiskFree",
    "file/IsSetDiskFree", "file/RecordType", "file/report", "file/MaxSize", "file/CaptureType",
    "sound/alarminput", "sound/motiondetection", "sound/persondetection", "sound/videoexception",
    "sound/pirexception", "sound/offlineexception", "sound/pidexception", "sound/sodexception",
    "sound/lcdexception", "sound/fdexception", "sound/pdexception", "sound/ccexception",
    "hotkey/RecordType", "hotkey/OpenPreview", "hotkey/OpenPlayBack", "hotkey/OpenSystem",
    "hotkey/OpenEvent", "hotkey/OpenMoniton", "hotkey/OpenEquipment", "hotkey/LockScreen",
    "hotkey/SwitchUser", "hotkey/AlarmSound", "hotkey/LocalRecord",
};

// Finds a control anywhere below the page by object name and class; both must match. Callers use
// the result without a null check, so the warning is what names a control that was renamed or
// changed its class. The page passed in matters, since a name can occur on several pages, as
// languagecomboBox does.
template <typename T>
static T *control(QWidget *page, const char *name)
{
    T *found = page->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// Object names, list positions and text ids used in these tests are part of what the page
// promises; renaming a control in the page breaks them. Qt Test runs the private slots in their
// order here, with init and cleanup around each data row.
class tst_WidgetConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formAndTabs();
    void everyTabSavedAndShownAgain();
    void freeSpaceGuard_data();
    void freeSpaceGuard();
    void defaultOnGeneralResetsHotkeys();
    void defaultOnFile();
    void languageList_data();
    void languageList();
    void aviWithOnlyOneSize();
    void recordTypeSwitchOffersSizes();
    void pictureTypeOutsideTheList();
    void freeSpaceBoxAndFolders();
    void emptySoundShowsDefault();
    void testPlayKeepsFirstSound();
    void hiddenControlsKeepStoredValues();
    void deviceLoginWritesDeviceFolders();
    void decoderCountNotice();
    void hotkeyConflictWritesNothing();
    void autoLoginFailureIsReported();
    void autostartFollowsStoredStateWhenHidden();
    void unwritableSettingsFileIsReported();
    void languageNoteOnlyWhereALanguageIsChosen_data();
    void languageNoteOnlyWhereALanguageIsChosen();
    void fileTabReadsOnTheSkin();

private:
    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
};

void tst_WidgetConfig::initTestCase()
{
    // Comes first because it loads the texts: the page titles and languageList_data, which runs
    // later, take theirs from LanguageTable.
    SettingsTestEnv::setNames();
    QVERIFY(m_dir.isValid());
    m_locator = new Model_ServiceLocator;
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

// Brings back the shared state that tests change. What a page shows depends on the settings, the
// login mode and the adapter probe, so all of them have to be plain again before a test stores its
// own values.
void tst_WidgetConfig::init()
{
    SettingsTestEnv::clearSettings();
    deviceLoginMode = 0;
    Widget_Config_General::setVideoMemoryProbe([] { return false; });
    removeAutostartEntry();
    // The flag lives twice, in the user object and in TUser. Both are set to false, so a test can
    // tell a written flag from one left over.
    if (KTUser *user = Model_ServiceLocator::getCurrentUser()) {
        user->AutoLogin = false;
        KTUserTable table;
        QVERIFY(table.saveAutoLogin(user));
    }
}

// Runs after a failed test as well, so device-login mode doesn't outlive the test that set it.
void tst_WidgetConfig::cleanup()
{
    deviceLoginMode = 0;
}

void tst_WidgetConfig::formAndTabs()
{
    Widget_Config config;
    QCOMPARE(config.objectName(), QStringLiteral("Widget_Config"));
    QCOMPARE(config.size(), QSize(835, 560));
    QTabWidget *tabs = config.tabWidget();
    QCOMPARE(tabs->objectName(), QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->widget(0), config.generalPage());
    QCOMPARE(tabs->widget(1), config.filePage());
    QCOMPARE(tabs->widget(2), config.hotkeyPage());
    QCOMPARE(tabs->tabText(0), LanguageTable::text(100));
    QCOMPARE(tabs->tabText(1), LanguageTable::text(86));
    QCOMPARE(tabs->tabText(2), LanguageTable::text(1547));
    // The sound rows name their buttons tablebtn too, so the parent frame has to pick out the
    // page's own two.
    const QList<QPushButton *> buttons = config.findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    QStringList texts;
    for (QPushButton *button : buttons) {
        if (button->parentWidget()->objectName() == QLatin1String("configframe_2"))
            texts << button->text();
    }
    QCOMPARE(texts, (QStringList{LanguageTable::text(53), LanguageTable::text(224)}));
    QCOMPARE(control<QLabel>(&config, "configlabel")->text(), LanguageTable::text(236));
}

void tst_WidgetConfig::everyTabSavedAndShownAgain()
{
    const QString video = m_dir.filePath(QStringLiteral("records"));
    const QString picture = m_dir.filePath(QStringLiteral("captures"));
    const QString bell = m_dir.filePath(QStringLiteral("bell.wav"));
    // 0x3 offers the languages 0x1 and 0x2. Index 1 below is therefore 0x2, which Save must store
    // as 2 and turn into the code CHS.
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageMask"), 0x3u);

    {
        Widget_Config config;
        Widget_Config_General *general = config.generalPage();
        control<QComboBox>(general, "languagecomboBox")->setCurrentIndex(1);
        control<QComboBox>(general, "logKTimecomboBox")->setCurrentIndex(2);
        control<QCheckBox>(general, "logincheckBox")->setChecked(true);
        control<QCheckBox>(general, "statuecheckBox")->setChecked(false);
        control<QCheckBox>(general, "SynccheckBox")->setChecked(true);

        Widget_Config_File *file = config.filePage();
        QComboBox *types = control<QComboBox>(file, "RecordTypeCombox");
        // Chosen by value and before the size, because the type decides which sizes are offered;
        // index 1 below exists for mp4 but not for AVI.
        types->setCurrentIndex(types->findData(2));
        control<QComboBox>(file, "RecordSizeCombox")->setCurrentIndex(1);
        control<QLineEdit>(file, "lineEdit")->setText(QStringLiteral("1200"));
        // The field gets its 1200 first: unticking disables it and would raise a value under 500.
        control<QCheckBox>(file, "m_DiskFreecheckBox")->setChecked(false);
        KtFileComboBox *videoBox = control<KtFileComboBox>(file, "configfilevideoBox");
        videoBox->insertItem(0, video);
        // Selecting by code leaves the free-space box unticked; freeSpaceBoxAndFolders shows that
        // an emitted currentTextChanged ticks it again.
        videoBox->setCurrentIndex(0);
        KtFileComboBox *pictureBox = control<KtFileComboBox>(file, "configfilepictureBox");
        pictureBox->insertItem(0, picture);
        pictureBox->setCurrentIndex(0);
        for (const Widget_Config_File::SoundRow &row : file->soundRows()) {
            // Each row gets a path of its own ending in the box's name, such as
            // bell.wavconfigsoundPir, so two swapped settings keys can't go unnoticed where the
            // values are compared.
            row.box->insertItem(0, bell + row.box->objectName());
            row.box->setCurrentIndex(0);
        }

        // Row 3 is OpenSystem. Key index 11 is F12, as index 1 is F2, and both the stored number
        // and the shown name are checked further down.
        config.hotkeyPage()->model()->ModifyHotRes(3, 11);

        SettingsTestEnv::markNotice();
        QSignalSpy paths(&config, &Widget_Config::recordFilePathSwitchReq);
        QSignalSpy timer(&config, &Widget_Config::triggerTimer);
        config.SaveSet();
        QCOMPARE(paths.count(), 1);
        QCOMPARE(timer.count(), 1);
        QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));
        // The success notice brings its own time: startWithAccount set both times to 60000, yet
        // the timer stands at 7000.
        QCOMPARE(Model_MsgHelper::instance()->popupWindow()->closeTimer()->interval(), 7000);
        QCOMPARE(LocalConfig::instance()->languageCode, QStringLiteral("CHS"));
    }

    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();

    QSettings &file = *saved;
    // Tells a missing key from a stored false, 0 or empty value, which value() with its default
    // would hide.
    for (const char *key : savedKeys)
        QVERIFY2(file.contains(QLatin1String(key)), key);
    QCOMPARE(file.value(QStringLiteral("function-customize/LanguageCurrent")).toUInt(), 2u);
    QCOMPARE(file.value(QStringLiteral("gen/logkeepingtime")).toInt(), 2);
    QCOMPARE(file.value(QStringLiteral("gen/liveviewstatus")).toBool(), false);
    QCOMPARE(file.value(QStringLiteral("gen/synchronize")).toBool(), true);
    QCOMPARE(file.value(QStringLiteral("file/video")).toString(), video);
    QCOMPARE(file.value(QStringLiteral("file/picture")).toString(), picture);
    QCOMPARE(file.value(QStringLiteral("file/DiskFree")).toInt(), 1200);
    QCOMPARE(file.value(QStringLiteral("file/IsSetDiskFree")).toBool(), false);
    QCOMPARE(file.value(QStringLiteral("file/RecordType")).toInt(), 2);
    QCOMPARE(file.value(QStringLiteral("file/MaxSize")).toInt(), 1);
    QCOMPARE(file.value(QStringLiteral("file/report")).toString(), QString());
    QCOMPARE(file.value(QStringLiteral("sound/pirexception")).toString(), bell + "configsoundPir");
    QCOMPARE(file.value(QStringLiteral("sound/ccexception")).toString(), bell + "configsoundCCAlarm");
    QCOMPARE(file.value(QStringLiteral("hotkey/OpenSystem")).toInt(), 11);
    QCOMPARE(SettingsTestEnv::storedAutoLogin().toInt(), 1);
    QVERIFY(Model_ServiceLocator::getCurrentUser()->AutoLogin);

    // A new page shows what was saved.
    Widget_Config again;
    QCOMPARE(control<QComboBox>(again.generalPage(), "languagecomboBox")->currentIndex(), 1);
    QCOMPARE(control<QComboBox>(again.generalPage(), "logKTimecomboBox")->currentIndex(), 2);
    QVERIFY(control<QCheckBox>(again.generalPage(), "logincheckBox")->isChecked());
    QVERIFY(!control<QCheckBox>(again.generalPage(), "statuecheckBox")->isChecked());
    QVERIFY(control<QCheckBox>(again.generalPage(), "SynccheckBox")->isChecked());
    QCOMPARE(again.filePage()->videoFolder(), video);
    QCOMPARE(again.filePage()->pictureFolder(), picture);
    QCOMPARE(again.filePage()->freeSpaceText(), QStringLiteral("1200"));
    QVERIFY(!again.filePage()->isSetDiskFree());
    QVERIFY(!control<QLineEdit>(again.filePage(), "lineEdit")->isEnabled());
    QCOMPARE(again.filePage()->recordType(), 2);
    QCOMPARE(again.filePage()->recordSize(), 1);
    QCOMPARE(again.filePage()->soundRows().at(4).box->currentText(), bell + "configsoundPir");
    QCOMPARE(again.hotkeyPage()->model()->index(3, 1).data().toString(), QStringLiteral("F12"));
}

void tst_WidgetConfig::freeSpaceGuard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    QTest::newRow("499 stops before anything is written") << "499" << false;
    QTest::newRow("500 passes") << "500" << true;
    QTest::newRow("no number reads as 0 and stops") << "lots" << false;
}

void tst_WidgetConfig::freeSpaceGuard()
{
    QFETCH(QString, text);
    QFETCH(bool, saved);
    getUserSettings()->setValue(QStringLiteral("gen/autolive"), true);
    const QByteArray before = SettingsTestEnv::iniBytes();
    Widget_Config config;
    config.show();
    // Changes on the General tab too. A Save that wrote tab by tab and met the bad number only on
    // the File tab would leave these two behind.
    control<QComboBox>(config.generalPage(), "logKTimecomboBox")->setCurrentIndex(1);
    control<QCheckBox>(config.generalPage(), "logincheckBox")->setChecked(true);
    QLineEdit *field = control<QLineEdit>(config.filePage(), "lineEdit");
    field->setText(text);
    SettingsTestEnv::markNotice();
    QSignalSpy paths(&config, &Widget_Config::recordFilePathSwitchReq);
    config.SaveSet();
    if (saved) {
        QVERIFY(SettingsTestEnv::iniBytes() != before);
        QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));
        QCOMPARE(paths.count(), 1);
        return;
    }
    QCOMPARE(field->text(), QStringLiteral("500"));
    QCOMPARE(SettingsTestEnv::iniBytes(), before);
    QCOMPARE(SettingsTestEnv::storedAutoLogin().toInt(), 0);
    // The marker still stands, so SaveSet showed no notice through Model_MsgHelper on the refusal.
    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("-- marker --"));
    QCOMPARE(paths.count(), 0);
}

void tst_WidgetConfig::defaultOnGeneralResetsHotkeys()
{
    // 0x7 offers 0x1, 0x2 and 0x4. The current 0x4 stands at index 2 and the default 0x2 at index
    // 1, so stored choice, default and first entry are all different.
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageMask"), 0x7u);
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageCurrent"), 0x4u);
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageDefault"), 0x2u);
    getUserSettings()->setValue(QStringLiteral("gen/logkeepingtime"), 2);
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), false);
    getUserSettings()->setValue(QStringLiteral("gen/synchronize"), true);
    getUserSettings()->setValue(QStringLiteral("hotkey/RecordType"), 0);
    const QByteArray before = SettingsTestEnv::iniBytes();

    Widget_Config config;
    config.tabWidget()->setCurrentIndex(0);
    // Row 0 comes with a stored 0 and row 1 gets an unsaved 20. Default has to drop both for 1 and
    // 2.
    config.hotkeyPage()->model()->ModifyHotRes(1, 20);
    QCOMPARE(control<QComboBox>(config.generalPage(), "languagecomboBox")->currentIndex(), 2);
    config.DefaultSet();
    QCOMPARE(control<QComboBox>(config.generalPage(), "languagecomboBox")->currentIndex(), 1);
    QCOMPARE(control<QComboBox>(config.generalPage(), "logKTimecomboBox")->currentIndex(), 0);
    QVERIFY(control<QCheckBox>(config.generalPage(), "statuecheckBox")->isChecked());
    QVERIFY(!control<QCheckBox>(config.generalPage(), "SynccheckBox")->isChecked());
    QCOMPARE(config.hotkeyPage()->model()->keyIndexes().mid(0, 2), (QList<int>{1, 2}));
    // Defaults only change the controls.
    QCOMPARE(SettingsTestEnv::iniBytes(), before);

    // On the hot-key tab Default resets only the table.
    Widget_Config other;
    // The first page's Default was not saved, so this page starts from the stored values again:
    // language index 2 and key 0 in row 0. The language stays at 2 after Default, and row 0 goes
    // to 1.
    other.tabWidget()->setCurrentIndex(2);
    other.DefaultSet();
    QCOMPARE(control<QComboBox>(other.generalPage(), "languagecomboBox")->currentIndex(), 2);
    QCOMPARE(other.hotkeyPage()->model()->keyIndexes().at(0), 1);
}

void tst_WidgetConfig::defaultOnFile()
{
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("v")));
    getUserSettings()->setValue(QStringLiteral("file/DiskFree"), 900);
    getUserSettings()->setValue(QStringLiteral("file/IsSetDiskFree"), false);
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 2);
    getUserSettings()->setValue(QStringLiteral("file/CaptureType"), 1);
    Widget_Config config;
    KtFileComboBox *videoBox = control<KtFileComboBox>(config.filePage(), "configfilevideoBox");
    // An unsaved choice on top of the stored folder; Default drops it, so one item is left.
    videoBox->insertItem(0, QStringLiteral("/chosen"));
    videoBox->setCurrentIndex(0);
    KtFileComboBox *sound = config.filePage()->soundRows().at(0).box;
    sound->insertItem(0, QStringLiteral("/chosen.wav"));
    sound->setCurrentIndex(0);
    config.tabWidget()->setCurrentIndex(1);
    config.DefaultSet();
    // The stored folder again, not the home-folder default.
    QCOMPARE(videoBox->count(), 1);
    QCOMPARE(config.filePage()->videoFolder(), m_dir.filePath(QStringLiteral("v")));
    QCOMPARE(config.filePage()->freeSpaceText(), QStringLiteral("600"));
    QVERIFY(config.filePage()->isSetDiskFree());
    QCOMPARE(config.filePage()->recordType(), 0);
    QCOMPARE(config.filePage()->recordSize(), 0);
    QCOMPARE(config.filePage()->captureType(), 0);
    // Sounds are not part of this Default; even an unsaved choice stays.
    QCOMPARE(sound->currentText(), QStringLiteral("/chosen.wav"));
}

void tst_WidgetConfig::languageList_data()
{
    // Each row holds the stored mask and language, the list the page must show, and what a Save
    // without any change writes.
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("code");
    QTest::newRow("mask 0x3, second chosen")
        << 0x3u << 0x2u << QStringList{LanguageTable::text(330), LanguageTable::text(326)} << 1 << 0x2u
        << "CHS";
    QTest::newRow("bit 10 listed with text 339, code ENU")
        << 0x401u << 0x400u << QStringList{LanguageTable::text(330), LanguageTable::text(339)} << 1
        << 0x400u << "ENU";
    // 0x6 offers 0x2 and 0x4 only. The stored 0x1 isn't among them, so index 0 is selected and
    // Save replaces 0x1 by 0x2.
    QTest::newRow("current outside the mask selects the first")
        << 0x6u << 0x1u << QStringList{LanguageTable::text(326), LanguageTable::text(351)} << 0 << 0x2u
        << "CHS";
}

void tst_WidgetConfig::languageList()
{
    QFETCH(quint32, mask);
    QFETCH(quint32, current);
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QFETCH(quint32, stored);
    QFETCH(QString, code);
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageMask"), mask);
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageCurrent"), current);
    Widget_Config config;
    QComboBox *list = control<QComboBox>(config.generalPage(), "languagecomboBox");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, names);
    QCOMPARE(list->currentIndex(), selected);
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("function-customize/LanguageCurrent")).toUInt(), stored);
    QCOMPARE(LocalConfig::instance()->languageCode, code);
}

void tst_WidgetConfig::aviWithOnlyOneSize()
{
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 1);
    // AVI has the one size 1G with value 0, so a stored size of 1 has no entry. The box stands at
    // -1, and Save must turn that into 0 instead of writing -1.
    getUserSettings()->setValue(QStringLiteral("file/MaxSize"), 1);
    Widget_Config config;
    QComboBox *sizes = control<QComboBox>(config.filePage(), "RecordSizeCombox");
    QCOMPARE(sizes->count(), 1);
    QCOMPARE(sizes->itemText(0), QStringLiteral("1G"));
    QCOMPARE(sizes->currentIndex(), -1);
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("file/MaxSize")).toInt(), 0);
    QCOMPARE(file.value(QStringLiteral("file/RecordType")).toInt(), 1);
}

void tst_WidgetConfig::recordTypeSwitchOffersSizes()
{
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 1);
    Widget_Config config;
    QComboBox *types = control<QComboBox>(config.filePage(), "RecordTypeCombox");
    QComboBox *sizes = control<QComboBox>(config.filePage(), "RecordSizeCombox");
    QCOMPARE(types->currentText(), QStringLiteral("AVI"));
    // Changing the type refills the size list and selects its first entry: AVI has 1G, mp4 has 1G
    // and 2G.
    types->setCurrentIndex(types->findText(QStringLiteral("mp4")));
    QCOMPARE(sizes->count(), 2);
    QCOMPARE(sizes->currentText(), QStringLiteral("1G"));
    types->setCurrentIndex(types->findText(QStringLiteral("AVI")));
    QCOMPARE(sizes->count(), 1);
}

void tst_WidgetConfig::pictureTypeOutsideTheList()
{
    getUserSettings()->setValue(QStringLiteral("file/CaptureType"), 7);
    Widget_Config config;
    QComboBox *pictures = control<QComboBox>(config.filePage(), "CaptureTypeComboBox");
    // The picture box is hidden and is saved all the same: 7 is shown as PNG, index 2, and Save
    // replaces the stored 7 by 2. The controls in hiddenControlsKeepStoredValues behave
    // differently; they keep what is stored.
    QVERIFY(pictures->isHidden());
    QCOMPARE(pictures->currentText(), QStringLiteral("PNG"));
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("file/CaptureType")).toInt(), 2);
}

void tst_WidgetConfig::freeSpaceBoxAndFolders()
{
    Widget_Config config;
    Widget_Config_File *page = config.filePage();
    QLineEdit *field = control<QLineEdit>(page, "lineEdit");
    QCheckBox *box = control<QCheckBox>(page, "m_DiskFreecheckBox");
    QVERIFY(box->isChecked());
    QCOMPARE(field->text(), QStringLiteral("600"));
    // 300 is under the minimum, so unticking the box raises it to 500 as well as locking the
    // field.
    field->setText(QStringLiteral("300"));
    box->setChecked(false);
    QCOMPARE(field->text(), QStringLiteral("500"));
    QVERIFY(!field->isEnabled());

    // A new record folder ticks the box again.
    KtFileComboBox *videoBox = control<KtFileComboBox>(page, "configfilevideoBox");
    videoBox->insertItem(0, QStringLiteral("/new/records"));
    videoBox->setCurrentIndex(0);
    // The two calls above don't tick the box by themselves, as everyTabSavedAndShownAgain shows,
    // so the signal is emitted by hand.
    emit videoBox->currentTextChanged();
    QVERIFY(box->isChecked());
    QVERIFY(field->isEnabled());
    QCOMPARE(videoBox->toolTip(), QStringLiteral("/new/records"));
}

void tst_WidgetConfig::emptySoundShowsDefault()
{
    getUserSettings()->setValue(QStringLiteral("sound/fdexception"), QString());
    const QString alarmWav = QCoreApplication::applicationDirPath() + QStringLiteral("/Alarm.WAV");
    Widget_Config config;
    KtFileComboBox *box = control<KtFileComboBox>(config.filePage(), "configsoundFDAlarm");
    // The program's own sound shows by its name; the whole path is its tool tip.
    QCOMPARE(box->currentText(), QStringLiteral("Alarm.WAV"));
    QCOMPARE(box->toolTip(), alarmWav);
    // Three views of one sound: the box shows the name, while tool tip, soundFile and the saved
    // value hold the full path. Saving the shown text would lose the folder.
    QCOMPARE(config.filePage()->soundFile(LocalConfig::instance()->soundFdException), alarmWav);
    QCOMPARE(box->filter(), QStringLiteral("Audio File(*.wav)"));
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("sound/fdexception")).toString(), alarmWav);
}

void tst_WidgetConfig::testPlayKeepsFirstSound()
{
    getUserSettings()->setValue(QStringLiteral("sound/alarminput"), m_dir.filePath(QStringLiteral("a.wav")));
    getUserSettings()->setValue(QStringLiteral("sound/ccexception"), m_dir.filePath(QStringLiteral("c.wav")));
    Widget_Config config;
    Widget_Config_File *page = config.filePage();
    // The QSound is made on the first click, not with the page.
    QVERIFY(!page->testSound());
    const QList<Widget_Config_File::SoundRow> rows = page->soundRows();
    QCOMPARE(rows.size(), 12);
    for (const Widget_Config_File::SoundRow &row : rows) {
        QCOMPARE(row.button->objectName(), QStringLiteral("tablebtn"));
        QVERIFY(!row.button->icon().pixmap(18, 18).isNull());
        QCOMPARE(row.button->iconSize(), QSize(18, 18));
    }
    QTest::mouseClick(rows.at(0).button, Qt::LeftButton);
    QVERIFY(page->testSound());
    QCOMPARE(page->testSound()->fileName(), m_dir.filePath(QStringLiteral("a.wav")));
    QSound *first = page->testSound();
    QTest::mouseClick(rows.at(11).button, Qt::LeftButton);
    // A click on another row makes no new QSound: the pointer is the same and the file is still
    // that of row 0.
    QCOMPARE(page->testSound(), first);
    QCOMPARE(page->testSound()->fileName(), m_dir.filePath(QStringLiteral("a.wav")));
}

void tst_WidgetConfig::hiddenControlsKeepStoredValues()
{
    // Outside BRAND_010 the stream row is hidden; outside BRAND_222, _002 and
    // _403 three of the boxes are.
    getUserSettings()->setValue(QStringLiteral("gen/liveDefaultStream"), 0);
    getUserSettings()->setValue(QStringLiteral("gen/autoswitch"), false);
    getUserSettings()->setValue(QStringLiteral("gen/autolive"), true);
    getUserSettings()->setValue(QStringLiteral("gen/substream"), true);
    getUserSettings()->setValue(QStringLiteral("gen/autoopensound"), true);
    Widget_Config config;
    QVERIFY(control<QRadioButton>(config.generalPage(), "m_pRadioBtnMain")->isHidden());
    // With neither button checked, Save has no stream to read from the controls and must leave the
    // stored 0 alone.
    QVERIFY(!control<QRadioButton>(config.generalPage(), "m_pRadioBtnMain")->isChecked());
    QVERIFY(!control<QRadioButton>(config.generalPage(), "m_pRadioBtnSub")->isChecked());
    // Default runs on the General tab before Save, so a default set on a hidden control would
    // reach the file and show below.
    config.tabWidget()->setCurrentIndex(0);
    config.DefaultSet();
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("gen/liveDefaultStream")).toInt(), 0);
    QCOMPARE(file.value(QStringLiteral("gen/autoswitch")).toBool(), false);
    QCOMPARE(file.value(QStringLiteral("gen/autolive")).toBool(), true);
    QCOMPARE(file.value(QStringLiteral("gen/substream")).toBool(), true);
    QCOMPARE(file.value(QStringLiteral("gen/autoopensound")).toBool(), true);
}

void tst_WidgetConfig::deviceLoginWritesDeviceFolders()
{
    // Set before the page is built, since the mode decides which tabs exist.
    deviceLoginMode = 1;
    getUserSettings()->setValue(QStringLiteral("function-customize/LanguageMask"), 0x3u);
    getUserSettings()->setValue(QStringLiteral("gen/logkeepingtime"), 1);
    const QString folders = m_dir.filePath(QStringLiteral("device"));
    Widget_Config config;
    QCOMPARE(config.tabWidget()->count(), 1);
    QCOMPARE(config.tabWidget()->widget(0), config.filePage());
    // This language box is on the File page; the General page has one of the same name, so the
    // lookup starts at the page and not at config.
    QVERIFY(!control<QComboBox>(config.filePage(), "languagecomboBox")->isHidden());
    QVERIFY(control<QFrame>(config.filePage(), "m_DiskFrame")->isHidden());
    QCOMPARE(config.filePage()->videoFolder(), getSettingString(LocalConfig::instance()->deviceVideo));

    KtFileComboBox *videoBox = control<KtFileComboBox>(config.filePage(), "configfilevideoBox");
    videoBox->insertItem(0, folders + QStringLiteral("/video"));
    videoBox->setCurrentIndex(0);
    control<QComboBox>(config.filePage(), "languagecomboBox")->setCurrentIndex(1);
    // The General page still exists without a tab. Ticking its box must have no effect here, and
    // AutoLogin stays 0 below.
    control<QCheckBox>(config.generalPage(), "logincheckBox")->setChecked(true);
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));

    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();

    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("file-device/video")).toString(), folders + QStringLiteral("/video"));
    QVERIFY(file.contains(QStringLiteral("file-device/picture")));
    QVERIFY(!file.contains(QStringLiteral("file/video")));
    QVERIFY(!file.contains(QStringLiteral("file/picture")));
    file.beginGroup(QStringLiteral("gen"));
    // The one key is the value stored at the start, so Save adds nothing to this group.
    QCOMPARE(file.childKeys(), QStringList{QStringLiteral("logkeepingtime")});
    // Without this the next key would be looked up below gen.
    file.endGroup();
    QCOMPARE(file.value(QStringLiteral("function-customize/LanguageCurrent")).toUInt(), 2u);
    QCOMPARE(SettingsTestEnv::storedAutoLogin().toInt(), 0);
    file.beginGroup(QStringLiteral("hotkey"));
    // Four hot keys are written in this mode, against the eleven in savedKeys.
    QCOMPARE(file.childKeys().size(), 4);
}

void tst_WidgetConfig::decoderCountNotice()
{
    // The probe has to be replaced before the page is built, because it decides whether the row of
    // the decoder count shows.
    Widget_Config_General::setVideoMemoryProbe([] { return true; });
    getUserSettings()->setValue(QStringLiteral("gen/gpunumber"), 2);
    Widget_Config config;
    QSpinBox *count = control<QSpinBox>(config.generalPage(), "spinBox_GPUNumber");
    QVERIFY(!count->isHidden());
    QCOMPARE(count->value(), 2);
    QCOMPARE(control<QLabel>(config.generalPage(), "label_num")->text(), QStringLiteral("0~32"));
    // Going from 2 to 6 adds text 989 to the notice. The second Save finds 6 already stored, so
    // the plain text comes back.
    count->setValue(6);
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228) + LanguageTable::text(989));
    QCOMPARE(getSettingInt(LocalConfig::instance()->gpuNumber), 6);
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));

    // Without such an adapter the row never shows and the stored count stays.
    Widget_Config_General::setVideoMemoryProbe([] { return false; });
    Widget_Config plain;
    QVERIFY(control<QSpinBox>(plain.generalPage(), "spinBox_GPUNumber")->isHidden());
    control<QSpinBox>(plain.generalPage(), "spinBox_GPUNumber")->setValue(9);
    plain.SaveSet();
    QCOMPARE(getSettingInt(LocalConfig::instance()->gpuNumber), 6);
}

void tst_WidgetConfig::hotkeyConflictWritesNothing()
{
    // An autostart entry stands and the stored state would remove it.
    QVERIFY(writeAutostartEntry(QStringLiteral("/opt/Zelvo Pro/Zelvo Pro")));
    QFile entry(autostartFilePath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray entryBefore = entry.readAll();
    // Closed so that the later open reads from the start and finds whatever file stands at the
    // path by then.
    entry.close();
    getUserSettings()->setValue(QStringLiteral("gen/autolive"), true);
    const QByteArray before = SettingsTestEnv::iniBytes();

    Widget_Config config;
    // All other changes are valid, 800 included, so the key conflict is the one reason for this
    // Save to stop. They touch the other two tabs to show that the check comes before the first
    // write.
    control<QComboBox>(config.generalPage(), "logKTimecomboBox")->setCurrentIndex(2);
    control<QCheckBox>(config.generalPage(), "logincheckBox")->setChecked(true);
    control<QLineEdit>(config.filePage(), "lineEdit")->setText(QStringLiteral("800"));
    config.hotkeyPage()->model()->ModifyHotRes(1, 1); // F2 beside row 0
    SettingsTestEnv::markNotice();
    QSignalSpy paths(&config, &Widget_Config::recordFilePathSwitchReq);
    config.SaveSet();

    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("F2 ") + LanguageTable::text(1533));
    QCOMPARE(SettingsTestEnv::iniBytes(), before);
    QCOMPARE(SettingsTestEnv::storedAutoLogin().toInt(), 0);
    QVERIFY(!Model_ServiceLocator::getCurrentUser()->AutoLogin);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QCOMPARE(entry.readAll(), entryBefore);
    QCOMPARE(paths.count(), 0);
}

void tst_WidgetConfig::autoLoginFailureIsReported()
{
    Widget_Config config;
    control<QCheckBox>(config.generalPage(), "logincheckBox")->setChecked(true);
    // Closed after the page is built, so it is the write to TUser in SaveSet that fails.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    SettingsTestEnv::markNotice();
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(1171));
    // The account keeps what TUser holds.
    QVERIFY(!Model_ServiceLocator::getCurrentUser()->AutoLogin);
    // The other values of this Save are stored.
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QVERIFY(file.contains(QStringLiteral("file/DiskFree")));
    // The same file is opened again, both for the check below and for the next init, which writes
    // to TUser.
    QVERIFY(BaseQueries::base()->start(m_dir.filePath(QStringLiteral("base.db"))));
    QCOMPARE(SettingsTestEnv::storedAutoLogin().toInt(), 0);
}

void tst_WidgetConfig::autostartFollowsStoredStateWhenHidden()
{
    // The box shows only in BRAND_100 builds; elsewhere Save follows the
    // stored state.
    getUserSettings()->setValue(QStringLiteral("gen/autostart"), true);
    {
        // Two pages, one after the other: stored true makes Save write the entry, stored false
        // makes it remove the entry, with nobody touching the box.
        Widget_Config config;
        QVERIFY(control<QCheckBox>(config.generalPage(), "AutostartcheckBox")->isHidden());
        config.SaveSet();
    }
    QVERIFY(QFileInfo::exists(autostartFilePath()));
    getUserSettings()->setValue(QStringLiteral("gen/autostart"), false);
    Widget_Config config;
    config.SaveSet();
    QVERIFY(!QFileInfo::exists(autostartFilePath()));
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(228));
}

void tst_WidgetConfig::unwritableSettingsFileIsReported()
{
    // Built while the file is still there, so the failure comes from SaveSet and not from loading.
    Widget_Config config;
    // A folder where the settings file belongs: nothing can be written.
    const QString ini = getUserIniFileName();
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini));
    SettingsTestEnv::markNotice();
    config.SaveSet();
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(1171));
    // Frees the path again for the next test, whose init writes the settings file.
    QVERIFY(QDir(ini).removeRecursively());
}

void tst_WidgetConfig::languageNoteOnlyWhereALanguageIsChosen_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("shown");
    QTest::newRow("General tab") << 0 << 0 << true;
    QTest::newRow("File tab") << 0 << 1 << false;
    QTest::newRow("Hot keys tab") << 0 << 2 << false;
    // In this mode the File page is the one tab and has index 0.
    QTest::newRow("device login: the File tab chooses the language") << 1 << 0 << true;
}

void tst_WidgetConfig::languageNoteOnlyWhereALanguageIsChosen()
{
    QFETCH(int, loginMode);
    QFETCH(int, tab);
    QFETCH(bool, shown);
    deviceLoginMode = loginMode;
    Widget_Config config;
    // Through another tab first, so the note follows each change of tab.
    config.tabWidget()->setCurrentIndex(config.tabWidget()->count() - 1);
    // In device-login mode both calls name tab 0, so the index doesn't change and the note's first
    // state is what gets checked.
    config.tabWidget()->setCurrentIndex(tab);
    QFrame *note = control<QFrame>(&config, "configframe");
    // The page is never shown in this test, which makes isVisible false; isVisibleTo answers
    // whether the note would show with the page.
    QCOMPARE(note->isVisibleTo(&config), shown);
    QCOMPARE(control<QLabel>(&config, "configlabel")->text(), LanguageTable::text(236));
}

void tst_WidgetConfig::fileTabReadsOnTheSkin()
{
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    Widget_Config config;
    config.resize(1000, 900);
    config.tabWidget()->setCurrentWidget(config.filePage());
    config.show();
    // Sizes and pixels are settled only once the window is on screen with its layout done, so the
    // grab and the width checks wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&config));
    const QImage shot = config.grab().toImage();

    // The Smart Alarm group lies on the page's dark ground, where its light
    // labels read.
    QGroupBox *smart = control<QGroupBox>(config.filePage(), "groupBox_2");
    // Samples 8 pixels inside the right edge at half height and translates the point to config,
    // since the image shows all of config. Widget and image positions agree at a device pixel
    // ratio of 1.
    const QPoint ground = smart->mapTo(&config, QPoint(smart->width() - 8, smart->height() / 2));
    QVERIFY2(QColor(shot.pixel(ground)).lightness() < 80, qPrintable(QColor(shot.pixel(ground)).name()));

    // No sound name is cut.
    for (const Widget_Config_File::SoundRow &row : config.filePage()->soundRows()) {
        // Hidden rows are left out: the layout gives them no width to compare.
        if (row.label->isVisibleTo(&config))
            QVERIFY2(row.label->width() >= row.label->sizeHint().width(), qPrintable(row.label->text()));
    }

    // The free space shows all its digits: the drawn text is as wide as the
    // number in the field's font.
    QLineEdit *field = control<QLineEdit>(config.filePage(), "lineEdit");
    QCOMPARE(field->text(), QStringLiteral("600"));
    const QImage box = field->grab().toImage();
    // Start values that any bright pixel replaces. Without one, in a box 60 wide, the drawn width
    // is -1 - 60 + 1 = -60, and the check fails.
    int left = box.width(), right = -1;
    // Seven pixel rows around the middle are enough to cross the digits, and two columns at each
    // side are left out so the frame doesn't count as text.
    for (int y = box.height() / 2 - 3; y <= box.height() / 2 + 3; ++y) {
        for (int x = 2; x < box.width() - 2; ++x) {
            if (QColor(box.pixel(x, y)).lightness() > 90) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    const int drawn = right - left + 1;
    const int number = field->fontMetrics().boundingRect(field->text()).width();
    // Three pixels are allowed, since the band need not meet the digits at their widest: with a
    // number 24 wide, 21 drawn pass.
    QVERIFY2(drawn >= number - 3, qPrintable(QStringLiteral("%1 of %2 px drawn").arg(drawn).arg(number)));
    qApp->setStyleSheet(QString());
}

// Creates the QApplication that the pages need before any slot runs.
QTEST_MAIN(tst_WidgetConfig)
#include "tst_widget_config.moc"
