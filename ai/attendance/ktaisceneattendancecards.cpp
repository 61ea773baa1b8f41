/*
 * Draws the attendance tile: a flow of group counter cards and person cards, filled from lists of
 * plain data records. The tile deletes and rebuilds a whole set of cards when new data for that
 * set arrives, while the duty rule times are kept in the tile so that they outlive the cards. A
 * person card turns its record into label text, and the late or early colouring is worked out
 * later by parsing that text back, so filling a card has to come before marking it. Colours depend
 * on the active brand, and the backgrounds are skin pictures stretched to the widget.
 */
#include "ai/attendance/ktaisceneattendancecards.h"

#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/layouts/ktflowlayout.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

namespace AttendanceCards {

enum class Brand { Orange, Green, Dark };

// Orange is asked first, so it wins if both style checks are true, and Dark is the result when
// neither is.
Brand brand()
{
    if (Brands::orangeStyle())
        return Brand::Orange;
    if (Brands::greenStyle())
        return Brand::Green;
    return Brand::Dark;
}

// Dark has no return of its own in the switch: it breaks out to the white sheet at the end, which
// also keeps a return value on every path.
QString textSheet()
{
    switch (brand()) {
    case Brand::Orange:
        return QStringLiteral("color:#000000;");
    case Brand::Green:
        return QStringLiteral("color:#00b450;");
    case Brand::Dark:
        break;
    }
    return QStringLiteral("color:#ffffff;");
}

QString onTimeSheet()
{
    switch (brand()) {
    case Brand::Orange:
        return QStringLiteral("color:#000000");
    case Brand::Green:
        return QStringLiteral("color:#00b450");
    case Brand::Dark:
        break;
    }
    return QStringLiteral("color:#ffffff;");
}

// Used for both violations, arriving after the rule time and leaving before it.
const char lateSheet[] = "color:#e43333;";

QColor emptyPictureFill()
{
    return brand() == Brand::Orange ? QColor(0, 0, 0) : QColor(18, 27, 35);
}

// The card backgrounds are frames drawn to the widget's size, so they are
// rebuilt whenever it changes.
void fillBackground(QWidget *widget, const QString &svgName)
{
    widget->setAutoFillBackground(true);
    const QPixmap source(skinSvgPath(svgName));
    if (source.isNull())
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window,
                     QBrush(source.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    widget->setPalette(palette);
}

// These prefixes are written in front of the values and later stripped off again to get the values
// back, so both sides must use the same constants. The spacing counts: a blank left over after
// stripping would become part of the text handed to the time parser.
const char onDutyPrefix[] = "On Duty: ";
const char offDutyPrefix[] = "Off Duty:";
const char groupPrefix[] = "Group:  ";

} // namespace AttendanceCards

// --- face picture

ktAISceneAttendancepic::ktAISceneAttendancepic(QWidget *parent)
    : QWidget(parent)
{
    // The size is fixed first because the background is scaled to the widget's current size, here
    // 117 by 130.
    setFixedSize(117, 130);
    AttendanceCards::fillBackground(this, QStringLiteral("faceID/attendance_facePic"));
}

// Only stores the bytes and schedules a repaint; decoding happens when the widget is painted.
void ktAISceneAttendancepic::setImageData(QByteArray bytes)
{
    m_bytes = bytes;
    update();
}

// Decodes the stored bytes on each repaint and stretches the image into the frame with a 10 pixel
// margin, so 117 by 130 leaves 97 by 110 for the face. Bytes that do not decode leave just the
// frame background visible, while an empty array covers the whole widget, frame included, with the
// brand's fill colour.
void ktAISceneAttendancepic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage image = OutsidePicture::decode(m_bytes, OutsidePicture::DevicePicture, size());
    if (!image.isNull())
        painter.drawImage(QRect(10, 10, width() - 20, height() - 20), image);
    if (m_bytes.isEmpty()) {
        painter.setBrush(AttendanceCards::emptyPictureFill());
        painter.drawRect(rect());
    }
}

void ktAISceneAttendancepic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AttendanceCards::fillBackground(this, QStringLiteral("faceID/attendance_facePic"));
}

// --- group counter card

ktAIsceneAttendancedata::ktAIsceneAttendancedata(QWidget *parent, QString groupName)
    : QWidget(parent)
    , m_groupName(groupName)
{
    setObjectName(QStringLiteral("ktAIsceneAttendancedata"));
    m_swatch = new QLabel(this);
    m_sumIcon = new QLabel(this);
    m_total = new QLabel(this);
    m_presentIcon = new QLabel(this);
    m_present = new QLabel(this);
    m_absentIcon = new QLabel(this);
    m_absent = new QLabel(this);
    m_swatch->setObjectName(QStringLiteral("m_pLabSwatch"));
    m_total->setObjectName(QStringLiteral("m_pLabTotal"));
    m_present->setObjectName(QStringLiteral("m_pLabPresent"));
    m_absent->setObjectName(QStringLiteral("m_pLabAbsent"));

    const QString sheet = AttendanceCards::textSheet();
    for (QLabel *label : {m_swatch, m_total, m_present, m_absent})
        label->setStyleSheet(sheet);

    const struct {
        QLabel *label;
        const char *icon;
        int tip;
    } icons[] = {{m_sumIcon, "faceID/attendance_sum", 1683},
                 {m_presentIcon, "faceID/attendance_attend", 1761},
                 {m_absentIcon, "faceID/attendance_sbsence", 1339}};
    for (const auto &icon : icons) {
        icon.label->setPixmap(QPixmap(skinImagePath(QString::fromLatin1(icon.icon))));
        icon.label->setMaximumWidth(40);
        icon.label->setToolTip(LanguageTable::text(icon.tip));
    }
    for (QLabel *count : {m_total, m_present, m_absent}) {
        count->setFixedWidth(33);
        count->setText(QStringLiteral(" 0 "));
    }

    // Routes the swatch's events through eventFilter(), which shows the group name when the mouse
    // enters it.
    m_swatch->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    if (!m_groupName.isEmpty()) {
        // The colour alone does not say which group a row counts: its name
        // stands beside it, cut to the card with the whole name as tooltip.
        constexpr int nameWidth = 64;
        m_swatch->setFixedWidth(14);
        row->addWidget(m_swatch);
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("m_pLabGroupName"));
        m_name->setStyleSheet(sheet);
        m_name->setFixedWidth(nameWidth);
        // The text is shortened using the label's own font metrics and the same width the label is
        // fixed to, so the ellipsis falls inside the label.
        m_name->setText(m_name->fontMetrics().elidedText(m_groupName, Qt::ElideRight, nameWidth));
        m_name->setToolTip(m_groupName);
        row->addWidget(m_name);
    } else {
        m_swatch->hide();
    }
    for (QLabel *label : {m_sumIcon, m_total, m_presentIcon, m_present, m_absentIcon, m_absent})
        row->addWidget(label);
    setFixedWidth(m_groupName.isEmpty() ? 219 : 303);
}

// Maps a colour index to one of 16 fixed colours. Anything outside 0 to 15 takes the last entry,
// so 20 and -2 both give rgb(153, 102, 153).
QString ktAIsceneAttendancedata::swatchColour(int index)
{
    static const char *const palette[] = {
        "rgb(0, 51, 102)",    "rgb(228, 51, 51)",   "rgb(133, 123, 255)", "rgb(204, 153, 0)",
        "rgb(153, 51, 153)",  "rgb(102, 104, 0)",   "rgb(51, 102, 204)",  "rgb(102, 153, 0)",
        "rgb(255, 153, 102)", "rgb(0, 204, 102)",   "rgb(51, 0, 51)",     "rgb(0, 153, 153)",
        "rgb(153, 255, 21)",  "rgb(201, 103, 41)",  "rgb(102, 102, 153)", "rgb(153, 102, 153)",
    };
    // The bound must follow the length of the palette, as 15 is its last valid index.
    if (index < 0 || index > 15)
        index = 15;
    return QString::fromLatin1(palette[index]);
}

void ktAIsceneAttendancedata::setData(int total, int present, int absent, int colourIndex)
{
    m_total->setText(QString::number(total));
    m_present->setText(QString::number(present));
    m_absent->setText(QString::number(absent));
    // An index of -1 means no colour is assigned: the counts are updated and the swatch keeps its
    // present style. Other negative values go on to swatchColour() and get its last colour.
    if (colourIndex == -1)
        return;
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(swatchColour(colourIndex)));
}

// Shows the full group name at the cursor. Returning true stops the Enter event from reaching the
// swatch; other events take the normal path.
bool ktAIsceneAttendancedata::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_swatch && event->type() == QEvent::Enter) {
        QToolTip::showText(QCursor::pos(), m_groupName);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- person card

ktAISceneAttendanceWid::ktAISceneAttendanceWid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktAISceneAttendanceWid"));
    auto *horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pWidPic = new ktAISceneAttendancepic(widget);
    m_pWidPic->setObjectName(QStringLiteral("m_pWidPic"));
    gridLayout->addWidget(m_pWidPic, 0, 0);
    horizontalLayout->addWidget(widget);

    auto *verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumHeight(30);
    m_pLabName->setAlignment(Qt::AlignCenter);
    m_pLabName->setWordWrap(true);
    verticalLayout->addWidget(m_pLabName);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pLabGroup = new QLabel(this);
    m_pLabGroup->setObjectName(QStringLiteral("m_pLabGroup"));
    m_pLabOnDuty = new QLabel(this);
    m_pLabOnDuty->setObjectName(QStringLiteral("m_pLabOnDuty"));
    m_pLabOffDuty = new QLabel(this);
    m_pLabOffDuty->setObjectName(QStringLiteral("m_pLabOffDuty"));
    for (QLabel *label : {m_pLabGroup, m_pLabOnDuty, m_pLabOffDuty}) {
        label->setMinimumHeight(25);
        verticalLayout->addWidget(label);
    }
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout_2->addLayout(horizontalLayout);

    // At this point the card does not have its final size yet; resizeEvent() builds the background
    // again once 280 by 174 applies.
    AttendanceCards::fillBackground(this, QStringLiteral("faceID/attendance_faceImage"));
    m_pLabName->installEventFilter(this);
    m_pLabGroup->installEventFilter(this);

    switch (AttendanceCards::brand()) {
    case AttendanceCards::Brand::Orange:
        m_pLabName->setStyleSheet(QStringLiteral("font-size: 14px;color:#fa4616;"));
        break;
    case AttendanceCards::Brand::Green:
        m_pLabName->setStyleSheet(QStringLiteral("font-size: 20px;color:#00b450;"));
        break;
    case AttendanceCards::Brand::Dark:
        m_pLabName->setStyleSheet(QStringLiteral("font-size: 20px;color:#0f4cb2;"));
        break;
    }
    const QString sheet = AttendanceCards::textSheet();
    for (QLabel *label : {m_pLabGroup, m_pLabOnDuty, m_pLabOffDuty})
        label->setStyleSheet(sheet);
    setFixedSize(280, 174);
}

// Copies what the card shows into its labels and keeps no pointer to the record. A null record
// leaves the card as it is. The duty colours are not touched here, so markDutyTimes() has to run
// after this.
void ktAISceneAttendanceWid::setPerson(const PersonCardInfo *person)
{
    if (person == nullptr)
        return;
    m_faceId = person->faceId;
    m_pLabName->setText(person->name);
    m_pLabGroup->setText(QLatin1String(AttendanceCards::groupPrefix) + person->group);
    const QString format = QStringLiteral("hh:mm:ss");
    m_pLabOnDuty->setText(QLatin1String(AttendanceCards::onDutyPrefix) + person->onDuty.toString(format));
    // Equal times mean there is no separate off-duty time, so a person with 08:55:10 in both
    // fields gets dashes. Two invalid times also compare equal and end up here.
    if (person->offDuty == person->onDuty)
        m_pLabOffDuty->setText(QStringLiteral("Off Duty: - -"));
    else
        m_pLabOffDuty->setText(QLatin1String(AttendanceCards::offDutyPrefix) + person->offDuty.toString(format));
    m_pWidPic->setImageData(person->picture);
}

// Reads the times back from the label texts and colours them against the rule. An unreadable time
// or an invalid rule time counts as on time, which is how the dashes and unset rules stay
// unmarked. Either outcome sets a style sheet, so calling it again with new rules also clears an
// old mark.
void ktAISceneAttendanceWid::markDutyTimes(QTime ruleOnDuty, QTime ruleOffDuty)
{
    const QString format = QStringLiteral("hh:mm:ss");
    // The labels carry whole seconds only, so milliseconds are dropped from the rule as well and
    // both sides compare alike.
    const auto secondsOf = [](const QTime &t) { return t.msecsSinceStartOfDay() / 1000; };

    QString onText = m_pLabOnDuty->text();
    onText.remove(QLatin1String(AttendanceCards::onDutyPrefix));
    const QTime onDuty = QTime::fromString(onText, format);
    // Strictly greater, so arriving exactly on time is not late: with a rule of 09:00:00 (32400
    // seconds), 09:00:00 passes and 09:00:01 (32401) is late.
    const bool late = onDuty.isValid() && ruleOnDuty.isValid() && secondsOf(onDuty) > secondsOf(ruleOnDuty);
    m_pLabOnDuty->setStyleSheet(late ? QString::fromLatin1(AttendanceCards::lateSheet) : AttendanceCards::onTimeSheet());

    QString offText = m_pLabOffDuty->text();
    offText.remove(QLatin1String(AttendanceCards::offDutyPrefix));
    // For a card showing dashes the remaining text is " - -", which does not parse, so the time is
    // invalid and never counts as early.
    const QTime offDuty = QTime::fromString(offText, format);
    const bool early = offDuty.isValid() && ruleOffDuty.isValid() && secondsOf(offDuty) < secondsOf(ruleOffDuty);
    m_pLabOffDuty->setStyleSheet(early ? QString::fromLatin1(AttendanceCards::lateSheet)
                                       : AttendanceCards::onTimeSheet());
}

// Shows the name or the group as a tooltip at the cursor. The group's prefix is stripped first, so
// the tooltip holds the bare group name.
bool ktAISceneAttendanceWid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (watched == m_pLabName) {
            QToolTip::showText(QCursor::pos(), m_pLabName->text());
            return true;
        }
        if (watched == m_pLabGroup) {
            QString text = m_pLabGroup->text();
            text.remove(QLatin1String(AttendanceCards::groupPrefix));
            QToolTip::showText(QCursor::pos(), text);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ktAISceneAttendanceWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AttendanceCards::fillBackground(this, QStringLiteral("faceID/attendance_faceImage"));
}

// --- tile

ktAISceneWidgetShow::ktAISceneWidgetShow(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new KTFlowlayout(nullptr, -1, -1, -1);
    setLayout(m_layout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Takes each card out of the layout before deleting it, so that the layout holds no item for a
// destroyed widget. The list is cleared last because its pointers are dangling by then.
void ktAISceneWidgetShow::removeGroupCards()
{
    for (ktAIsceneAttendancedata *card : qAsConst(m_groupCards)) {
        m_layout->removeWidget(card);
        delete card;
    }
    m_groupCards.clear();
}

void ktAISceneWidgetShow::removePersonCards()
{
    for (ktAISceneAttendanceWid *card : qAsConst(m_personCards)) {
        m_layout->removeWidget(card);
        delete card;
    }
    m_personCards.clear();
}

// Replaces all group cards and leaves the person cards alone. The records are only read during the
// call and stay the caller's property. A null entry still yields a card, a narrow one without a
// name whose counts remain at 0.
void ktAISceneWidgetShow::setGroupData(const QList<GroupCountInfo *> &groups)
{
    removeGroupCards();
    for (const GroupCountInfo *group : groups) {
        auto *card = new ktAIsceneAttendancedata(this, group != nullptr ? group->name : QString());
        if (group != nullptr)
            card->setData(group->total, group->present, group->absent, group->colourIndex);
        m_groupCards.append(card);
        m_layout->addWidget(card);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        card->show();
    }
}

// Replaces all person cards; like the group records, the persons are read but not kept or deleted.
// A null entry produces a card with empty labels.
void ktAISceneWidgetShow::setPersonData(const QList<PersonCardInfo *> &persons)
{
    removePersonCards();
    for (const PersonCardInfo *person : persons) {
        auto *card = new ktAISceneAttendanceWid(this);
        card->setPerson(person);
        // Must follow setPerson(), since the marking parses the label texts. It applies the rule
        // times stored in the tile, so cards created after setDutyTimes() are coloured too.
        card->markDutyTimes(m_ruleOnDuty, m_ruleOffDuty);
        m_personCards.append(card);
        m_layout->addWidget(card);
        card->show();
    }
}

void ktAISceneWidgetShow::clearAll()
{
    removeGroupCards();
    removePersonCards();
}

// Stores the rule times for cards built later and re-marks the existing ones at once, so it may be
// called before or after setPersonData(). An invalid time switches off the marking on its side.
void ktAISceneWidgetShow::setDutyTimes(QTime onDuty, QTime offDuty)
{
    m_ruleOnDuty = onDuty;
    m_ruleOffDuty = offDuty;
    for (ktAISceneAttendanceWid *card : qAsConst(m_personCards))
        card->markDutyTimes(onDuty, offDuty);
}
