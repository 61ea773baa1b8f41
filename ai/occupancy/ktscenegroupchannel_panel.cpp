// The live page's right-hand column: the counter panel with its full-screen
// and advertising display, and the day's hourly table.

#include "ai/occupancy/ktscenegroupchannel.h"

#include "ai/occupancy/ktsceneadvertising.h"
#include "ai/occupancy/ktscenelive.h"
#include "ai/occupancy/scenerequests.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/notcurrentmark.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

namespace ktSceneGroupChannelPanel {

constexpr int TableColumns = 26;
constexpr int ColumnWidth = 60;

QLabel *centredLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void setPointSize(QLabel *label, int points)
{
    QFont font = label->font();
    font.setPointSize(points);
    label->setFont(font);
}

// Pixel sizes: 0 for the normal type.
QString availableCaptionStyle(bool red, int largePx)
{
    QString style = red ? QStringLiteral("color:red;") : QStringLiteral("color:green;");
    if (largePx > 0)
        style += QStringLiteral("font-size: %1px;").arg(largePx);
    return style;
}

QString availableCountStyle(bool red, int largePx)
{
    return QStringLiteral("font-size: %1px;color:%2;").arg(largePx > 0 ? largePx : 25).arg(red ? "red" : "green");
}

// A label's new type invalidates the panel's own layout only; the rows
// nested in it keep the sizes they had.
void invalidateNested(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidateNested(inner);
    }
    layout->invalidate();
}

// The hour columns are 60 pixels wide. The first two widen to their header
// or their longest cell where 60 would cut them ("Capture Type", "Channel10").
void setColumnWidths(QTableView *view)
{
    // The item view's size hint is public where the table view's is not.
    const QAbstractItemView *items = view;
    for (int column = 0; column < TableColumns; ++column) {
        int width = ColumnWidth;
        if (column < 2 && view->model() != nullptr && column < view->model()->columnCount())
            width = qMax(width, qMax(view->horizontalHeader()->sectionSizeHint(column), items->sizeHintForColumn(column)));
        view->setColumnWidth(column, width);
    }
}

} // namespace ktSceneGroupChannelPanel

void ktSceneGroupChannel::buildCounterPanel()
{
    using ktSceneGroupChannelPanel::centredLabel;
    m_pWidDisplay = new QWidget(stackedWidget_3);
    m_pWidDisplay->setObjectName(QStringLiteral("m_pWidDisplay"));
    auto *grid = new QGridLayout(m_pWidDisplay);
    grid->setVerticalSpacing(0);

    m_pLabCh = centredLabel(m_pWidDisplay, "m_pLabCh");
    m_pBtnadvertising = new SSToolButton(m_pWidDisplay);
    m_pBtnadvertising->setObjectName(QStringLiteral("m_pBtnadvertising"));
    grid->addWidget(m_pLabCh, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(m_pBtnadvertising, 0, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);

    auto *middle = new QVBoxLayout();
    auto *iconRow = new QHBoxLayout();
    m_pLabIcon = centredLabel(m_pWidDisplay, "m_pLabIcon");
    m_pLabIcon->setMinimumSize(88, 88);
    iconRow->addWidget(m_pLabIcon);
    auto *free = new QVBoxLayout();
    free->setSpacing(9);
    m_pLabPlease = centredLabel(m_pWidDisplay, "m_pLabPlease");
    ktSceneGroupChannelPanel::setPointSize(m_pLabPlease, 20);
    m_pIntAvailable = centredLabel(m_pWidDisplay, "m_pIntAvailable");
    ktSceneGroupChannelPanel::setPointSize(m_pIntAvailable, 18);
    m_pLabAvailable = centredLabel(m_pWidDisplay, "m_pLabAvailable");
    free->addWidget(m_pLabPlease);
    free->addWidget(m_pIntAvailable);
    free->addWidget(m_pLabAvailable);
    iconRow->addLayout(free);
    middle->addLayout(iconRow);

    auto *counts = new QGridLayout();
    counts->setSpacing(9);
    m_pIntStay = centredLabel(m_pWidDisplay, "m_pIntStay");
    m_pIntEnter = centredLabel(m_pWidDisplay, "m_pIntEnter");
    m_pIntExit = centredLabel(m_pWidDisplay, "m_pIntExit");
    m_pLabStay = centredLabel(m_pWidDisplay, "m_pLabStay");
    m_pLabEnter = centredLabel(m_pWidDisplay, "m_pLabEnter");
    m_pLabExit = centredLabel(m_pWidDisplay, "m_pLabExit");
    int column = 0;
    for (QLabel *count : {m_pIntStay, m_pIntEnter, m_pIntExit}) {
        ktSceneGroupChannelPanel::setPointSize(count, 18);
        counts->addWidget(count, 0, column++);
    }
    column = 0;
    for (QLabel *caption : {m_pLabStay, m_pLabEnter, m_pLabExit})
        counts->addWidget(caption, 1, column++);
    middle->addLayout(counts);
    grid->addLayout(middle, 2, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
}

void ktSceneGroupChannel::setupCounterPanel()
{
    // The panel's ground in the dark brand is its style sheet's (its
    // additions), so that the state colours of the free count read on it.
    m_pBtnadvertising->setStateImage(skinImagePath(QStringLiteral("preview/Full"), true, QStringLiteral("svg")), 3,
                                     48, 6, 0);
    m_pBtnadvertising->setIconSize(QSize(48, 48));

    m_pLabAvailable->setText(LanguageTable::text(1653));
    m_pLabStay->setText(LanguageTable::text(1650));
    m_pLabEnter->setText(LanguageTable::text(1649));
    m_pLabExit->setText(LanguageTable::text(1685));
    m_pLabPlease->setText(LanguageTable::text(1654));
    for (QLabel *count : {m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit})
        count->setText(QStringLiteral("0"));

    m_pLabIcon->setScaledContents(true);
    m_iconName = QStringLiteral("faceID/human_green");
    m_pLabIcon->setPixmap(QPixmap(skinImagePath(m_iconName)));
    m_pLabIcon->setFixedSize(88, 88);

    m_pLabPlease->setStyleSheet(QStringLiteral("font-size: 30px;"));
    m_pIntAvailable->setStyleSheet(QStringLiteral("font-size: 25px;color:green;"));
    for (QLabel *label : {m_pIntStay, m_pIntEnter, m_pIntExit, m_pLabCh})
        label->setStyleSheet(QStringLiteral("font-size: 25px;"));
    m_pLabAvailable->setStyleSheet(QStringLiteral("color:green;"));
    // The captions' colour is the skin's (a faint one did not read).
    for (QLabel *label : {m_pLabStay, m_pLabEnter, m_pLabExit})
        label->setStyleSheet(QString());

    m_DatatableView->verticalHeader()->hide();
    m_DatatableView->setFocusPolicy(Qt::NoFocus);
    m_DatatableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DatatableView->setShowGrid(true);
    m_DatatableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Escape needs the panel to hold the focus while it is in full screen.
    m_pWidDisplay->setFocusPolicy(Qt::StrongFocus);
    m_pWidDisplay->installEventFilter(this);
}

// Counter panel.

void ktSceneGroupChannel::setnumber(const displayNumbar &number)
{
    m_shownNumber = number;
    // While the device is away the panel says so; the record shows once it
    // is back.
    if (m_notCurrent)
        return;
    m_pWidAdvertising->setCounters(number);
    m_pIntAvailable->setText(QString::number(number.available));
    m_pIntStay->setText(QString::number(number.stay));
    m_pIntEnter->setText(QString::number(number.entered));
    m_pIntExit->setText(QString::number(number.exited));
    m_pLabCh->setText(ktSceneLive::counterCaption(number, groupMode()));
    if (!m_fullScreen)
        keepCaptionRoom();

    const ktSceneLive::CounterLook look = ktSceneLive::counterLook(number);
    if (look.changes) {
        applyAvailableStyle(look.red);
        m_iconName = look.icon;
        m_pLabIcon->setPixmap(QPixmap(skinImagePath(look.icon)));
        m_pLabPlease->setText(LanguageTable::text(look.promptId));
    }
    // A longer prompt or more digits must not push the full-screen panel
    // past the screen's edge either.
    if (m_fullScreen && m_fullScreenWidget == m_pWidDisplay)
        shrinkCounterPanelToRoom();
}

void ktSceneGroupChannel::setNotCurrent(bool on, const QString &caption)
{
    if (m_panelMark == nullptr) {
        m_panelMark = new NotCurrentMark(m_pWidDisplay);
        m_tableMark = new NotCurrentMark(m_DatatableView);
    }
    m_ChannelScreen->setCountersNotCurrent(on);
    m_GroupScreen->setCountersNotCurrent(on);
    if (!on) {
        if (!m_notCurrent)
            return;
        m_notCurrent = false;
        m_panelMark->clear();
        m_tableMark->clear();
        m_pLabPlease->setText(m_promptBeforeOffline);
        setnumber(m_shownNumber);
        return;
    }
    if (!m_notCurrent)
        m_promptBeforeOffline = m_pLabPlease->text();
    m_notCurrent = true;
    const QString none = LanguageTable::text(2135);
    for (QLabel *count : {m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit})
        count->setText(none);
    // "Full, please wait." or "Welcome" would tell the visitors what the
    // device no longer knows.
    m_pLabPlease->setText(LanguageTable::text(2034));
    m_pWidAdvertising->setCountTexts(none, none, none, none, m_pLabCh->text());
    m_panelMark->mark(caption);
    m_tableMark->mark(caption);
}

void ktSceneGroupChannel::keepCaptionRoom()
{
    // The panel's width sets the video screen's: a caption that changed its
    // width with the number of digits would resize every cell, and place
    // every floating band and caption again, several times a second. In the
    // page the caption keeps the room of a three-digit number (and of any
    // wider text it showed) until its type changes.
    displayNumbar widest;
    widest.id = 998;
    widest.available = 1;
    const int room = m_pLabCh->fontMetrics().horizontalAdvance(ktSceneLive::counterCaption(widest, groupMode()));
    const int width = qMax(room, m_pLabCh->sizeHint().width());
    if (width > m_pLabCh->minimumWidth())
        m_pLabCh->setMinimumWidth(width);
    // So do the prompt, which turns to "wait" when the place fills up, and
    // the counts, with the room of the longer prompt and of five digits.
    m_pLabPlease->ensurePolished();
    const QFontMetrics prompt = m_pLabPlease->fontMetrics();
    m_pLabPlease->setMinimumWidth(
        qMax(prompt.horizontalAdvance(LanguageTable::text(1654)), prompt.horizontalAdvance(LanguageTable::text(1655))));
    for (QLabel *count : {m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit}) {
        count->ensurePolished();
        count->setMinimumWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("88888")));
    }
}

void ktSceneGroupChannel::applyAvailableStyle(bool red)
{
    // In full screen the free count keeps the large type of the other counts.
    const bool large = m_fullScreen && m_fullScreenWidget == m_pWidDisplay;
    m_pLabAvailable->setStyleSheet(ktSceneGroupChannelPanel::availableCaptionStyle(red, large ? largePx(50) : 0));
    m_pIntAvailable->setStyleSheet(ktSceneGroupChannelPanel::availableCountStyle(red, large ? largePx(100) : 0));
}

int ktSceneGroupChannel::largePx(int px) const
{
    return qMax(1, qRound(px * m_panelScale));
}

void ktSceneGroupChannel::applyCounterPanelStyle()
{
    // The size of the state being entered: large on the way into full screen.
    styleCounterPanel(!m_fullScreen);
}

void ktSceneGroupChannel::styleCounterPanel(bool large)
{
    const auto size = [this, large](int largeSize, int normalSize) {
        return QStringLiteral("font-size: %1px;").arg(large ? largePx(largeSize) : normalSize);
    };
    m_pLabPlease->setStyleSheet(size(120, 30));
    for (QLabel *count : {m_pIntStay, m_pIntEnter, m_pIntExit})
        count->setStyleSheet(size(100, 25));
    m_pLabCh->setStyleSheet(size(80, 25));
    // The full-screen panel fits its texts to the screen instead; back in
    // the page the caption takes its room again, so the screen beside it
    // gets the width it had.
    if (large) {
        if (m_pLabCh->minimumWidth() > 0)
            m_captionRoom = m_pLabCh->minimumWidth();
        m_pLabCh->setMinimumWidth(0);
        for (QLabel *label : {m_pLabPlease, m_pIntAvailable, m_pIntStay, m_pIntEnter, m_pIntExit})
            label->setMinimumWidth(0);
    } else {
        m_pLabCh->setMinimumWidth(m_captionRoom);
        keepCaptionRoom();
    }
    for (QLabel *caption : {m_pLabStay, m_pLabEnter, m_pLabExit})
        caption->setStyleSheet(large ? size(50, 0) : QString());
    m_pLabIcon->setFixedSize(large ? QSize(largePx(300), largePx(300)) : QSize(88, 88));
    const bool red = m_pIntAvailable->text().toInt() == 0 && m_pIntEnter->text().toInt() != 0;
    m_pLabAvailable->setStyleSheet(ktSceneGroupChannelPanel::availableCaptionStyle(red, large ? largePx(50) : 0));
    m_pIntAvailable->setStyleSheet(ktSceneGroupChannelPanel::availableCountStyle(red, large ? largePx(100) : 0));
}

void ktSceneGroupChannel::fitCounterPanel(const QSize &room)
{
    // The large type is made for a wide screen; long prompts and captions or a
    // small screen would push the panel past the screen's edge, where full
    // screen cuts its texts off.
    m_panelScale = 1.0;
    m_panelRoom = room;
    styleCounterPanel(true);
    shrinkCounterPanelToRoom();
}

void ktSceneGroupChannel::shrinkCounterPanelToRoom()
{
    if (m_panelRoom.isEmpty() || m_pWidDisplay->layout() == nullptr)
        return;
    // Text widths follow the type size closely enough that a few rounds
    // settle; the type only shrinks, so a report does not make it jump.
    // Measured without activating the layout: activated, a full-screen panel
    // would first grow to the oversized type and stay that large.
    for (int round = 0; round < 4; ++round) {
        ktSceneGroupChannelPanel::invalidateNested(m_pWidDisplay->layout());
        const QSize need = m_pWidDisplay->layout()->totalMinimumSize();
        if (need.width() <= m_panelRoom.width() && need.height() <= m_panelRoom.height())
            break;
        const double shrink = qMin(double(m_panelRoom.width()) / qMax(1, need.width()),
                                   double(m_panelRoom.height()) / qMax(1, need.height()));
        m_panelScale *= qMin(shrink, 1.0) * 0.97;
        styleCounterPanel(true);
    }
    if (m_pWidDisplay->isWindow()
        && (m_pWidDisplay->width() > m_panelRoom.width() || m_pWidDisplay->height() > m_panelRoom.height()))
        m_pWidDisplay->resize(m_panelRoom);
}

// Full screen and advertising.

void ktSceneGroupChannel::onClickedAdvertising()
{
    if (m_fullScreen) {
        // The widget that went full screen comes back, whatever the
        // advertising switch says now.
        if (m_fullScreenWidget == m_pWidAdvertising)
            m_pWidAdvertising->startRotation(false);
        else
            applyCounterPanelStyle();
        leaveFullScreen();
        return;
    }
    QWidget *widget = nullptr;
    if (m_advertisingOn) {
        m_pWidAdvertising->setCountTexts(m_pIntEnter->text(), m_pIntExit->text(), m_pIntStay->text(),
                                         m_pIntAvailable->text(), m_pLabCh->text());
        m_pWidAdvertising->setIcon(QPixmap(skinImagePath(m_iconName)));
        emit togetImage();
        m_pWidAdvertising->startRotation(true);
        widget = m_pWidAdvertising;
    } else {
        applyCounterPanelStyle();
        widget = m_pWidDisplay;
    }
    enterFullScreen(widget);
}

void ktSceneGroupChannel::enterFullScreen(QWidget *widget)
{
    if (m_fullScreenHost == nullptr)
        m_fullScreenHost = qobject_cast<QStackedWidget *>(widget->parentWidget());
    if (m_fullScreenHost == nullptr)
        return;
    QWidget *mainWindow = m_fullScreenHost->window();
    // The screen that shows the main window, found before it is hidden.
    QScreen *screen = nullptr;
    if (mainWindow->windowHandle() != nullptr)
        screen = mainWindow->windowHandle()->screen();
    if (screen == nullptr)
        screen = QGuiApplication::screenAt(mainWindow->geometry().center());

    QRect target;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        target = QRect(0, 0, primary->availableGeometry().width(), primary->availableGeometry().height());
    if (QGuiApplication::screens().size() > 1 && screen != nullptr)
        target = screen->geometry();
    if (widget == m_pWidDisplay) {
        // Full screen covers the whole screen, not just its available area.
        fitCounterPanel(screen != nullptr ? screen->geometry().size() : target.size());
    }

    m_fullScreenIndex = qMax(0, m_fullScreenHost->indexOf(widget));
    m_fullScreenWidget = widget;
    widget->setParent(nullptr);
    if (!target.isNull())
        widget->setGeometry(target);
    mainWindow->hide();
    widget->showFullScreen();
    widget->activateWindow();
    widget->raise();
    widget->setFocus();
    m_fullScreen = true;
    m_pBtnadvertising->hide();
}

void ktSceneGroupChannel::leaveFullScreen()
{
    QWidget *widget = m_fullScreenWidget;
    QStackedWidget *host = m_fullScreenHost;
    if (widget == nullptr || host == nullptr)
        return;
    widget->setParent(host);
    widget->showNormal();
    widget->setWindowFlags(Qt::SubWindow);
    // Back at its own index: the panel stays index 0, the advertising view 1.
    host->insertWidget(m_fullScreenIndex, widget);
    host->window()->show();
    host->setCurrentWidget(widget);
    widget->show();
    m_fullScreen = false;
    m_fullScreenWidget = nullptr;
    m_pBtnadvertising->show();
    stackedWidget_3->setCurrentWidget(m_pWidDisplay);
}

void ktSceneGroupChannel::leaveFullScreenSoon()
{
    // The press or key that asks for it is still on its way through the
    // full-screen window, and leaving destroys that window: Qt would go on
    // delivering into freed memory. Several presses before the turn leave once.
    if (m_leavePending)
        return;
    m_leavePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_leavePending = false;
            if (m_fullScreen)
                onClickedAdvertising();
        },
        Qt::QueuedConnection);
}

bool ktSceneGroupChannel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWidDisplay && m_fullScreen) {
        const bool rightPress = event->type() == QEvent::MouseButtonPress
                                && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
        const bool escape = event->type() == QEvent::KeyPress
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (rightPress || escape) {
            leaveFullScreenSoon();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ktSceneGroupChannel::ImageConfigChangeSlot(bool Advertising, bool nokeep, int time)
{
    m_advertisingOn = Advertising;
    m_pWidAdvertising->setRotation(!nokeep, time);
}

void ktSceneGroupChannel::setAdvertisingImages(const QMap<QString, QByteArray> &images)
{
    m_pWidAdvertising->setImages(images);
}

// Day table.

void ktSceneGroupChannel::applyDayStatistics(const QJsonObject &reply)
{
    if (!SceneRequests::isUsableReply(reply))
        return;
    m_channelHours.clear();
    m_groupHours.clear();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    for (const QJsonValue &value : data.value(QStringLiteral("Channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        if (!channel.isEmpty())
            m_channelHours.insert(channel.value(QStringLiteral("ChnId")).toInt(),
                                  channel.value(QStringLiteral("Num")).toArray());
    }
    for (const QJsonValue &value : data.value(QStringLiteral("Groups")).toArray()) {
        const QJsonObject group = value.toObject();
        if (!group.isEmpty())
            m_groupHours.insert(group.value(QStringLiteral("GroupId")).toInt(),
                                group.value(QStringLiteral("Num")).toArray());
    }
    fillStatisticsTable();
}

void ktSceneGroupChannel::fillStatisticsTable()
{
    const bool groups = groupMode();
    const QMap<qint64, QJsonArray> &entries = groups ? m_groupHours : m_channelHours;
    // Each poll brings the day's hours again; the same entries only change
    // their cells.
    if (m_statisticsModel != nullptr && m_DatatableView->model() == m_statisticsModel
        && ktSceneLive::updateStatisticsModel(m_statisticsModel, entries, groups))
        return;
    QStandardItemModel *model = ktSceneLive::buildStatisticsModel(entries, groups, this);
    QStandardItemModel *previous = m_statisticsModel;
    m_DatatableView->clearSpans();
    m_DatatableView->setModel(model);
    m_statisticsModel = model;
    delete previous;
    for (int entry = 0; entry < entries.size(); ++entry)
        m_DatatableView->setSpan(entry * 3, 0, 3, 1);
    ktSceneGroupChannelPanel::setColumnWidths(m_DatatableView);
}

void ktSceneGroupChannel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ktSceneGroupChannelPanel::setColumnWidths(m_DatatableView);
}
