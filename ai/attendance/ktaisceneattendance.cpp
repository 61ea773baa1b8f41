// The form of the live attendance screen: looks, clock, status, the video
// layouts, card paging, the pickers and the buttons to the other AI pages.
#include "ai/attendance/ktaisceneattendance.h"

#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/attendance/attendancepersonrecord.h"
#include "ai/attendance/ktaisceneattendancecards.h"
#include "ai/attendance/ktattentdancescenetable.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktselectdevicelabel.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace AttendanceScreenLooks {

// The style texts of the screen's widgets and of its two picker dialogs, all filled in by
// sheets(). The page background is a colour and not a text because applyLooks sets it through the
// palette.
struct Sheets
{
    QColor background;
    QString buttons;
    QString channelButton;
    QString groupButton;
    QString pageEdit;
    QString time;
    QString date;
    QString week;
    QString devicePicker;
    QString pageLabel;
    QString online;
    QString offline;
    QString groupFrame;
    QString channelFrame;
};

// Picks the looks by brand: orange, green, or the default for all the rest. The set is built anew
// on each call, and setStatusOnline and the pickers ask for it again, so nothing is kept between
// calls.
Sheets sheets()
{
    // The leading dot limits the rule to widgets whose class is exactly Dialog_Base; without it,
    // subclasses inside the dialog would take on the frame as well.
    const QString darkFrame = QStringLiteral(".Dialog_Base{background-color: #2b3741; border:1px solid #0f4cb2;}");
    Sheets s;
    if (Brands::orangeStyle()) {
        s.background = QColor(QStringLiteral("#f0f0f0"));
        s.buttons = QStringLiteral("background-color: #f0f0f0; border:none");
        s.channelButton = s.buttons;
        s.groupButton = QStringLiteral("background-color: #2c3742; border:none");
        s.pageEdit = QStringLiteral("background-color: #2b3741; font-size: 12px; color:#ffffff;");
        s.time = QStringLiteral("font-size: 50px; color:#fa4616;");
        s.date = QStringLiteral("font-size: 25px; color:#fa4616;");
        s.week = QStringLiteral("font-size: 20px; color:#fa4616;");
        s.devicePicker = QStringLiteral("font-size: 30px; color:#878787;");
        s.pageLabel = QStringLiteral("font-size: 12px; color:#000000");
        s.online = QStringLiteral("font-size: 30px; color:#fa4616");
        s.offline = QStringLiteral("font-size: 30px; color:#708090");
        s.groupFrame = darkFrame;
        s.channelFrame = darkFrame;
    } else if (Brands::greenStyle()) {
        s.background = QColor(QStringLiteral("#ffffff"));
        s.buttons = QStringLiteral("background-color: #ffffff; border:none");
        s.channelButton = s.buttons;
        s.groupButton = QStringLiteral("background-color: #D3E5DA; border:none");
        s.pageEdit = QStringLiteral("background-color: #D3E5DA; font-size: 12px; color:#00b450;");
        s.time = QStringLiteral("font-size: 50px; color:#00b450;");
        s.date = QStringLiteral("font-size: 25px; color:#00b450;");
        s.week = QStringLiteral("font-size: 20px; color:#00b450;");
        s.devicePicker = QStringLiteral("font-size: 30px; color:#00b450;");
        s.pageLabel = QStringLiteral("font-size: 12px; color:#00b450;");
        s.online = QStringLiteral("font-size: 30px; color:#00b450");
        s.offline = QStringLiteral("font-size: 30px; color:#708090");
        s.groupFrame = QStringLiteral(".Dialog_Base{background-color: #ffffff; border:1px solid #00b450;}");
        s.channelFrame = s.groupFrame;
    } else {
        // 24, 32, 40 is #182028, the colour the buttons below name in hex, so they blend into the
        // page. The two have to change together.
        s.background = QColor(24, 32, 40);
        s.buttons = QStringLiteral("background-color: #182028; border:none");
        s.channelButton = s.buttons;
        s.groupButton = QStringLiteral("background-color: #2c3742; border:none");
        s.pageEdit = QStringLiteral("background-color: #2b3741; font-size: 12px; color:#ffffff;");
        s.time = QStringLiteral("font-size: 50px; color:#5a9cf0;");
        s.date = QStringLiteral("font-size: 25px; color:#5a9cf0;");
        s.week = QStringLiteral("font-size: 25px; color:#5a9cf0;");
        s.devicePicker = QStringLiteral("font-size: 30px; color:#ffffff;");
        s.pageLabel = QStringLiteral("font-size: 12px; color:#ffffff;");
        s.online = QStringLiteral("font-size: 30px; color:#5a9cf0;");
        s.offline = QStringLiteral("font-size: 30px; color:#ff0000;");
        s.groupFrame = darkFrame;
        // Dark style has no branch of its own: it takes this default set and differs only in the
        // frame of the channel picker.
        s.channelFrame = Brands::darkStyle()
                             ? QStringLiteral(".Dialog_Base{background-color: #ffffff; border:1px solid #414345;}")
                             : darkFrame;
    }
    return s;
}

QPushButton *iconButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(40, 40);
    return button;
}

SSToolButton *pageButton(QWidget *parent, const char *name, const char *image, int size)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size, size);
    button->setIconSize(QSize(size, size));
    button->setStateImage(skinImagePath(QString::fromLatin1(image), true, QStringLiteral("svg")), 3, 48, 6, 0);
    return button;
}

// Answers null when there is no layout manager; the callers pass that on to setScreenLayout
// unchanged.
KTVideoScreenLayout *preset(int index)
{
    KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance();
    return manager != nullptr ? manager->layoutAt(index) : nullptr;
}

// Runs a check-list picker beside its button; true when it was confirmed,
// with the ticked names. The screen may go while the dialog runs.
bool runPicker(QWidget *screen, QWidget *button, const QStringList &names, const QStringList &ticked, int title,
               const QString &frame, bool quarterDown, QStringList *checked)
{
    auto *content = new ktAlarmOutWidget(names, ticked, true);
    // The dialog is a child of the screen, so it is destroyed with it if the screen goes while
    // exec() runs its own event loop. The guarded pointer turns null in that case, which the check
    // after exec() relies on.
    QPointer<Dialog_Base> dialog = new Dialog_Base(content, LanguageTable::text(title), screen, true, 0);
    dialog->setStyleSheet(frame);
    dialog->adjustSize();
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    // The offset is counted from the button's top edge: for a dialog 300 px high it is 75 px with
    // quarterDown and 200 px without.
    const int down = quarterDown ? dialog->height() / 4 : int(dialog->height() / 1.5);
    QPoint place(at.x() + button->width(), at.y() + down);
    // Beside a button near the bottom of the screen the dialog would open
    // below its edge, out of reach: it is kept on the button's screen.
    if (const QScreen *shown = button->screen()) {
        const QRect area = shown->availableGeometry();
        // The inner qMax keeps the upper bound from falling below the lower one when the dialog is
        // larger than the screen, which qBound does not allow; the dialog then starts at the left
        // or top edge. With an area from 0 to 1079 and a dialog 300 px high, a wanted top of 1025
        // becomes 779.
        place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - dialog->width())));
        place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - dialog->height())));
    }
    dialog->move(place);
    QPointer<QWidget> alive(screen);
    const int result = dialog->exec();
    if (!dialog)
        return false;
    *checked = content->getCheckedAlarmOuts();
    // The ticked names are copied out before the dialog is deleted. They are written whatever the
    // result was, so a caller has to go by the return value and not by a filled list.
    delete dialog.data();
    // Result 0 counts as confirmed. A screen that has gone answers false as well, so a caller that
    // goes on only after true does not touch its own deleted members.
    return alive && result == 0;
}

// The whole-client tests let the pushed faces' detail tick come in moments
// instead of 5 s; read once, the first screen of the run keeps it.
int detailsIntervalMs()
{
    // The static makes the lambda run once per process. Text that is not a number, 0 and negative
    // values all fall back to 5000; a timer set to 0 would fire on every pass of the event loop.
    static const int ms = [] {
        bool shortened = false;
        const int value = qEnvironmentVariableIntValue("ZELVO_ATTENDANCE_DETAILS_MS", &shortened);
        return shortened && value > 0 ? value : 5000;
    }();
    return ms;
}

// Empty or unreadable text counts as 0, a page before the first. The two paging buttons then do
// nothing, while the Enter key in eventFilter raises it to 1.
int numberIn(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : 0;
}

} // namespace AttendanceScreenLooks

// The order matters: buildForm creates the widgets that the later steps use, and connectForm comes
// before selectSavedDevice so that a device announced by it reaches curDeviceChange. The details
// timer only gets its interval here and is not started.
ktAISceneAttendance::ktAISceneAttendance(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    applyLooks();
    m_pWidPreview->setInfoHidden(true);
    // Preset 1 is the one switchScreenLayout4 sets, so the screen opens in the layout of
    // m_pBtnRayout4.
    m_pWidPreview->setScreenLayout(AttendanceScreenLooks::preset(1));
    m_clockTimer.setInterval(1000);
    m_clockTimer.start();
    m_detailsTimer.setInterval(AttendanceScreenLooks::detailsIntervalMs());
    m_pEditPage_2->setText(QStringLiteral("1"));
    // eventFilter watches two widgets: this field for the Enter key, and the person panel for a
    // change of its width.
    m_pEditPage_2->installEventFilter(this);
    m_pWidFaceShow->installEventFilter(this);
    m_pLabPage_2->setText(QStringLiteral("/1"));
    connectForm();
    m_pLabCustomName->selectSavedDevice();
}

// The screen owns the cards, the group counts and the persons. The device is unbound first, while
// all of them still exist.
ktAISceneAttendance::~ktAISceneAttendance()
{
    unbindDevice();
    qDeleteAll(m_cards);
    qDeleteAll(m_groupCounts);
    qDeleteAll(m_persons);
}

// Lays out two halves: on the left the device line, the clock, the video and the groups, on the
// right the person cards with their paging row. widget, widget_2 and widget_3 frame the video, the
// groups and the persons. paintEvent draws a picture behind each by its geometry(), which is
// relative to the parent, so they have to stay direct children of this page.
void ktAISceneAttendance::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktAISceneAttendance"));
    resize(1124, 743);
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));

    auto *top = new QHBoxLayout;
    m_pLabCustomName = new ktSelectDeviceLabel(this);
    m_pLabCustomName->setObjectName(QStringLiteral("m_pLabCustomName"));
    top->addWidget(m_pLabCustomName);
    m_pLabStatus = new QLabel(this);
    m_pLabStatus->setObjectName(QStringLiteral("m_pLabStatus"));
    top->addWidget(m_pLabStatus);
    top->addStretch(1);
    m_pBtnRefresh = AttendanceScreenLooks::iconButton(this, "m_pBtnRefresh");
    m_pBtnSearch = AttendanceScreenLooks::iconButton(this, "m_pBtnSearch");
    m_pBtnSetup = AttendanceScreenLooks::iconButton(this, "m_pBtnSetup");
    top->addWidget(m_pBtnRefresh);
    top->addWidget(m_pBtnSearch);
    top->addWidget(m_pBtnSetup);
    left->addLayout(top);

    auto *clock = new QGridLayout;
    m_pLabTime = new QLabel(this);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabDate = new QLabel(this);
    m_pLabDate->setObjectName(QStringLiteral("m_pLabDate"));
    m_pLabDate->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pLabWeek = new QLabel(this);
    m_pLabWeek->setObjectName(QStringLiteral("m_pLabWeek"));
    m_pLabWeek->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pWidAllGroupdata = new ktAIsceneAttendancedata(this, QString());
    m_pWidAllGroupdata->setObjectName(QStringLiteral("m_pWidAllGroupdata"));
    // The time spans both rows, with the date above the weekday beside it. Column 2 is empty and
    // takes the spare width, which pushes m_pWidAllGroupdata to the right edge.
    clock->addWidget(m_pLabTime, 0, 0, 2, 1);
    clock->addWidget(m_pLabDate, 0, 1);
    clock->addWidget(m_pLabWeek, 1, 1);
    clock->setColumnStretch(2, 1);
    clock->addWidget(m_pWidAllGroupdata, 0, 3, 2, 1);
    left->addLayout(clock);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *video = new QVBoxLayout(widget);
    m_pWidPreview = new ktAISceneScreen(widget);
    m_pWidPreview->setObjectName(QStringLiteral("m_pWidPreview"));
    m_pWidPreview->setMinimumSize(0, 0);
    video->addWidget(m_pWidPreview, 1);
    auto *videoRow = new QHBoxLayout;
    m_pBtnRayout1 = AttendanceScreenLooks::iconButton(widget, "m_pBtnRayout1");
    m_pBtnRayout4 = AttendanceScreenLooks::iconButton(widget, "m_pBtnRayout4");
    m_pBtnSelectChn = AttendanceScreenLooks::iconButton(widget, "m_pBtnSelectChn");
    m_pBtnSelectChn->setFixedSize(40, 40);
    videoRow->addWidget(m_pBtnRayout1);
    videoRow->addWidget(m_pBtnRayout4);
    videoRow->addWidget(m_pBtnSelectChn);
    videoRow->addStretch(1);
    video->addLayout(videoRow);
    // Video and groups share the free height 5 to 3, as far as their minimum sizes allow: of 640
    // px the video gets 400 and the groups 240.
    left->addWidget(widget, 5);

    widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto *groups = new QVBoxLayout(widget_2);
    m_pWidGroup = new ktAISceneWidgetShow(widget_2);
    m_pWidGroup->setObjectName(QStringLiteral("m_pWidGroup"));
    groups->addWidget(m_pWidGroup, 1);
    auto *groupRow = new QHBoxLayout;
    // The groups have no page field, so their current page is kept in m_groupPageIndex, counted
    // from 0. For the persons the page number is the text of m_pEditPage_2, counted from 1.
    m_pBtnPrve_3 = AttendanceScreenLooks::pageButton(widget_2, "m_pBtnPrve_3", "preview/action_back", 40);
    m_pBtnNext_3 = AttendanceScreenLooks::pageButton(widget_2, "m_pBtnNext_3", "preview/action_forward", 40);
    m_pBtnSelectGro = AttendanceScreenLooks::iconButton(widget_2, "m_pBtnSelectGro");
    m_pBtnSelectGro->setFixedSize(40, 40);
    groupRow->addWidget(m_pBtnPrve_3);
    groupRow->addWidget(m_pBtnNext_3);
    groupRow->addWidget(m_pBtnSelectGro);
    groupRow->addStretch(1);
    groups->addLayout(groupRow);
    left->addWidget(widget_2, 3);

    widget_3 = new QWidget(this);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    auto *people = new QVBoxLayout(widget_3);
    m_pWidFaceShow = new ktAISceneWidgetShow(widget_3);
    m_pWidFaceShow->setObjectName(QStringLiteral("m_pWidFaceShow"));
    people->addWidget(m_pWidFaceShow, 1);
    auto *personRow = new QHBoxLayout;
    m_pBtnPrve_2 = AttendanceScreenLooks::pageButton(widget_3, "m_pBtnPrve_2", "preview/action_back", 48);
    m_pEditPage_2 = new QLineEdit(widget_3);
    m_pEditPage_2->setObjectName(QStringLiteral("m_pEditPage_2"));
    // Three characters let the operator type pages up to 999.
    m_pEditPage_2->setMaxLength(3);
    m_pEditPage_2->setFixedWidth(36);
    m_pEditPage_2->setMinimumHeight(32);
    m_pLabPage_2 = new QLabel(widget_3);
    m_pLabPage_2->setObjectName(QStringLiteral("m_pLabPage_2"));
    m_pBtnNext_2 = AttendanceScreenLooks::pageButton(widget_3, "m_pBtnNext_2", "preview/action_forward", 48);
    personRow->addWidget(m_pBtnPrve_2);
    personRow->addWidget(m_pEditPage_2);
    personRow->addWidget(m_pLabPage_2);
    personRow->addWidget(m_pBtnNext_2);
    personRow->addStretch(1);
    people->addLayout(personRow);

    page->addLayout(left, 1);
    page->addWidget(widget_3, 1);
}

void ktAISceneAttendance::applyLooks()
{
    const AttendanceScreenLooks::Sheets s = AttendanceScreenLooks::sheets();
    // The colour goes through the palette because a style sheet set on the page would be passed
    // down to all its children. A child widget paints its palette's window colour only with auto
    // fill switched on.
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, s.background);
    setPalette(pal);
    setAutoFillBackground(true);
    for (QPushButton *button : {m_pBtnRefresh, m_pBtnSearch, m_pBtnSetup, m_pBtnRayout1, m_pBtnRayout4})
        button->setStyleSheet(s.buttons);
    m_pBtnSelectChn->setStyleSheet(s.channelButton);
    m_pBtnSelectGro->setStyleSheet(s.groupButton);
    m_pEditPage_2->setStyleSheet(s.pageEdit);
    m_pLabTime->setStyleSheet(s.time);
    m_pLabDate->setStyleSheet(s.date);
    m_pLabWeek->setStyleSheet(s.week);
    m_pLabCustomName->setStyleSheet(s.devicePicker);
    m_pLabPage_2->setStyleSheet(s.pageLabel);

    const struct {
        QPushButton *button;
        const char *icon;
    } icons[] = {{m_pBtnRefresh, "faceID/attendance_refresh"},
                 {m_pBtnSearch, "faceID/attendance_statistic_on"},
                 {m_pBtnSetup, "faceID/attendance_setup_on"},
                 {m_pBtnSelectGro, "faceID/attendance_group"},
                 {m_pBtnSelectChn, "faceID/attendance_channel"}};
    for (const auto &icon : icons) {
        icon.button->setIcon(QIcon(skinImagePath(QString::fromLatin1(icon.icon))));
        icon.button->setIconSize(QSize(40, 40));
    }
    // The icons of these two buttons depend on the active layout, so setLayoutIcons sets them,
    // here and after each switch. Their size does not change and is set once.
    m_pBtnRayout1->setIconSize(QSize(40, 40));
    m_pBtnRayout4->setIconSize(QSize(40, 40));
    setLayoutIcons();
    m_pBtnPrve_2->setToolTip(LanguageTable::text(1052));
    m_pBtnNext_2->setToolTip(LanguageTable::text(1053));
}

void ktAISceneAttendance::connectForm()
{
    connect(&m_clockTimer, &QTimer::timeout, this, &ktAISceneAttendance::updateClock);
    // A tick with nothing pending asks for nothing. The ids are passed as a copy, so the request
    // may change m_pendingFaceIds without altering the list it is working on.
    connect(&m_detailsTimer, &QTimer::timeout, this, [this] {
        if (!m_pendingFaceIds.isEmpty())
            requestNewFaceDetails(QList<qint64>(m_pendingFaceIds));
    });
    connect(m_pBtnRayout1, &QPushButton::clicked, this, &ktAISceneAttendance::switchScreenLayout1);
    connect(m_pBtnRayout4, &QPushButton::clicked, this, &ktAISceneAttendance::switchScreenLayout4);
    connect(m_pBtnPrve_2, &QAbstractButton::clicked, this, &ktAISceneAttendance::onPrveClicked);
    connect(m_pBtnNext_2, &QAbstractButton::clicked, this, &ktAISceneAttendance::onNextClicked);
    connect(m_pBtnPrve_3, &QAbstractButton::clicked, this, &ktAISceneAttendance::onDataPrveClicked);
    connect(m_pBtnNext_3, &QAbstractButton::clicked, this, &ktAISceneAttendance::onDataNextClicked);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &ktAISceneAttendance::onSearchClicked);
    connect(m_pBtnSetup, &QPushButton::clicked, this, &ktAISceneAttendance::onSetupClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &ktAISceneAttendance::onRefreshClicked);
    connect(m_pLabCustomName, &ktSelectDeviceLabel::setCurDevice, this, &ktAISceneAttendance::curDeviceChange);
    connect(m_pLabCustomName, &ktSelectDeviceLabel::setCurDevStatus, this, &ktAISceneAttendance::setCurDeviceStatus);
    connect(m_pBtnSelectChn, &QPushButton::clicked, this, &ktAISceneAttendance::openChannelPicker);
    connect(m_pBtnSelectGro, &QPushButton::clicked, this, &ktAISceneAttendance::openGroupPicker);
    // Without an equipment model the screen still comes up, but it does not hear of deleted
    // devices.
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this, &ktAISceneAttendance::onDeviceDeleted);
}

void ktAISceneAttendance::setWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
    m_pWidPreview->setOverlaysVisible(visible);
}

void ktAISceneAttendance::windowBaseMoveRes()
{
    m_pWidPreview->updateOverlayPositions();
}

// ---------------------------------------------------------------- clock, status

void ktAISceneAttendance::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_pLabDate->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    m_pLabTime->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the weekday names have to be texts
    // 1702 to 1708 in that order.
    m_pLabWeek->setText(LanguageTable::text(1701 + now.date().dayOfWeek()));
}

void ktAISceneAttendance::setStatusOnline(bool online)
{
    const AttendanceScreenLooks::Sheets s = AttendanceScreenLooks::sheets();
    m_pLabStatus->setStyleSheet(online ? s.online : s.offline);
    m_pLabStatus->setText(LanguageTable::text(online ? 1840 : 1111));
}

// Runs on every status signal of the device label. The label is renewed each time, but binding is
// tried only while m_boundHub is not set, so repeated signals do not bind the same device twice.
void ktAISceneAttendance::setCurDeviceStatus()
{
    DeviceIteminfo *device = m_currentDevice.data();
    const bool online = isConnected(device);
    setStatusOnline(online);
    // A device chosen while offline loads its day once it is logged in.
    if (online && !m_boundHub)
        bindDevice();
}

// ---------------------------------------------------------------- layouts

void ktAISceneAttendance::setLayoutIcons()
{
    m_pBtnRayout1->setIcon(
        QIcon(skinImagePath(m_layout4Active ? QStringLiteral("faceID/layout_1") : QStringLiteral("faceID/layout_1-on"))));
    m_pBtnRayout4->setIcon(
        QIcon(skinImagePath(m_layout4Active ? QStringLiteral("faceID/layout_4-on") : QStringLiteral("faceID/layout_4"))));
}

void ktAISceneAttendance::switchScreenLayout1()
{
    // Pressing the button of the layout already shown turns the video to its next page; only the
    // other button changes the layout.
    if (!m_layout4Active) {
        m_pWidPreview->nextScreenPage();
        return;
    }
    // The flag has to be set before setLayoutIcons below, which chooses the lit icon by it.
    m_layout4Active = false;
    m_pWidPreview->setScreenLayout(AttendanceScreenLooks::preset(0));
    setLayoutIcons();
}

// The counterpart of switchScreenLayout1, with the flag the other way round and preset 1 in place
// of preset 0.
void ktAISceneAttendance::switchScreenLayout4()
{
    if (m_layout4Active) {
        m_pWidPreview->nextScreenPage();
        return;
    }
    m_layout4Active = true;
    m_pWidPreview->setScreenLayout(AttendanceScreenLooks::preset(1));
    setLayoutIcons();
}

// ---------------------------------------------------------------- paging

void ktAISceneAttendance::showPersonPage(int page)
{
    QList<PersonCardInfo *> shown;
    // Pages count from 1: with 12 cards a page, page 2 covers the indexes 12 to 23. Page 0 and
    // pages past the end give an empty list, and the panel is handed that. The page field is not
    // touched here; the paging buttons and the Enter key set it before they call.
    const int first = (page - 1) * m_cardsPerPage;
    for (int i = qMax(0, first); i < first + m_cardsPerPage && i < m_cards.size(); ++i)
        shown.append(m_cards.at(i));
    m_pWidFaceShow->setPersonData(shown);
}

void ktAISceneAttendance::showGroupPage(int index)
{
    m_groupPageIndex = index;
    QList<GroupCountInfo *> shown;
    // Pages count from 0: with 20 groups and 9 a page, index 2 shows the last two, 18 and 19. The
    // smaller step for short lists does not upset the paging, because onDataNextClicked moves on
    // only when there are more groups than fit a page, and then the step is the full page size.
    const int k = qMin(m_groupsPerPage, m_groupCountList.size());
    for (int i = index * k; i < (index + 1) * k && i < m_groupCountList.size(); ++i)
        shown.append(m_groupCountList.at(i));
    m_pWidGroup->setGroupData(shown);
}

bool ktAISceneAttendance::eventFilter(QObject *watched, QEvent *event)
{
    // The page's own resize comes before its layout has sized the panel.
    if (watched == m_pWidFaceShow && event->type() == QEvent::Resize) {
        // Acts only when the width crosses the 620 px limit, since applyPanelWidth goes back to
        // the first page. From 640 to 600 px the card count changes from 12 to 6; from 600 to 580
        // px nothing happens. Answering false lets the panel handle its own resize as usual.
        const bool narrow = m_pWidFaceShow->width() <= 620;
        if (narrow != (m_cardsPerPage == 6))
            applyPanelWidth();
        return false;
    }
    // With no pages the key is passed on untouched. The check also keeps qBound valid, whose upper
    // limit must not fall below 1.
    if (watched == m_pEditPage_2 && event->type() == QEvent::KeyPress && m_personPageCount != 0) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Out-of-range input is pulled to the nearest page and written back: with 5 pages, 9
            // becomes 5, and an empty field becomes 1.
            const int page = qBound(1, AttendanceScreenLooks::numberIn(m_pEditPage_2), m_personPageCount);
            m_pEditPage_2->setText(QString::number(page));
            showPersonPage(page);
            // The key counts as handled and goes no further, neither to the field nor to the
            // widgets around it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Starts from whatever stands in the field, even if Enter was not pressed. With 5 pages, 3 leads
// to 4, 5 stays, and 8 leads to 5, the last one. An unreadable field counts as 0 and does nothing.
void ktAISceneAttendance::onNextClicked()
{
    const int a = AttendanceScreenLooks::numberIn(m_pEditPage_2);
    if (m_personPageCount == 0 || a == m_personPageCount)
        return;
    if (a > m_personPageCount) {
        if (m_personPageCount < 2)
            return;
        m_pEditPage_2->setText(QString::number(m_personPageCount));
        showPersonPage(m_personPageCount);
    } else if (a >= 1) {
        m_pEditPage_2->setText(QString::number(a + 1));
        showPersonPage(a + 1);
    }
}

void ktAISceneAttendance::onPrveClicked()
{
    // The limit of one past the last page makes a number that is too large lead to the last page:
    // with 5 pages, 9 is cut to 6 and page 5 is shown. Page 1 and an unreadable field end at the
    // check below.
    const int a = qMin(AttendanceScreenLooks::numberIn(m_pEditPage_2), m_personPageCount + 1);
    if (a <= 1 || m_cards.isEmpty())
        return;
    m_pEditPage_2->setText(QString::number(a - 1));
    showPersonPage(a - 1);
}

void ktAISceneAttendance::onDataNextClicked()
{
    // Moves on only if at least one group lies beyond the current page. With 20 groups and 9 a
    // page, index 0 and 1 pass with 9 and 18, and index 2 stops with 27.
    if ((m_groupPageIndex + 1) * m_groupsPerPage < m_groupCountList.size())
        showGroupPage(m_groupPageIndex + 1);
}

void ktAISceneAttendance::onDataPrveClicked()
{
    if (m_groupPageIndex != 0)
        showGroupPage(m_groupPageIndex - 1);
}

void ktAISceneAttendance::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPanelWidth();
    update();
}

// Sets how many cards and groups fit a page by the width of the person panel, then shows both
// lists from their first page, as the old page numbers no longer fit the new sizes. The 620 px
// limit is also tested in eventFilter and has to be the same in both places. Empty lists are left
// alone.
void ktAISceneAttendance::applyPanelWidth()
{
    const bool narrow = m_pWidFaceShow->width() <= 620;
    m_cardsPerPage = narrow ? 6 : 12;
    m_groupsPerPage = narrow ? 4 : 9;
    if (!m_cards.isEmpty()) {
        // The page count depends on m_cardsPerPage, so it is worked out again once that has its
        // new value and before a page is shown.
        recountPersonPages();
        showPersonPage(1);
    }
    if (!m_groupCountList.isEmpty())
        showGroupPage(0);
}

// Draws the background pictures of the three areas on the page itself. The areas are child widgets
// and are painted after their parent, so their contents land on top. A picture that cannot be
// loaded is skipped, and the plain page colour stays there.
void ktAISceneAttendance::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const struct {
        const char *picture;
        QWidget *area;
    } backgrounds[] = {{"faceID/attendance_table", widget_2},
                       {"faceID/attendance_preview", widget},
                       {"faceID/attendance_picShow", widget_3}};
    for (const auto &background : backgrounds) {
        QSvgRenderer renderer(skinSvgPath(QString::fromLatin1(background.picture)));
        if (renderer.isValid())
            renderer.render(&painter, QRectF(background.area->geometry()));
    }
    // Ended by hand because only one painter may be active on a widget at a time, and the base
    // class is called next.
    painter.end();
    QWidget::paintEvent(event);
}

// ---------------------------------------------------------------- buttons

void ktAISceneAttendance::onSearchClicked()
{
    // Both search and setup need a device that is connected. Text 1846 is shown when none is
    // chosen and text 1310 when it is not connected; the signal is emitted only past both checks,
    // so its receiver gets a device that is not null.
    DeviceIteminfo *device = m_currentDevice.data();
    if (device == nullptr)
        showNotice(1846, NoticeKind::Failure);
    else if (!isConnected(device))
        showNotice(1310, NoticeKind::Failure);
    else
        emit toSearchWidget(device);
}

void ktAISceneAttendance::onSetupClicked()
{
    DeviceIteminfo *device = m_currentDevice.data();
    if (device == nullptr)
        showNotice(1846, NoticeKind::Failure);
    else if (!isConnected(device))
        showNotice(1310, NoticeKind::Failure);
    else
        emit toSetupWidget(device);
}

// ---------------------------------------------------------------- pickers

QList<QPair<qint64, QString>> ktAISceneAttendance::offeredGroups() const
{
    QList<QPair<qint64, QString>> offered;
    if (!m_currentDevice)
        return offered;
    for (auto it = m_currentDevice->faceGroups.cbegin(); it != m_currentDevice->faceGroups.cend(); ++it) {
        // A group is left out when its id is 4 or its name is Stranger; either one is enough. The
        // others keep the order of the device's map.
        const QString name = it.value().value(QLatin1String("Name")).toString();
        if (it.key() == 4 || name == QLatin1String("Stranger"))
            continue;
        offered.append({it.key(), name});
    }
    return offered;
}

QList<QPair<ktChannelData *, QString>> ktAISceneAttendance::offeredChannels() const
{
    QList<QPair<ktChannelData *, QString>> offered;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (!m_currentDevice || tree == nullptr)
        return offered;
    // Channel numbers start at 0 but are shown from 1, so channelNo() 3 appears as text 1573
    // followed by 4. The picker hands back only these texts, so opening and applying must both
    // build them here to find the channels again.
    for (ktChannelData *channel : tree->channelsOfDevice(m_currentDevice->ID))
        offered.append({channel, LanguageTable::text(1573) + QString::number(channel->channelNo() + 1)});
    return offered;
}

void ktAISceneAttendance::openGroupPicker()
{
    if (!m_currentDevice)
        return;
    QStringList names;
    QStringList ticked;
    // The picker knows names only. The ids stay behind here and are looked up again by name in
    // applyGroupPicker.
    for (const auto &group : offeredGroups()) {
        names << group.second;
        if (m_selectedGroupIds.contains(int(group.first)))
            ticked << group.second;
    }
    QStringList checked;
    // False can also mean that this screen was destroyed while the dialog was open, so no member
    // may be used after the call unless it answered true.
    if (AttendanceScreenLooks::runPicker(this, m_pBtnSelectGro, names, ticked, 1783,
                                         AttendanceScreenLooks::sheets().groupFrame, false, &checked))
        applyGroupPicker(checked);
}

// The device is tested again because it may have gone while the dialog was open. The groups are
// read afresh too, so a name no longer offered is dropped, and the ids end up in the offered
// order, not in that of the names. With nothing ticked the selection becomes empty, and saveScene
// is still called.
void ktAISceneAttendance::applyGroupPicker(const QStringList &checkedNames)
{
    if (!m_currentDevice)
        return;
    m_selectedGroupIds.clear();
    for (const auto &group : offeredGroups()) {
        if (checkedNames.contains(group.second))
            m_selectedGroupIds.append(int(group.first));
    }
    saveScene();
    setCurCommuteTime(m_currentDevice->ID);
}

void ktAISceneAttendance::openChannelPicker()
{
    if (!m_currentDevice)
        return;
    // Taken once before the loop and compared by pointer, so a channel is ticked when the very
    // same object is in the selection.
    const QList<ktChannelData *> selected = selectedChannels();
    QStringList names;
    QStringList ticked;
    for (const auto &channel : offeredChannels()) {
        names << channel.second;
        if (selected.contains(channel.first))
            ticked << channel.second;
    }
    QStringList checked;
    if (AttendanceScreenLooks::runPicker(this, m_pBtnSelectChn, names, ticked, 1782,
                                         AttendanceScreenLooks::sheets().channelFrame, true, &checked))
        applyChannelPicker(checked);
}

// Works like applyGroupPicker but keeps the channel objects instead of ids. An empty choice is
// passed on in the same way.
void ktAISceneAttendance::applyChannelPicker(const QStringList &checkedNames)
{
    if (!m_currentDevice)
        return;
    m_selectedChannels.clear();
    for (const auto &channel : offeredChannels()) {
        if (checkedNames.contains(channel.second))
            m_selectedChannels.append(channel.first);
    }
    // The selection is complete before saveScene runs. The video then gets its channels through
    // selectedChannels(), the same call openChannelPicker takes its ticks from, so the picker and
    // the video go by one list.
    saveScene();
    m_pWidPreview->setChannels(selectedChannels());
}
