#include "accounts/widget_account_lock.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/ktlog.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolTip>

Widget_Account_Lock::Widget_Account_Lock(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Account_Lock"));
    resize(316, 43);
    setAutoFillBackground(true);

    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setPixmap(QPixmap(skinImagePath(QStringLiteral("login/Password"), true,
                                               QStringLiteral("svg"))));
    m_label2 = new QLabel(LanguageTable::text(177), this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pEdtPassword = new QLineEdit(this);
    m_pEdtPassword->setObjectName(QStringLiteral("lineedit"));
    m_pEdtPassword->setEchoMode(QLineEdit::Password);
    m_pEdtPassword->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pEdtPassword->setMinimumSize(120, 25);
    m_pEdtPassword->setMaximumHeight(25);
    m_pBtnLogin = new QPushButton(LanguageTable::text(935), this);
    m_pBtnLogin->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnLogin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnLogin->setMinimumWidth(70);

    auto *layout = new QHBoxLayout(this);
    layout->addItem(new QSpacerItem(65, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_pLabPic);
    layout->addWidget(m_label2);
    layout->addWidget(m_pEdtPassword);
    layout->addWidget(m_pBtnLogin);
    layout->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    connect(m_pBtnLogin, &QPushButton::clicked, this, &Widget_Account_Lock::login);
}

void Widget_Account_Lock::clearPassword()
{
    m_pEdtPassword->clear();
}

void Widget_Account_Lock::hideLockControls()
{
    m_label2->hide();
    m_pEdtPassword->hide();
    m_pBtnLogin->hide();
}

void Widget_Account_Lock::login()
{
    const QString typed = m_pEdtPassword->text();
    bool right = false;
    if (deviceLoginMode != 0) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice())
            right = device->Password == typed;
    } else if (KTUser *user = Model_ServiceLocator::getCurrentUser()) {
        right = user->checkPassword(typed);
    }
    if (right) {
        emit UnlockApp();
        KTLog::instance()->logScreenUnlocked();
        return;
    }
    QToolTip::showText(m_pEdtPassword->mapToGlobal(QPoint(0, 0)), LanguageTable::text(936),
                       m_pEdtPassword);
}

void Widget_Account_Lock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        login();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Widget_Account_Lock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastGlobalPos = event->globalPos();
        m_dragging = true;
    }
    QFrame::mousePressEvent(event);
}

void Widget_Account_Lock::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        emit moveWindowRequest(event->globalPos() - m_lastGlobalPos);
        m_lastGlobalPos = event->globalPos();
    }
    QFrame::mouseMoveEvent(event);
}

void Widget_Account_Lock::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}
