#include "accounts/ktaccounttablemodel.h"
#include "accounts/widget_superuser_register.h"
#include "accounts/widget_userlogin.h"
#include "app/applogging.h"
#include "app/crashhandler.h"
#include "app/csingleapp.h"
#include "app/devicelibraries.h"
#include "app/ktdoublecheckpross.h"
#include "app/ktsizewidget.h"
#include "app/ktsplashscreen.h"
#include "app/mainwindow.h"
#include "app/shutdowncleanup.h"
#include "app/startupsteps.h"
#include "app/terminationsignalnotifier.h"
#include "comm/devglobal.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/recording/localdatabaseupgrade.h"
#include "services/alarms/alarmtypenames.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "storage/brands.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/toolwindowflags.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>
#include <zuziredi.h>

#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QTextCodec>
#include <QThread>
#include <QTranslator>

#include <memory>

namespace {

void closeDatabases()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("Local"));
}

void releaseStep()
{
    closeDatabases();
    // Each device library is released once per process, here or by the main
    // window's destructor.
    DeviceLibraries::release();
}


// The databases cannot be used: say which file and why, and wait for the
// operator to read it before the process ends.
void reportDatabaseFailure(const QString &path, const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, getAppBaseName(),
                    QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), reason));
    box.exec();
}

// Starts the worker of one database on its file; false when the file did not open.
bool startDatabase(const QString &name, const QString &path)
{
    DataBaseWrap *wrap = DataBaseWrap::instance(name);
    if (wrap->start(path))
        return true;
    qWarning() << "database" << name << "did not open:" << path;
    reportDatabaseFailure(path, QStringLiteral("The database \"%1\" could not be opened.").arg(name));
    return false;
}

// "Local.db" is opened after a successful login. -1 when it cannot be copied or opened.
int openLocalDatabase(const QString &folder, const QString &programFolder)
{
    const QString path = folder + QStringLiteral("/Local.db");
    if (!StartupSteps::ensureDatabaseFile(path, programFolder + QStringLiteral("/sqldatabase/Local.db")))
        return -1;
    if (!startDatabase(QStringLiteral("Local"), path))
        return -1;
    LocalDatabaseUpgrade::upgradeLocal(programFolder + QStringLiteral("/sqldatabase/Local.db"));
    qCDebug(lcApp) << "login done";
    return 0;
}

void loadLanguage(const QString &programFolder, QTranslator *translator)
{
    LocalConfig *config = LocalConfig::instance();
    const quint32 bit = getSettingUInt(config->languageCurrent);
    const StartupSteps::LanguageChoice choice = StartupSteps::chooseLanguage(bit);
    config->languageCode = choice.code;
    const QString file = StartupSteps::languageFile(choice, programFolder);
    if (!file.isEmpty())
        LanguageTable::load(programFolder + file);
    if (!choice.qtTranslation.isEmpty())
        translator->load(programFolder + QLatin1Char('/') + choice.qtTranslation);
    QCoreApplication::installTranslator(translator);
}

void runModal(Dialog_Base *frame)
{
    frame->raise();
    frame->activateWindow();
    setToolWindowFlags(frame, true);
}

// A titled notice stays until the operator closes it; the process ends only after that.
void waitForNoticeClosed()
{
    auto noticeShown = [] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (qobject_cast<Widget_Popup *>(w) && w->isVisible())
                return true;
        }
        return false;
    };
    while (noticeShown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

// Refuses the dialogs that wait for the operator, the innermost first (a
// notice over the login dialog, then the login dialog).
void rejectModalDialogs()
{
    QWidget *previous = nullptr;
    while (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        // One that stays after its refusal is left to the operator.
        if (dialog == previous)
            break;
        previous = dialog;
        dialog->reject();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // 1. High-DPI handling; the embedded browser needs shared GL contexts set
    // before the application object exists.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // 2. "word:factor" sets the display scale the previous run chose.
    if (argc == 2) {
        double x = 0;
        QString text;
        if (StartupSteps::parseScaleArgument(QString::fromLocal8Bit(argv[1]), &x, &text)) {
            QThread::msleep(1000);
            qputenv("QT_SCALE_FACTOR", text.toLocal8Bit());
            qCDebug(lcApp) << "set scale factor:" << x << text;
        }
    }

    // 3. Crash dumps. The settings folder is not known yet; the record is
    // pointed there once it is.
    CrashDumpRecord crashRecord;
    {
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        crashRecord.applicationName = QFileInfo(exe).completeBaseName();
        crashRecord.moduleFolder = QDir::homePath() + QLatin1Char('/') + crashRecord.applicationName;
    }
    installCrashHandler(&crashRecord, true);

    int exitCode = 0;
    bool startAgain = false;
    QString program;
    QStringList programArguments;
    {
        // 4. One client per user.
        CSingleApp app(argc, argv);
        if (app.isRunning()) {
            setCrashDumpsEnabled(false);
            qCDebug(lcApp) << "zelvo is run";
            removeCrashHandler();
            return 0;
        }

        // SIGTERM and SIGINT take the program's own way out from here on:
        // before the main window they close the dialog that waits (the
        // registration, the login, a notice), whose refusal ends the start in
        // order; once the main window exists they close it as its close does.
        TerminationSignalNotifier terminationSignals;
        bool terminationRequested = false;
        const QMetaObject::Connection beforeMainWindow = QObject::connect(
            &terminationSignals, &TerminationSignalNotifier::terminationRequested, &app,
            [&terminationRequested] {
                terminationRequested = true;
                rejectModalDialogs();
            });

        // 6.
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);

        // 7. Display scale: restart with the factor this screen needs.
        if (argc == 1) {
            const double x = KTSizeWidget::instance()->computeDisplayScale();
            if (x > 1.1 || (x >= 0.1 && x <= 0.8)) {
                if (KTSizeWidget::instance()->restartValue(x) != 1.0) {
                    // The new client must not find this one still listening.
                    app.closeServer();
                    KTSizeWidget::instance()->restartWithDisplayScale(x);
                    qCDebug(lcApp) << "set scale factor:" << x;
                    return 0;
                }
                qCDebug(lcApp) << "display scale" << x << "kept: a restart would run at scale 1";
            }
        }

        // 8. The device libraries.
        DeviceLibraries::netAndPlayReleased() = false;
        KTNetInit();
        KTPlayInitPlayLib(4, 0, 0);
        DeviceLibraries::setOnvifRelease(KTOnvifRelease);
        DeviceLibraries::onvifReleased() = false;
        KTOnvifInit();

        // 9, 10.
        const QString programFolder = QCoreApplication::applicationDirPath();
        QCoreApplication::addLibraryPath(programFolder + QStringLiteral("/plugins"));
        qCDebug(lcApp) << "plugins path:" << programFolder + QStringLiteral("/plugins");
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        registerSqlCipherDriver();

        // 11. Style sheet.
        app.setStyleSheet(skinStyleSheet(QString()));

        // 12. Names the settings store and every page use.
        const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        getAppBaseName() = baseName;
        getSettingsAppName() = baseName + QLatin1Char('/') + baseName.toLower();
        getStatusConfigName() = baseName + QStringLiteral("/statusConfig");
        getWindowIconPath() = programFolder + QStringLiteral("/window.png");
        getMaxPlaybackChannels() = 16;

        // 13. "default.ini": brand and version of this deployment.
        const QString defaultIniPath = programFolder + QStringLiteral("/default.ini");
        const QString defaultVersion = StartupSteps::applyDeploymentDefaults(defaultIniPath);
        if (Brands::customer001())
            getMaxPlaybackChannels() = 4;
        // A brand whose pages stand on another ground (the dark brand's grey)
        // adds its rules to the skin's: its texts keep reading.
        {
            const QString brandSheet = skinStyleSheet(LocalConfig::instance()->brandIdentity);
            if (brandSheet != app.styleSheet())
                app.setStyleSheet(brandSheet);
        }

        // 14. The user settings file.
        const QString userIni = getUserIniFileName();
        const QString backupFolder = QDir::homePath() + QLatin1Char('/') + baseName + QStringLiteral("/backup");
        if (StartupSteps::reconcileUserSettings(defaultIniPath, defaultVersion, userIni, backupFolder)
            == StartupSteps::SettingsReconcile::Failed) {
            qWarning() << "settings file cannot be created:" << userIni;
            removeCrashHandler();
            return -1;
        }
        syncUserSettings();
        const QString settingsFolder = getSettingsFolder();
        crashRecord.dumpFolder = settingsFolder;
        installCrashHandler(&crashRecord, true);

        // 5. The P2P companion runs for the life of the client, on the port
        // of the settings, where the login dialog looks for it: so not before
        // the settings file is named and in place.
        ktDoublecheckPross::instance()->setCompanionPort(getSettingInt(LocalConfig::instance()->p2pCompanionPort));
        ktDoublecheckPross::instance()->StartPross();
        // The device login's companion check makes sure it runs.
        Widget_UserLogin::setCompanionStarter([] { ktDoublecheckPross::instance()->StartPross(); });

        // 17 (before the databases, so a failure can be reported in the user's language).
        QTranslator translator;
        loadLanguage(programFolder, &translator);
        // 18.
        buildAlarmTypeNames();

        // 15. "base" (encrypted) and "Alarm".
        {
            const QString basePath = settingsFolder + QStringLiteral("/base.db");
            if (!StartupSteps::prepareBaseDatabase(basePath, programFolder + QStringLiteral("/sqldatabase/base.db"),
                                                   backupFolder)) {
                removeCrashHandler();
                return -1;
            }
            if (!startDatabase(QStringLiteral("base"), basePath)) {
                closeDatabases();
                removeCrashHandler();
                return -1;
            }
            const QString alarmPath = settingsFolder + QStringLiteral("/Alarm.db");
            if (!StartupSteps::ensureDatabaseFile(alarmPath, programFolder + QStringLiteral("/sqldatabase/Alarm.db"))) {
                removeCrashHandler();
                return -1;
            }
            // The log statements queued on "Alarm" outlive a killed process.
            DataBaseWrap::instance(QStringLiteral("Alarm"))
                ->setJournalPath(settingsFolder + QStringLiteral("/Alarm.journal"));
            if (!startDatabase(QStringLiteral("Alarm"), alarmPath)) {
                closeDatabases();
                removeCrashHandler();
                return -1;
            }
        }

        // 16.
        qCDebug(lcApp) << "main" << 281 << QSqlDatabase::drivers();

        // 19. The service locator and what is needed before login.
        Model_ServiceLocator locator;
        upgradeBaseSchema();
        upgradeAlarmSchema();
        Model_ServiceLocator::createCoreObjects(&locator);
        Model_ServiceLocator::loadAccounts();
        KTLog::instance()->deleteExpiredLogs();

        // 20. Hardware decoders.
        {
            int decoders = 0;
            if (KTSizeWidget::instance()->hasLargeVideoMemoryAdapter())
                decoders = getSettingInt(LocalConfig::instance()->gpuNumber);
            const QByteArray options = StartupSteps::hardwareDecodeOptions(decoders);
            if (!options.isEmpty()) {
                const int result = devInitSdk(options.constData());
                qCDebug(lcApp) << "user gpu decoder r:" << result << "num:" << decoders;
            }
        }

        // 21. First run and login.
        LocalConfig *config = LocalConfig::instance();
        ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
        bool autoLoginTicked = false;
        std::unique_ptr<KTUser> admin(accounts ? accounts->adminUser() : nullptr);
        if (!admin && config->completeVersion && accounts) {
            std::unique_ptr<KTUser> newAdmin(new KTUser);
            newAdmin->Name = QStringLiteral("admin");
            newAdmin->Type = 0;
            auto *registration = new Widget_SuperUser_register;
            std::unique_ptr<Dialog_Base> frame(new Dialog_Base(registration, QString(), nullptr, true, 0));
            frame->setTitle(LanguageTable::text(1871));
            frame->hideTitleIcon();
            runModal(frame.get());
            if (frame->exec() != 1) {
                ktDoublecheckPross::instance()->ExitCurP2pPross();
                releaseStep();
                removeCrashHandler();
                return 0;
            }
            autoLoginTicked = registration->autoLoginChecked();
            const QString password = registration->scrambledPassword();
            newAdmin->setPassword(password);
            newAdmin->PwdLength = registration->passwordLength();
            newAdmin->AutoLogin = autoLoginTicked;
            // The model lists a copy; the current user is another copy.
            if (!accounts->addUser(newAdmin.get())) {
                reportDatabaseFailure(settingsFolder + QStringLiteral("/base.db"),
                                      QStringLiteral("The administrator account could not be saved."));
                releaseStep();
                removeCrashHandler();
                return -1;
            }
            Model_ServiceLocator::setCurrentUser(new KTUser(*newAdmin));
            if (autoLoginTicked)
                accounts->switchUser(QStringLiteral("admin"), password, false, false, false);
            admin.reset(accounts->adminUser());
        }

        if (config->completeVersion && (!admin || autoLoginTicked)) {
            if (openLocalDatabase(settingsFolder, programFolder) != 0) {
                removeCrashHandler();
                return -1;
            }
        } else {
            auto *login = new Widget_UserLogin(nullptr, false);
            std::unique_ptr<Dialog_Base> frame(new Dialog_Base(login, QString(), nullptr, true, 0));
            frame->titleBar()->setVisible(false);
            const bool lastWasDevice = readBoolSetting(config->lastLoginType);
            bool skipDialog = false;
            if (lastWasDevice) {
                if (config->completeVersion)
                    login->showDeviceLoginPage(true);
                else
                    skipDialog = true;
            }
            KTUser *current = Model_ServiceLocator::getCurrentUser();
            if (!skipDialog && config->completeVersion && current && current->AutoLogin) {
                // Automatic login of the account that logged in last.
                if (openLocalDatabase(settingsFolder, programFolder) != 0) {
                    removeCrashHandler();
                    return -1;
                }
                    if (!accounts->isDefaultPassword(current)) {
                    Model_MsgHelper::instance()->showResultMessage(LanguageTable::text(1143),
                                                                   NoticeKind::Information);
                    runModal(frame.get());
                    if (frame->exec() != 1) {
                        frame.reset();
                        closeDatabases();
                        removeCrashHandler();
                        return 0;
                    }
                }
            } else {
                frame->setWindowModality(Qt::ApplicationModal);
                frame->show();
                runModal(frame.get());
                login->focusFirstField();
                if (frame->exec() != 1) {
                    ktDoublecheckPross::instance()->ExitCurP2pPross();
                    frame.reset();
                    releaseStep();
                    removeCrashHandler();
                    return 0;
                }
                frame.reset();
                if (openLocalDatabase(settingsFolder, programFolder) != 0) {
                    removeCrashHandler();
                    return -1;
                }
                }
        }

        // 22. Objects needed after login.
        Model_ServiceLocator::createObjects(&locator);

        // 23. The main window.
        {
            MainWindow window;
            app.setMainWindow(&window);
            Model_ServiceLocator::setMainWindow(&window);
            // From here on the program ends only by the main window's final
            // close, after the shutdown has written and closed everything; a
            // termination signal takes the same way as the window's close.
            app.setQuitOnLastWindowClosed(false);
            QObject::disconnect(beforeMainWindow);
            QObject::connect(&terminationSignals, &TerminationSignalNotifier::terminationRequested, &window,
                             &MainWindow::closeWindowRespone);
            // One that came while no dialog waited (an automatic login) closes it at once.
            if (terminationRequested)
                QMetaObject::invokeMethod(&window, &MainWindow::closeWindowRespone, Qt::QueuedConnection);

            // 24. Show it: at once in device-login mode, else behind the splash screen.
            if (deviceLoginMode == 1) {
                window.showDeviceLoginWindow();
                window.setReady(true);
            } else {
                KtSplashScreen *splash = Model_ServiceLocator::getSplashScreen();
                if (splash) {
                    splash->raise();
                    splash->show();
                }
                Model_ServiceLocator::startServices(&locator);
                window.waitUntilReady();
                const bool ready = window.isReady();
                window.showAlarmPopupButton();
                if (!ready && !window.isShuttingDown()) {
                    Model_MsgHelper::instance()->showTitledMessage(QString(), LanguageTable::text(1144),
                                                                   NoticeKind::Failure);
                    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
                        devices->logoutAll();
                    if (splash)
                        splash->close();
                    waitForNoticeClosed();
                    closeDatabases();
                    removeCrashHandler();
                    return -1;
                }
                // A close asked for during the wait goes on without showing the window.
                if (!window.isShuttingDown()) {
                    window.showDeviceLoginWindow();
                    window.setReady(true);
                    if (splash)
                        splash->finish(&window);
                } else if (splash) {
                    splash->close();
                }
            }

            // 25. The event loop, unless the shutdown already ended it.
            if (!window.hasClosed())
                exitCode = app.exec();
            ktDoublecheckPross::instance()->ExitCurP2pPross();
            startAgain = MainWindow::restartFlag;
            program = QCoreApplication::applicationFilePath();
            programArguments = QCoreApplication::arguments().mid(1);
        }
        // Whatever is still queued for the databases is written before the
        // process ends; the device libraries are released once.
        releaseStep();
    }
    // After a log-out the program starts again, now that this process no
    // longer holds the single-instance server.
    if (startAgain)
        ShutdownCleanup::startProgramAgain(program, programArguments);
    removeCrashHandler();
    return exitCode;
}
