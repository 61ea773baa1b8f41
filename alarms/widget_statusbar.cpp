/*
 * Builds the bar's buttons and turns clicks into signals for the owner. The toggles follow one
 * pattern: the icon is chosen from the old flag, the flag is flipped, and the signal carries the
 * new value. While m_busy is set, the alarm, maximise and hide clicks end in a notice and
 * automatic hiding is ignored. Sound and pop-up choices are also written to the user settings,
 * from which the constructor restores them in login mode 0 before it hands them to the message
 * distributor.
 */
#include "alarms/widget_statusbar.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/alarms/devmsgdistributor.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSettings>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool collapsed, QWidget *parent)
    : QFrame(parent)
    , m_autoHide(autoHide)
    , m_collapsed(collapsed)
{
    setObjectName(QStringLiteral("widget_statusbar"));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);

    m_alarmButton = new QPushButton(LanguageTable::text(1), this);
    m_alarmButton->setObjectName(QStringLiteral("tablebtn"));
    m_eventButton = new QPushButton(LanguageTable::text(79), this);
    m_eventButton->setObjectName(QStringLiteral("Event"));
    m_eventButton->hide();
    for (QPushButton *button : {m_alarmButton, m_eventButton}) {
        button->setFixedHeight(25);
        button->setMinimumWidth(75);
    }

    m_clearButton = new QToolButton(this);
    setButtonIcon(m_clearButton, "Alarm/AlarmDeleteAll");
    m_clearButton->setToolTip(LanguageTable::text(38));
    m_autoHideButton = new QToolButton(this);
    m_autoHideButton->setToolTip(LanguageTable::text(76));
    // This icon shows the present state, whereas the hide button's icon further down shows what a
    // click would do: a collapsed bar gets AlarmOpen.
    setButtonIcon(m_autoHideButton, m_autoHide ? "Alarm/AutoHide" : "Alarm/AutoHideDisable");
    m_maxButton = new QToolButton(this);
    setButtonIcon(m_maxButton, "Alarm/AlarmMaxium");
    m_maxButton->setToolTip(LanguageTable::text(136));
    m_restoreButton = new SSToolButton(this);
    m_restoreButton->setStateImage(
        skinImagePath(QStringLiteral("home/Header/restore"), true, QStringLiteral("svg")), 3, 16, 6, 0);
    m_restoreButton->hide();
    m_restoreButton->setToolTip(LanguageTable::text(221));
    m_hideButton = new QToolButton(this);
    m_hideButton->setToolTip(LanguageTable::text(246));
    setButtonIcon(m_hideButton, m_collapsed ? "Alarm/AlarmOpen" : "Alarm/AlarmClose");
    m_soundButton = new SSToolButton(this);
    m_soundButton->setToolTip(LanguageTable::text(9));
    setButtonIcon(m_soundButton, "Alarm/AlarmSoundOff");
    m_popupButton = new SSToolButton(this);
    setButtonIcon(m_popupButton, "Alarm/AlarmPopupOff");
    m_popupButton->hide();

    // In other login modes nothing is read: both flags keep their false from the header and the
    // off icons set above stay.
    if (deviceLoginMode == 0) {
        const LocalConfig *config = LocalConfig::instance();
        m_popupButton->setToolTip(LanguageTable::text(991));
        m_sound = readBoolSetting(config->alarmSound);
        m_popup = readBoolSetting(config->alarmPopup);
        if (m_sound)
            setButtonIcon(m_soundButton, "Alarm/AlarmSoundOn");
        if (m_popup)
            setButtonIcon(m_popupButton, "Alarm/AlarmPopupOn");
    }
    // No outside slot can be connected to this object's signals yet, so the start values are
    // handed over directly. This runs in every login mode, after the settings were read; outside
    // mode 0 it passes false for both.
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor()) {
        distributor->setAlarmSoundEnabled(m_sound);
        distributor->setAlarmPopup(m_popup);
    }

    auto *textButtons = new QHBoxLayout;
    textButtons->setContentsMargins(0, 0, 0, 0);
    textButtons->addWidget(m_alarmButton);
    textButtons->addWidget(m_eventButton);
    m_layout = new QHBoxLayout(this);
    m_layout->addLayout(textButtons);
    m_layout->addWidget(m_clearButton);
    m_layout->addWidget(m_soundButton);
    m_layout->addWidget(m_popupButton);
    m_layout->addStretch(1);
    m_layout->addWidget(m_autoHideButton);
    m_layout->addWidget(m_maxButton);
    m_layout->addWidget(m_restoreButton);
    m_layout->addWidget(m_hideButton);
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(5, 0, 5, 0);

    // The casts give the braced list a single element type, which the range-for needs. The restore
    // button is left out, so it keeps its own icon size and object name.
    for (QToolButton *button : {m_clearButton, m_autoHideButton, m_maxButton, m_hideButton,
                                static_cast<QToolButton *>(m_soundButton),
                                static_cast<QToolButton *>(m_popupButton)}) {
        button->setIconSize(QSize(20, 20));
        button->setObjectName(QStringLiteral("toolbutton"));
    }

    connect(m_alarmButton, &QPushButton::clicked, this, &Widget_StatusBar::btnAlarmClicked);
    connect(m_eventButton, &QPushButton::clicked, this, &Widget_StatusBar::btnEventClicked);
    connect(m_clearButton, &QToolButton::clicked, this, &Widget_StatusBar::btnClearClicked);
    connect(m_autoHideButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAutoHideClicked);
    connect(m_maxButton, &QToolButton::clicked, this, &Widget_StatusBar::btnMaxClicked);
    // Forwarded signal to signal, so neither m_busy nor any other flag here affects it.
    connect(m_restoreButton, &QToolButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_hideButton, &QToolButton::clicked, this, &Widget_StatusBar::btnHideClicked);
    connect(m_soundButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmSoundClicked);
    connect(m_popupButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmPopupClicked);
}

Widget_StatusBar::~Widget_StatusBar() = default;

void Widget_StatusBar::setButtonIcon(QAbstractButton *button, const char *name)
{
    button->setIcon(QIcon(skinImagePath(QString::fromLatin1(name), true, QStringLiteral("svg"))));
}

void Widget_StatusBar::showBusyNotice()
{
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showResultMessage(LanguageTable::text(1379), NoticeKind::Failure);
}

// Changes visibility only. The slots test maximised, not what is visible, so the owner has to set
// that flag as well when the dock moves.
void Widget_StatusBar::setNormalButtonsVisible(bool normal)
{
    m_autoHideButton->setVisible(normal);
    m_maxButton->setVisible(normal);
    m_hideButton->setVisible(normal);
    m_restoreButton->setVisible(!normal);
}

void Widget_StatusBar::btnAlarmClicked()
{
    if (m_busy) {
        showBusyNotice();
        return;
    }
    // Toggles the panel: from collapsed, setHide(false) opens it. HideClicked therefore goes out
    // before AlarmClicked; in a tab only AlarmClicked does.
    if (!maximised)
        setHide(!m_collapsed);
    emit AlarmClicked();
}

// Unlike the alarm button, this one never closes the panel: outside a tab it asks for open even if
// it is open already, and m_busy does not stop it.
void Widget_StatusBar::btnEventClicked()
{
    if (!maximised)
        setHide(false);
    emit EventClicked();
}

void Widget_StatusBar::btnClearClicked()
{
    emit ClearClicked();
}

void Widget_StatusBar::btnAutoHideClicked()
{
    setButtonIcon(m_autoHideButton, m_autoHide ? "Alarm/AutoHideDisable" : "Alarm/AutoHide");
    m_autoHide = !m_autoHide;
    emit AutoHideClicked(m_autoHide);
}

void Widget_StatusBar::btnMaxClicked()
{
    if (m_busy) {
        showBusyNotice();
        return;
    }
    emit MaxClicked();
}

void Widget_StatusBar::btnHideClicked()
{
    if (m_busy) {
        showBusyNotice();
        return;
    }
    setButtonIcon(m_hideButton, m_collapsed ? "Alarm/AlarmClose" : "Alarm/AlarmOpen");
    m_collapsed = !m_collapsed;
    emit HideClicked(m_collapsed);
}

void Widget_StatusBar::btnAlarmSoundClicked()
{
    setButtonIcon(m_soundButton, m_sound ? "Alarm/AlarmSoundOff" : "Alarm/AlarmSoundOn");
    m_sound = !m_sound;
    // Stored before the signal goes out, so a connected slot that reads the setting finds the new
    // value.
    getUserSettings()->setValue(LocalConfig::instance()->alarmSound.key, m_sound);
    syncUserSettings();
    emit AlarmSoundClicked(m_sound);
}

void Widget_StatusBar::btnAlarmPopupClicked()
{
    setButtonIcon(m_popupButton, m_popup ? "Alarm/AlarmPopupOff" : "Alarm/AlarmPopupOn");
    m_popup = !m_popup;
    getUserSettings()->setValue(LocalConfig::instance()->alarmPopup.key, m_popup);
    syncUserSettings();
    emit AlarmPopupClicked(m_popup);
}

// Sets a given state instead of toggling, and emits HideClicked even when nothing changes, so
// receivers must cope with repeats. It checks neither maximised nor m_busy; callers that care do
// so first.
void Widget_StatusBar::setHide(bool hide)
{
    setButtonIcon(m_hideButton, hide ? "Alarm/AlarmOpen" : "Alarm/AlarmClose");
    m_collapsed = hide;
    emit HideClicked(hide);
}

// Works in both directions, closing with true and opening with false, but only while auto-hide is
// on. A request that arrives in a tab or while busy is dropped, not kept for later.
void Widget_StatusBar::setAutoHide(bool hide)
{
    if (maximised || !m_autoHide || m_busy)
        return;
    setHide(hide);
}

// Clearing the flag only lets later requests through; it does not repeat a refused one.
void Widget_StatusBar::smartPalyBackResp(bool b)
{
    m_busy = b;
}

void Widget_StatusBar::paintEvent(QPaintEvent *)
{
    // Painted as a plain widget, so the style sheet's background shows and no
    // frame is drawn.
    QStyleOption option;
    option.initFrom(this);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_Widget, option);
}
