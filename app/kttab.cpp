/*
 * Draws a title-bar tab and turns mouse events into signals for its owner. A press selects the tab
 * and begins a drag, moves shift it sideways, and the release lets it glide back to its home
 * rectangle. That rectangle follows ordinary moves but is left alone during a drag or the glide.
 * Closing only emits a signal; removing the tab is up to the receiver.
 */
#include "app/kttab.h"

#include "accounts/ktaccounttablemodel.h"
#include "app/ktpushbutton.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/titlebar.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const int kAlarmTabTitleId = 4;
const int kHomeTabTitleId = 1151;

bool titleIsText(const QString &title, int id)
{
    // An empty title never counts as a named tab, so a missing language file
    // cannot turn every tab into the home or alarm tab.
    return !title.isEmpty() && title == LanguageTable::text(id);
}
} // namespace

KTTab::KTTab(const QString &icon, const QString &selectedIcon, const QString &title,
             TitleBar *parent, bool closable, bool movable)
    : QWidget(parent)
    , m_icon(icon)
    , m_selectedIcon(selectedIcon)
    , m_closable(closable)
    , m_movable(movable)
    , m_title(title)
{
    setObjectName(QStringLiteral("KTTab"));
    m_normalIcon = QIcon(icon);
    m_selectedIconImage = QIcon(selectedIcon);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // The alarm tab is the one kind that reports itself as not detachable, recognised by its title
    // text.
    m_detachable = !titleIsText(title, kAlarmTabTitleId);

    m_closeButton = new KtPushButton(skinImagePath(QStringLiteral("home/Header/TabClose"), true,
                                                   QStringLiteral("svg")),
                                     QSize(16, 16), this);
    m_closeButton->setObjectName(QStringLiteral("m_BtnTabClose"));
    m_closeButton->hide();
    m_closeButton->raise();
    connect(m_closeButton, &QPushButton::clicked, this, &KTTab::closeBtnClicked);
    // A change of the current user asks for the removal of each tab through the same slot as the
    // button, so the home tab stays.
    if (auto *accounts = Model_ServiceLocator::getAccountTableModel())
        connect(accounts, &ktAccountTableModel::curUserChangeSingal, this, &KTTab::closeBtnClicked);

    m_addButton = new KtPushButton(skinImagePath(QStringLiteral("common/Add"), true,
                                                 QStringLiteral("svg")),
                                   QSize(20, 20), this);
    m_addButton->setObjectName(QStringLiteral("m_BtnTabAdd"));
    m_addButton->hide();
    connect(m_addButton, &QPushButton::clicked, this, &KTTab::addPreviewWnd);

    m_font.setPixelSize(18);
    m_numberLabel = new QLabel(title, this);
    m_numberLabel->setObjectName(QStringLiteral("m_LabTabNumber"));
    m_numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_numberLabel->setFont(m_font);
    m_numberLabel->hide();

    m_svgIcon = new QSvgWidget(this);
    // Lets presses on the icon reach the tab; otherwise dragging by the icon would not start.
    m_svgIcon->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (Brands::customer001() && deviceLoginMode == 1)
        m_svgIcon->setFixedSize(110, 46);
    else
        m_svgIcon->setFixedSize(32, 32);
    m_svgIcon->load(selectedIcon);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(6);
    auto *iconRow = new QHBoxLayout;
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->addWidget(m_svgIcon, 0, Qt::AlignCenter);
    layout->addLayout(iconRow);
    layout->addSpacing(6);

    m_geometryAnimation = new QPropertyAnimation(this, "geometry", this);
    // A provisional value, replaced by moveEvent as soon as the tab is placed.
    m_homeRect = geometry();
    setState(2);
}

// The release is called for unnumbered tabs too, with whatever m_number holds, which is an empty
// string if setNumber was never called.
KTTab::~KTTab()
{
    releaseLiveViewNumber(m_number);
}

// Compares the title with the language table as it is now, so the title must be the table's own
// text for the home tab to be recognised.
bool KTTab::isHomeTab() const
{
    return titleIsText(m_title, kHomeTabTitleId);
}

void KTTab::setSelected(bool selected)
{
    m_selected = selected;
    setState(selected ? 2 : 0);
}

// Shows or hides the close button at once, whether or not the mouse is over the tab; after that,
// enter and leave control it.
void KTTab::setClosable(bool closable)
{
    m_closable = closable;
    m_closeButton->setVisible(closable);
}

void KTTab::setMovable(bool movable)
{
    m_movable = movable;
}

// The number is stored even when numbered is false; the flag only decides whether the label and
// the add button are seen.
void KTTab::setNumber(bool numbered, const QString &number)
{
    m_numbered = numbered;
    m_number = number;
    m_numberLabel->setText(number);
    m_numberLabel->setVisible(numbered);
    m_addButton->setVisible(numbered);
}

void KTTab::setData(const QVariant &data)
{
    m_data = data;
}

// Sets only the look: 0 is plain, 1 is hover, anything else is selected. Whether the tab really is
// selected stays in m_selected, from which leaveEvent and the release restore the look.
void KTTab::setState(int state)
{
    m_state = state;
    switch (state) {
    case 0:
        m_svgIcon->load(m_icon);
        m_numberLabel->setStyleSheet(QStringLiteral("background:transparent; color:#8193a3"));
        break;
    case 1:
        // Without the dark style the icon loaded by the previous state stays, so an unselected tab
        // under the mouse keeps its plain icon.
        if (Brands::darkStyle())
            m_svgIcon->load(m_selectedIcon);
        m_numberLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    default:
        m_svgIcon->load(m_selectedIcon);
        m_numberLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    }
    update();
}

void KTTab::animateHome()
{
    if (m_pressed)
        return;
    // Stopping first lets a new glide begin at the place the tab has reached, not at the old
    // start.
    m_geometryAnimation->stop();
    m_geometryAnimation->setDuration(200);
    m_geometryAnimation->setStartValue(geometry());
    m_geometryAnimation->setEndValue(m_homeRect);
    m_geometryAnimation->start();
}

// Serves both the close button and the change of user. It only asks; the tab still exists when
// this emits.
void KTTab::closeBtnClicked()
{
    if (isHomeTab())
        return;
    emit removeTab(this);
}

void KTTab::addPreviewWnd()
{
    if (MainWindow *window = MainWindow::instance())
        window->openSubWindow(0, false);
}

void KTTab::enterEvent(QEvent *event)
{
    // Even a selected tab takes the hover look here; leaveEvent gives it back the selected one.
    setState(1);
    if (m_closable)
        m_closeButton->show();
    // Shown directly, without the usual tool tip delay, for 3 seconds near the tab's lower left
    // corner.
    if (!m_title.isEmpty())
        QToolTip::showText(mapToGlobal(QPoint(-2, height() - 15)), m_title, this, QRect(), 3000);
    QWidget::enterEvent(event);
}

void KTTab::leaveEvent(QEvent *event)
{
    setState(m_selected ? 2 : 0);
    if (m_closable)
        m_closeButton->hide();
    QWidget::leaveEvent(event);
}

void KTTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Selects this tab only; deselecting the others is left to whoever receives presseTab. The
    // signal comes last, so receivers already see the tab pressed and selected.
    m_selected = true;
    m_pressPos = event->pos();
    if (m_closable)
        m_closeButton->show();
    setState(2);
    raise();
    emit presseTab(this, event);
}

void KTTab::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_movable)
        return;
    // The event position is relative to the tab, so only the difference to the press point counts:
    // a tab at x = 200, pressed at 30 and now reporting 45, moves to 215. The y position stays
    // fixed. moveTab follows the move, so receivers read the new place.
    move(x() + event->pos().x() - m_pressPos.x(), y());
    raise();
    emit moveTab(this, event);
}

void KTTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Must be cleared before animateHome, which returns at once while the tab is pressed.
        m_pressed = false;
        animateHome();
    }
    // Runs for other mouse buttons as well: releasing the right button over an unselected tab
    // leaves it in the hover look.
    setState(m_selected ? 2 : 1);
}

void KTTab::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Recording positions during a drag or glide would make the tab settle wherever it happened to
    // be and lose its slot in the strip.
    if (!m_pressed && m_geometryAnimation->state() != QAbstractAnimation::Running)
        m_homeRect = geometry();
}

void KTTab::paintEvent(QPaintEvent *)
{
    QString background;
    if (m_state == 1)
        background = QStringLiteral("home/Header/TabBg_hover");
    else if (m_state == 2)
        background = QStringLiteral("home/Header/TabBg_on");
    // The plain state has no background picture, and the translucent widget lets the title bar
    // show through.
    if (background.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(skinImagePath(background, true, QStringLiteral("svg")));
    renderer.render(&painter, QRectF(rect()));
}

void KTTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The button is 16 wide, so 17 leaves one pixel at the right. In a tab 100 wide it spans 83 to
    // 99, and the 20 wide add button spans 79 to 99.
    m_closeButton->move(w - 17, 0);
    // The add button's right edge lines up with the close button's, so the
    // whole picture stays inside the tab.
    m_addButton->move(w - m_addButton->width() - 1, h - m_addButton->height() - 1);
    // Lower left corner, 5 pixels above the bottom edge: 21 up, 16 high.
    m_numberLabel->setGeometry(0, h - 21, 20, 16);
}
