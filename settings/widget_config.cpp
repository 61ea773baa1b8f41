/*
 * Builds the settings page from three tab pages and an information frame, and carries Save and
 * Default to them. Save runs in a fixed order: the checks that may refuse it, the page values, the
 * two signals, the hot keys, then a read-back of the settings file and the autostart entry. The
 * keys written on the way are gathered in one list, which the read-back compares with the file. A
 * failure after the checks does not stop the sequence; it only turns the closing message into a
 * failure notice.
 */
#include "settings/widget_config.h"

#include "accounts/ktaccounttablemodel.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "settings/autostartentry.h"
#include "settings/configpagerules.h"
#include "settings/hotkeyitemmodel.h"
#include "settings/widget_config_file.h"
#include "settings/widget_config_general.h"
#include "settings/widget_config_hotkey.h"
#include "storage/configitem.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

Widget_Config::Widget_Config(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Config"));
    resize(835, 560);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *outer = new QGridLayout(this);
    auto *column = new QVBoxLayout;
    outer->addLayout(column, 0, 0);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    column->addWidget(m_tabWidget);

    configframe = new QFrame(this);
    configframe->setObjectName(QStringLiteral("configframe"));
    configframe->setFrameShape(QFrame::StyledPanel);
    configframe->setFrameShadow(QFrame::Sunken);
    configframe->setMinimumHeight(60);
    auto *info = new QVBoxLayout(configframe);
    configlabel = new QLabel(configframe);
    configlabel->setObjectName(QStringLiteral("configlabel"));
    configlabel_2 = new QLabel(configframe);
    configlabel_2->setObjectName(QStringLiteral("configlabel_2"));
    info->addWidget(configlabel);
    info->addWidget(configlabel_2);
    column->addWidget(configframe);

    configframe_2 = new QFrame(this);
    configframe_2->setObjectName(QStringLiteral("configframe_2"));
    configframe_2->setFrameShape(QFrame::StyledPanel);
    configframe_2->setFrameShadow(QFrame::Sunken);
    configframe_2->setFixedHeight(45);
    auto *buttons = new QHBoxLayout(configframe_2);
    buttons->setSpacing(12);
    buttons->addItem(new QSpacerItem(412, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    configdefaultButton = new QPushButton(configframe_2);
    configdefaultButton->setObjectName(QStringLiteral("configdefaultButton"));
    configdefaultButton->setFixedSize(180, 25);
    configsaveButton = new QPushButton(configframe_2);
    configsaveButton->setObjectName(QStringLiteral("configsaveButton"));
    configsaveButton->setMinimumSize(180, 25);
    configsaveButton->setFixedHeight(25);
    buttons->addWidget(configdefaultButton);
    buttons->addWidget(configsaveButton);
    column->addWidget(configframe_2);

    // The style sheet styles both buttons by this name.
    configdefaultButton->setObjectName(QStringLiteral("tablebtn"));
    configsaveButton->setObjectName(QStringLiteral("tablebtn"));

    // The pages are created without a parent because addTab hands them to the tab widget, which
    // then owns them. The order of the addTab calls matters to DefaultSet, which takes index 0 for
    // General and index 1 for File.
    m_file = new Widget_Config_File(nullptr);
    m_general = new Widget_Config_General(nullptr);
    m_hotkey = new widget_config_hotkey(nullptr);
    m_tabWidget->addTab(m_general, LanguageTable::text(100));
    m_tabWidget->addTab(m_file, LanguageTable::text(86));
    m_tabWidget->addTab(m_hotkey, LanguageTable::text(1547));
    if (deviceLoginMode != 0) {
        // The pages stay children of the tab widget's stack and still take
        // part in Save and Default.
        m_tabWidget->removeTab(0);
        // Removing the first tab has moved File to index 0 and the hot keys to index 1, so this
        // call takes out the hot keys and leaves File alone.
        m_tabWidget->removeTab(1);
    }
    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));

    configlabel->setText(LanguageTable::text(236));
    configlabel_2->setText(LanguageTable::text(0));
    configdefaultButton->setText(LanguageTable::text(53));
    configsaveButton->setText(LanguageTable::text(224));

    connect(configsaveButton, &QPushButton::clicked, this, &Widget_Config::SaveSet);
    connect(configdefaultButton, &QPushButton::clicked, this, &Widget_Config::DefaultSet);

    // The note on a new language belongs to the tab where one is chosen.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &Widget_Config::showLanguageNote);
    // The tabs were added before the connection was made, so no signal reports the first one and
    // the frame is set up here.
    showLanguageNote();
}

bool Widget_Config::choosesLanguage(const QWidget *page)
{
    const QWidget *list = page != nullptr ? page->findChild<QWidget *>(QStringLiteral("languagecomboBox")) : nullptr;
    // isHidden tells whether the list itself was hidden; isVisible would also be false while the
    // page is not on screen, as during construction.
    return list != nullptr && !list->isHidden();
}

void Widget_Config::showLanguageNote()
{
    configframe->setVisible(choosesLanguage(m_tabWidget->currentWidget()));
}

// Outside device login mode only the tab in front is reset, along with the hot keys; with the
// hot-key tab in front, index 2, neither General nor File is touched. In device login mode File is
// the only tab and has index 0, which would otherwise mean General, so the index is not asked.
void Widget_Config::DefaultSet()
{
    if (deviceLoginMode != 0) {
        m_file->setDefaults();
    } else if (m_tabWidget->currentIndex() == 0) {
        m_general->setDefaults();
    } else if (m_tabWidget->currentIndex() == 1) {
        m_file->setDefaults();
    }
    m_hotkey->setDefaults();
}

void Widget_Config::SaveSet()
{
    // Everything that can refuse the Save is checked before the first value
    // is written, so that a refused Save leaves the settings as they were.
    if (m_file->freeSpace() < minimumFreeSpaceMb) {
        m_file->showMinimumSpaceHint();
        return;
    }
    if (!m_hotkey->checkHotkeys())
        return;

    bool newDecoderCount = false;
    QStringList keys;
    bool ok = writePageValues(&keys, &newDecoderCount);

    // The page values are already in the settings store here, so a slot connected directly reads
    // the new folders and not the old ones.
    emit recordFilePathSwitchReq();
    emit triggerTimer();

    m_hotkey->saveHotkeys();
    for (const ConfigItem *item : m_hotkey->model()->keyItems())
        keys << item->key;

    // Has to follow the last write, because it flushes the store and then compares every key
    // gathered so far, those of the hot keys included.
    if (!settingsFileHolds(keys)) {
        qWarning() << "Local settings: the settings file could not be written:" << getUserIniFileName();
        ok = false;
    }
    if (!updateAutostartEntry()) {
        qWarning() << "Local settings: the autostart entry could not be updated:" << autostartFilePath();
        ok = false;
    }

    Model_MsgHelper *toasts = Model_MsgHelper::instance();
    if (!toasts)
        return;
    if (!ok) {
        toasts->showTypedMessage(LanguageTable::text(1171), NoticeContent::Text, NoticeKind::Failure, 7000);
        return;
    }
    QString text = LanguageTable::text(228);
    if (newDecoderCount)
        text += LanguageTable::text(989);
    toasts->showTypedMessage(text, NoticeContent::Text, NoticeKind::Success, 7000);
}

bool Widget_Config::writePageValues(QStringList *keys, bool *newDecoderCount)
{
    LocalConfig *config = LocalConfig::instance();
    QSettings *settings = getUserSettings();
    // Values go through this helper so that a key cannot be written and then left out of the
    // read-back.
    const auto write = [settings, keys](const QString &key, const QVariant &value) {
        settings->setValue(key, value);
        keys->append(key);
    };
    bool ok = true;

    if (deviceLoginMode != 0) {
        write(config->languageCurrent.key, m_file->languageBit());
        // The code is set on the config object itself, not through the helper, so the read-back
        // does not cover it.
        config->languageCode = m_file->languageCodeText();
        write(config->deviceVideo.key, m_file->videoFolder());
        write(config->devicePicture.key, m_file->pictureFolder());
    } else {
        write(config->languageCurrent.key, m_general->languageBit());
        config->languageCode = m_general->languageCodeText();
        write(config->logKeepingTime.key, m_general->logKeepingIndex());

        if (KTUser *user = Model_ServiceLocator::getCurrentUser()) {
            // The table is handed the user object, so the flag is changed there first and put back
            // if storing fails. The account list is updated only after a success.
            const bool before = user->AutoLogin;
            user->AutoLogin = m_general->autoLogin();
            KTUserTable table;
            if (table.saveAutoLogin(user)) {
                if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel())
                    accounts->updateAutoLogin(user);
            } else {
                // The account keeps what TUser holds.
                user->AutoLogin = before;
                qWarning() << "Local settings: the auto-login flag could not be stored";
                ok = false;
            }
        }

        write(config->autoOpenSound.key, m_general->autoOpenSound());
        write(config->liveViewStatus.key, m_general->liveViewStatus());
        write(config->synchronize.key, m_general->synchronize());
        write(config->autoLive.key, m_general->autoLive());
        write(config->autoSwitch.key, m_general->autoSwitch());
        write(config->subStream.key, m_general->subStream());
        write(config->liveDefaultStream.key, m_general->liveDefaultStream());
        write(config->autoStart.key, m_general->autoStart());
        write(config->video.key, m_file->videoFolder());
        write(config->picture.key, m_file->pictureFolder());
    }

    // These values come from the File page in both modes. The free-space controls are hidden in
    // device login mode but are still read.
    write(config->diskFree.key, m_file->freeSpace());
    write(config->isSetDiskFree.key, m_file->isSetDiskFree());
    write(config->recordType.key, m_file->recordType());
    write(config->report.key, QString());
    write(config->maxSize.key, m_file->recordSize());
    write(config->captureType.key, m_file->captureType());

    // soundFile finds a row by comparing addresses, so these have to point at the config's own
    // items. Their order here is free.
    const ConfigItem *sounds[] = {
        &config->soundAlarmInput,    &config->soundMotionDetection, &config->soundPersonDetection,
        &config->soundVideoException, &config->soundPirException,   &config->soundOfflineException,
        &config->soundPidException,  &config->soundSodException,    &config->soundLcdException,
        &config->soundFdException,   &config->soundPdException,     &config->soundCcException};
    for (const ConfigItem *sound : sounds)
        write(sound->key, m_file->soundFile(*sound));

    *newDecoderCount = false;
    // The number is compared with the stored one before that is overwritten. With 1 stored and 2
    // chosen, 2 is written and the success message gets its extra note; a second Save finds 2
    // equal to 2 and does neither.
    if (deviceLoginMode == 0 && Widget_Config_General::hasLargeVideoMemoryAdapter()
        && m_general->gpuNumber() != getSettingInt(config->gpuNumber)) {
        write(config->gpuNumber.key, m_general->gpuNumber());
        *newDecoderCount = true;
    }
    return ok;
}

bool Widget_Config::settingsFileHolds(const QStringList &keys)
{
    // The store's status keeps its first error for the life of the process,
    // and every QSettings of this process on that path shares the store's
    // data, so a copy of the file on disk is read back.
    syncUserSettings();
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("written.ini"));
    if (!folder.isValid() || !QFile::copy(getUserIniFileName(), copy))
        return false;
    const QSettings *settings = getUserSettings();
    const QSettings file(copy, QSettings::IniFormat);
    for (const QString &key : keys) {
        // Both sides are compared as text, since an INI file gives back strings: a stored true is
        // a bool in memory and "true" in the file.
        if (!file.contains(key) || file.value(key).toString() != settings->value(key).toString())
            return false;
    }
    return true;
}

bool Widget_Config::updateAutostartEntry()
{
    // The entry follows the check box at every Save. A ticked box writes it again, so that it
    // names the path the program runs from now.
    if (!m_general->autoStart())
        return removeAutostartEntry();
    return writeAutostartEntry(QCoreApplication::applicationFilePath());
}
