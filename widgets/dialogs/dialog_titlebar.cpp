#include "widgets/dialogs/dialog_titlebar.h"

#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/ktstylesheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSvgWidget>
#include <QToolButton>

Dialog_TitleBar::Dialog_TitleBar(int kind, QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("dialog_titlebar"));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dialog_title"));
    m_title->setMinimumWidth(250);
    m_title->setAlignment(Qt::AlignCenter);

    m_icon = new QSvgWidget(this);
    m_icon->setObjectName(QStringLiteral("dialog_icon"));
    m_icon->setFixedSize(24, 24);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("toolbutton"));
    m_closeButton->setIcon(QIcon(skinSvgPath(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);

    m_sizeMenuButton = new QToolButton(this);
    m_sizeMenuButton->setObjectName(QStringLiteral("dialog_sizemenu"));
    m_sizeMenuButton->setIcon(QIcon(skinSvgPath(QStringLiteral("login/DownInput"))));
    m_sizeMenuButton->setFocusPolicy(Qt::NoFocus);
    m_sizeMenuButton->hide();
    connect(m_sizeMenuButton, &QToolButton::clicked, this, &Dialog_TitleBar::openSizeMenu);

    m_maxButton = new SSToolButton(this);
    m_maxButton->setObjectName(QStringLiteral("dialog_maxbutton"));
    m_maxButton->setFixedSize(16, 16);
    m_maxButton->setFocusPolicy(Qt::NoFocus);
    setMaxSprite("home/Header/max");
    m_maxButton->hide();

    m_sizeMenu = new QMenu(this);
    m_action1CIF = m_sizeMenu->addAction(QStringLiteral("1CIF"));
    m_action4CIF = m_sizeMenu->addAction(QStringLiteral("4CIF"));
    m_action1CIF->setCheckable(true);
    m_action4CIF->setCheckable(true);
    connect(m_action1CIF, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_action4CIF, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 5, 0);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_layout->addWidget(m_icon);
    m_layout->addStretch();
    m_layout->addWidget(m_sizeMenuButton);
    m_layout->addWidget(m_maxButton);
    m_layout->addSpacing(1);
    m_layout->addWidget(m_closeButton);

    if (kind == 0)
        setIcon(QStringLiteral("common/CustomDialog/info"));
    else if (kind == 1)
        setIcon(QStringLiteral("common/CustomDialog/urgentAlarm"));
    else
        m_icon->hide();
    if (Brands::greenColours())
        m_icon->hide();

    if (KTStyleSheet *styles = Model_ServiceLocator::getStyleSheet())
        styles->setTitleBarStyle(QStringLiteral("SetStyle"), this);
}

void Dialog_TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->adjustSize();
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->height()) / 2);
}

QString Dialog_TitleBar::title() const
{
    return m_title->text();
}

void Dialog_TitleBar::setIcon(const QString &name)
{
    m_icon->load(skinSvgPath(name));
}

void Dialog_TitleBar::hideIcon()
{
    m_icon->hide();
}

void Dialog_TitleBar::showMaxButton(bool show)
{
    if (show)
        connect(m_maxButton, &QToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked,
                Qt::UniqueConnection);
    m_maxButton->setVisible(show);
}

void Dialog_TitleBar::showSizeMenu(bool show)
{
    m_sizeMenuButton->setVisible(show);
    m_action1CIF->setChecked(true);
    m_action1CIF->setEnabled(false);
}

QSize Dialog_TitleBar::minimumSizeHint() const
{
    return QSize(0, 30);
}

void Dialog_TitleBar::setCloseStatus(bool status)
{
    m_closeButton->setEnabled(status);
}

void Dialog_TitleBar::setMaxSprite(const char *name)
{
    m_maxButton->setStateImage(skinImagePath(QLatin1String(name), true, QStringLiteral("svg")), 3, 16, 6, 0);
}

void Dialog_TitleBar::onBtnMaxMinClicked()
{
    if (m_maximized) {
        m_maximized = false;
        setMaxSprite("home/Header/max");
        if (m_rememberedSizeAction) {
            m_rememberedSizeAction->setChecked(true);
            m_rememberedSizeAction->setEnabled(false);
        }
        emit maxOrRestoredRequest(false);
        return;
    }
    m_maximized = true;
    setMaxSprite("home/Header/restore");
    m_rememberedSizeAction = m_action1CIF->isChecked() ? m_action1CIF : m_action4CIF;
    m_action1CIF->setChecked(false);
    m_action1CIF->setEnabled(true);
    m_action4CIF->setChecked(false);
    m_action4CIF->setEnabled(true);
    emit maxOrRestoredRequest(true);
}

void Dialog_TitleBar::onCIFBtnClicked()
{
    m_maximized = false;
    setMaxSprite("home/Header/max");
    QAction *chosen = qobject_cast<QAction *>(sender());
    QAction *other = chosen == m_action1CIF ? m_action4CIF : m_action1CIF;
    if (chosen != m_action1CIF && chosen != m_action4CIF)
        return;
    chosen->setChecked(true);
    chosen->setEnabled(false);
    other->setChecked(false);
    other->setEnabled(true);
    emit onChangedDialogSize(chosen == m_action1CIF ? 0 : 1);
}

void Dialog_TitleBar::openSizeMenu()
{
    m_sizeMenu->popup(mapToGlobal(QPoint(m_sizeMenuButton->x(), m_sizeMenuButton->y() + m_sizeMenuButton->height())));
}

void Dialog_TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastDragPoint = event->globalPos();
        m_dragging = true;
    }
    event->ignore();
}

void Dialog_TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

void Dialog_TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_currentDragPoint = event->globalPos();
        emit moveWindowRequest(m_currentDragPoint - m_lastDragPoint);
        m_lastDragPoint = m_currentDragPoint;
    }
    event->ignore();
}

void Dialog_TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->height()) / 2);
}
