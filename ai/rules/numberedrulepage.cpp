/*
 * Runs a set-up page whose channels carry numbered rules drawn over a picture: it lays out the
 * form, turns device replies into per-channel maps and builds the body that goes back.
 * parseRangeReply fills rangeMap, which decides the rows fillForm opens, and parseGetReply fills
 * getMap, which holds the values shown in them. Edits reach getMap through storeForm,
 * ruleNumberChosen, ruleTypeChosen and the delete methods. buildSetBody reads that map and not the
 * controls, so storeForm has to run before it. build must come before any method that touches the
 * form. Painting also records state: paintBadge marks a rule complete, and deleteSelected relies
 * on that mark.
 */
#include "ai/rules/numberedrulepage.h"

#include "ai/occupancy/ktsceneccountwidget.h"
#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace {

const QColor numberedRed(255, 0, 0);
const QColor numberedYellow(255, 255, 0);
const QColor numberedArrow(80, 241, 241);

// Not a device item: both parsers add this key themselves, next to the rule records, to remember
// which rule number the form shows. buildSetBody uses it to pick the shown rule and does not send
// it under this name.
const QString numberedShownKey = QStringLiteral("current RNumber");

// The page becomes the Qt parent and so deletes the widget; the same holds for the three helpers
// below. The object name equals the form member's name, so that style sheets and findChild can
// reach it.
QLabel *numberedLabel(QWidget *page, const char *name)
{
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *numberedCombo(QWidget *page, const char *name)
{
    auto *combo = new QComboBox(page);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(290);
    return combo;
}

KTAlarmConfigBtn *numberedSwitch(QWidget *page, const char *name)
{
    auto *button = new KTAlarmConfigBtn(page);
    button->setObjectName(QLatin1String(name));
    button->setFrameShape(QFrame::StyledPanel);
    button->setFrameShadow(QFrame::Raised);
    return button;
}

QPushButton *numberedButton(QWidget *page, const char *name)
{
    auto *button = new QPushButton(page);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A combo in its own row layout, followed by the spacer that fillForm opens
// and hideAllOptions collapses.
QSpacerItem *numberedComboRow(QGridLayout *grid, int row, QLabel *label, QComboBox *combo, const char *layoutName)
{
    grid->addWidget(label, row, 0);
    auto *line = new QHBoxLayout;
    line->setObjectName(QLatin1String(layoutName));
    line->addWidget(combo);
    // The layout owns the spacer once it is added. The pointer returned is for resizing it later
    // and must not be deleted by the caller.
    auto *spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    line->addSpacerItem(spacer);
    grid->addLayout(line, row, 1);
    return spacer;
}

// With a zero size hint and an Expanding policy the spacer takes no minimum room but may grow into
// what is left. The new size counts only once the layout is invalidated, which fillForm does after
// all its rows are open.
void numberedOpenRow(QSpacerItem *spacer)
{
    spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Zero and Fixed: the spacer of a hidden row can neither ask for room nor grow.
void numberedCloseRow(QSpacerItem *spacer)
{
    spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// "1" to "4" as the number, anything else as 0.
int numberedRuleNumber(const QString &text)
{
    if (text.size() != 1)
        return 0;
    // digitValue gives -1 for a character that is no digit, so "x" fails the lower bound, while
    // "0" and "7" fail the range. An empty text or "12" has already left by the size check.
    const int n = text.at(0).digitValue();
    return n >= 1 && n <= NumberedRules::RuleCount ? n : 0;
}

// Tests the prefix alone, so an entry such as "rule_number7" is stored and sent back too, although
// the form offers no number above RuleCount.
bool numberedIsRuleKey(const QString &key)
{
    return key.startsWith(QLatin1String("rule_number"));
}

} // namespace

namespace NumberedRules {

QString ruleKey(int n)
{
    return QStringLiteral("rule_number%1").arg(n);
}

// Any token but "Indoor", an empty one included, gives the text that sceneToken turns into
// "Outdoor". A channel without a stored scene therefore shows as outdoor.
QString sceneText(const QString &token)
{
    return LanguageTable::text(token == QLatin1String("Indoor") ? 1635 : 1634);
}

// Works by comparing displayed texts, so the language table must still give the same text as when
// the combo was filled. A text that matches nothing, an empty one included, becomes "Outdoor".
QString sceneToken(const QString &text)
{
    return text == LanguageTable::text(1635) ? QStringLiteral("Indoor") : QStringLiteral("Outdoor");
}

QString detectionText(const QString &token)
{
    if (token == QLatin1String("Off"))
        return LanguageTable::text(42);
    if (token == QLatin1String("Pedestrian"))
        return LanguageTable::text(1626);
    if (token == QLatin1String("Vehicle"))
        return LanguageTable::text(1627);
    // An unknown or empty token ends here too and shows as the combined type, the counterpart of
    // the last return in detectionToken.
    return LanguageTable::text(1628);
}

// The reverse of detectionText, again by displayed text. The three single choices are tested by
// name and everything else counts as "Pedestrian & Vehicle", so a choice added to the combo needs
// its own test here.
QString detectionToken(const QString &text)
{
    if (text == LanguageTable::text(42))
        return QStringLiteral("Off");
    if (text == LanguageTable::text(1626))
        return QStringLiteral("Pedestrian");
    if (text == LanguageTable::text(1627))
        return QStringLiteral("Vehicle");
    return QStringLiteral("Pedestrian & Vehicle");
}

// Works out where the letters and arrows of an edge go without painting them; paintEdgeMarks draws
// the result. "A->B" gives one tip at side B, "B->A" one at side A, "A<-->B" both, and any other
// rule type leaves the tip list empty, so that just the letters appear.
EdgeMarks edgeMarks(QPoint p1, QPoint p2, const QString &ruleType, bool exchangeSides)
{
    EdgeMarks marks;
    marks.middle = RuleLine::midpoint(p1, p2);
    RuleLine::sidePoints(p1, p2, marks.sideA, marks.sideB);
    // A crossing line keeps side A below it however it was drawn; only a
    // vertical one has no below.
    if (exchangeSides && p1.x() < p2.x())
        std::swap(marks.sideA, marks.sideB);
    // The tips are taken after the possible swap above, so an arrow points at the side that
    // carries the letter, whichever way the line was drawn.
    if (ruleType == QLatin1String("A->B") || ruleType == QLatin1String("A<-->B"))
        marks.arrowTips << marks.sideB;
    if (ruleType == QLatin1String("B->A") || ruleType == QLatin1String("A<-->B"))
        marks.arrowTips << marks.sideA;
    return marks;
}

// Gives the far ends of the two head strokes, which paintEdgeMarks joins to the tip. 315 degrees
// is 45 the other way round, so the strokes lie on either side of the shaft.
std::array<QPoint, 2> arrowHead(QPoint middle, QPoint tip)
{
    const QPoint base = RuleLine::arrowHeadBase(middle, tip);
    std::array<QPoint, 2> strokes;
    ktSceneCCountWidget::rotatePoint(base, tip, 45, strokes[0]);
    ktSceneCCountWidget::rotatePoint(base, tip, 315, strokes[1]);
    return strokes;
}

// All three places derive from the same first point and picture size, so box, circle and number
// move together when the rule is moved.
BadgePlace badgeAt(QPoint first, const QSize &picture)
{
    BadgePlace place;
    place.selectBox = RuleCanvas::selectBoxAt(first, picture);
    place.badge = RuleLine::badgeSquare(first, picture);
    place.numberOrigin = RuleLine::badgeTextOrigin(first, picture);
    return place;
}

} // namespace NumberedRules

// Creates no widgets: the form struct exists from here on, but its members are filled by build.
// forDevice may be left empty, in which case buildSetBody sends the rules as stored.
NumberedRulePage::NumberedRulePage(QWidget *page, const char *geometryKey, const QString &pageToken,
                                   RuleForDevice forDevice)
    : picture(AiSetupPage::placeholderPicture())
    , m_page(page)
    , m_geometryKey(geometryKey)
    , m_pageToken(pageToken)
    , m_forDevice(std::move(forDevice))
    , m_form(std::make_unique<NumberedRuleForm>())
{
}

// Defined here, where NumberedRuleForm is a complete type, as deleting it through the unique_ptr
// needs.
NumberedRulePage::~NumberedRulePage() = default;

// The order matters: setTexts and placeDeleteButtons write to widgets and layouts that buildForm
// creates, and the button margins are computed from the picture set just before.
void NumberedRulePage::build(const QString &objectName, QSize size)
{
    // A name the page already has is kept, so style rules or lookups by that name go on working.
    if (m_page->objectName().isEmpty())
        m_page->setObjectName(objectName);
    buildForm(size);
    AiSetupPage::applyPalette(m_page);
    setTexts();
    picture = AiSetupPage::placeholderPicture();
    placeDeleteButtons();
}

void NumberedRulePage::buildForm(QSize size)
{
    NumberedRuleForm &f = *m_form;
    QWidget *page = m_page;
    page->resize(size);

    // Constructed with the page, this layout becomes the page's own. The inner layouts are made
    // without a parent and get their owner when addLayout hangs them into it.
    f.horizontalLayout_2 = new QHBoxLayout(page);
    f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.horizontalLayout_2->setSpacing(30);
    f.horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->setContentsMargins(20, 15, 0, 20);

    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setHorizontalSpacing(25);
    f.gridLayout->setVerticalSpacing(20);
    f.gridLayout->setContentsMargins(0, 0, 0, 0);

    f.m_LabChannel = numberedLabel(page, "m_LabChannel");
    f.m_ComboxChannel = numberedCombo(page, "m_ComboxChannel");
    f.m_ComboxChannel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    f.channelSpacer = numberedComboRow(f.gridLayout, 0, f.m_LabChannel, f.m_ComboxChannel, "horizontalLayout_7");

    f.m_LabEnable = numberedLabel(page, "m_LabEnable");
    f.m_BtnEnable = numberedSwitch(page, "m_BtnEnable");
    f.gridLayout->addWidget(f.m_LabEnable, 1, 0);
    f.gridLayout->addWidget(f.m_BtnEnable, 1, 1);

    f.m_LabSensitivity = numberedLabel(page, "m_LabSensitivity");
    f.m_ComboxSensitivity = numberedCombo(page, "m_ComboxSensitivity");
    f.sensitivitySpacer =
        numberedComboRow(f.gridLayout, 2, f.m_LabSensitivity, f.m_ComboxSensitivity, "horizontalLayout_8");

    f.m_LabScene = numberedLabel(page, "m_LabScene");
    f.m_ComboxScene = numberedCombo(page, "m_ComboxScene");
    f.sceneSpacer = numberedComboRow(f.gridLayout, 3, f.m_LabScene, f.m_ComboxScene, "horizontalLayout_9");

    f.m_LabDMarking = numberedLabel(page, "m_LabDMarking");
    f.m_BtnDMaking = numberedSwitch(page, "m_BtnDMaking");
    f.gridLayout->addWidget(f.m_LabDMarking, 4, 0);
    f.gridLayout->addWidget(f.m_BtnDMaking, 4, 1);

    f.m_LabDType = numberedLabel(page, "m_LabDType");
    f.m_ComboxDType = numberedCombo(page, "m_ComboxDType");
    f.dTypeSpacer = numberedComboRow(f.gridLayout, 5, f.m_LabDType, f.m_ComboxDType, "horizontalLayout_10");

    f.m_LabRNumber = numberedLabel(page, "m_LabRNumber");
    f.m_ComboxRNumber = numberedCombo(page, "m_ComboxRNumber");
    f.rNumberSpacer = numberedComboRow(f.gridLayout, 6, f.m_LabRNumber, f.m_ComboxRNumber, "horizontalLayout_11");

    f.m_LabRSwitch = numberedLabel(page, "m_LabRSwitch");
    f.m_BtnRSwitch = numberedSwitch(page, "m_BtnRSwitch");
    f.gridLayout->addWidget(f.m_LabRSwitch, 7, 0);
    f.gridLayout->addWidget(f.m_BtnRSwitch, 7, 1);

    f.m_LabRType = numberedLabel(page, "m_LabRType");
    f.m_ComboxRType = numberedCombo(page, "m_ComboxRType");
    f.rTypeSpacer = numberedComboRow(f.gridLayout, 8, f.m_LabRType, f.m_ComboxRType, "horizontalLayout_12");
    f.verticalLayout->addLayout(f.gridLayout);

    f.horizontalLayout_4 = new QHBoxLayout;
    f.horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    f.horizontalLayout_4->setContentsMargins(0, 10, 0, 10);
    f.m_LabResHint = numberedLabel(page, "m_LabResHint");
    f.m_LabResHint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    f.horizontalLayout_4->addWidget(f.m_LabResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_4->addSpacerItem(f.hintSpacer);
    f.verticalLayout->addLayout(f.horizontalLayout_4);

    f.horizontalLayout_5 = new QHBoxLayout;
    f.horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    f.horizontalLayout_5->setSpacing(10);
    f.horizontalLayout_5->setContentsMargins(0, 10, 0, 0);
    f.m_BtnSave = numberedButton(page, "m_BtnSave");
    f.m_BtnRefresh = numberedButton(page, "m_BtnRefresh");
    // Both buttons have a fixed policy, so the Expanding spacer added after them takes the rest of
    // the row and keeps them at its left end.
    for (QPushButton *button : {f.m_BtnSave, f.m_BtnRefresh}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(60, 25);
        f.horizontalLayout_5->addWidget(button);
    }
    f.horizontalLayout_5->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.horizontalLayout_5);
    f.verticalLayout->addSpacerItem(new QSpacerItem(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Index 3 is the spacer added last, after the grid, the hint row and the button row. It takes
    // the spare height and holds the rows at the top; a row inserted before it would shift the
    // index.
    f.verticalLayout->setStretch(3, 1);
    f.horizontalLayout_2->addLayout(f.verticalLayout);

    // The picture is painted above this column's delete buttons.
    f.vLayout_deleteButton = new QVBoxLayout;
    f.vLayout_deleteButton->setObjectName(QStringLiteral("vLayout_deleteButton"));
    // Just a starting value: build calls placeDeleteButtons at its end, which replaces these
    // margins and those of the button row below with ones that fit the picture.
    f.vLayout_deleteButton->setContentsMargins(0, 276, 0, 0);
    f.hLayout_deleteButton = new QHBoxLayout;
    f.hLayout_deleteButton->setObjectName(QStringLiteral("hLayout_deleteButton"));
    f.hLayout_deleteButton->setSpacing(20);
    f.hLayout_deleteButton->setContentsMargins(30, 0, 30, 0);
    f.m_BtnDelete = numberedButton(page, "m_BtnDelete");
    f.m_BtnDeleteAll = numberedButton(page, "m_BtnDeleteAll");
    for (QPushButton *button : {f.m_BtnDelete, f.m_BtnDeleteAll}) {
        // The fixed width of 80 and the spacing of 20 above make the pair 180 wide, the figure
        // pictureOriginNow subtracts. Change them together, or the picture is no longer centred
        // over the buttons.
        button->setFixedSize(80, 30);
        f.hLayout_deleteButton->addWidget(button);
    }
    f.vLayout_deleteButton->addLayout(f.hLayout_deleteButton);
    f.vLayout_deleteButton->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.vLayout_deleteButton->setStretch(1, 1);
    f.horizontalLayout_2->addLayout(f.vLayout_deleteButton);

    f.horizontalLayout_2->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Index 2 is the trailing spacer, so a wider page adds empty room at the right instead of
    // stretching the form or the picture's column.
    f.horizontalLayout_2->setStretch(2, 1);
}

// Covers the labels and buttons. The translated choices in the scene and detection combos are
// added by fillItem, so they change with the next fillForm.
void NumberedRulePage::setTexts()
{
    NumberedRuleForm &f = *m_form;
    f.m_LabChannel->setText(LanguageTable::text(1572));
    f.m_LabEnable->setText(LanguageTable::text(75));
    f.m_LabSensitivity->setText(LanguageTable::text(1625));
    f.m_LabScene->setText(LanguageTable::text(1593));
    f.m_LabDMarking->setText(LanguageTable::text(1594));
    f.m_LabDType->setText(LanguageTable::text(1554));
    f.m_LabRNumber->setText(LanguageTable::text(1631));
    f.m_LabRSwitch->setText(LanguageTable::text(1632));
    f.m_LabRType->setText(LanguageTable::text(1610));
    f.m_BtnSave->setText(LanguageTable::text(224));
    f.m_BtnRefresh->setText(LanguageTable::text(1342));
    f.m_BtnDelete->setText(LanguageTable::text(54));
    f.m_BtnDeleteAll->setText(LanguageTable::text(1613));
}

// currentChannel stays, and the next fillForm hands it to chooseChannel again. Until new ranges
// arrive, fillForm shows the empty hint.
void NumberedRulePage::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

// Flattens the reply into one record per channel in which each rule stands beside the plain items
// under its own key. An empty reply leaves the old ranges in place, whereas a non-empty one
// without channels empties them, after which fillForm shows the empty hint.
void NumberedRulePage::parseRangeReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    rangeMap.clear();
    const QJsonObject channels = AiSetupPage::member(reply, {"data", "channel_info", "items"});
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const QJsonObject items = channel.value().toObject().value(QLatin1String("items")).toObject();
        QVariantMap record;
        for (auto item = items.begin(); item != items.end(); ++item) {
            const QString key = item.key();
            const QJsonObject description = item.value().toObject();
            if (key == QLatin1String("switch") || key == QLatin1String("iva_lines")) {
                // The record's keys matter as much as its values: fillForm opens a row for a key
                // found here, and storeForm saves the same keys.
                record.insert(key, QVariant(description));
            } else if (key == QLatin1String("sensitivity") || key == QLatin1String("scene")
                       || key == QLatin1String("detection_type")) {
                record.insert(key, QVariant(description.value(QLatin1String("items")).toArray()));
            } else if (key == QLatin1String("rule_info")) {
                const QJsonObject rules = description.value(QLatin1String("items")).toObject();
                // Only rule entries: a stray member must not stand in for one
                // of the channel's own items.
                for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
                    if (numberedIsRuleKey(rule.key()))
                        record.insert(rule.key(), QVariant(rule.value().toObject().value(QLatin1String("items")).toObject()));
                }
                // Puts the shown number among the keys that fillForm and storeForm walk through.
                // The "1" in this map serves as a placeholder; the number really shown comes from
                // getMap.
                record.insert(numberedShownKey, QStringLiteral("1"));
            }
        }
        rangeMap.insert(channel.key(), record);
    }
}

// Reads the values in two steps: the callback converts each known item to its type, then the loop
// lifts the rules out of "rule_info" so that both maps use the same rule keys. If readGetReply
// returns false, the second step is skipped.
void NumberedRulePage::parseGetReply(const QJsonObject &reply)
{
    const bool read = AiSetupPage::readGetReply(reply, getMap, [](const QString &item, const QJsonValue &value) -> QVariant {
        if (item == QLatin1String("switch") || item == QLatin1String("iva_lines"))
            return value.toBool(false);
        if (item == QLatin1String("sensitivity"))
            return value.toInt(0);
        if (item == QLatin1String("scene") || item == QLatin1String("detection_type"))
            return value.toString();
        if (item == QLatin1String("rule_info"))
            return QVariant(value.toObject());
        return QVariant();
    });
    if (!read)
        return;
    for (QVariantMap &record : getMap) {
        if (!record.contains(QStringLiteral("rule_info")))
            continue;
        // take removes the nested object as it reads it, so a rule lives in one place and an edit
        // cannot leave a stale copy behind. buildSetBody puts "rule_info" together again from the
        // single records.
        const QJsonObject rules = record.take(QStringLiteral("rule_info")).toJsonObject();
        for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
            if (numberedIsRuleKey(rule.key()))
                record.insert(rule.key(), QVariant(rule.value().toObject()));
        }
        // Every reply that brings rules sets the shown number back to 1, whichever rule the form
        // showed before.
        record.insert(numberedShownKey, QStringLiteral("1"));
    }
}

// Rebuilds the form from the two maps and returns false when there are no ranges. It clears the
// combos without saving them, so edits of the channel being left must have gone through storeForm
// first.
bool NumberedRulePage::fillForm(const QString &channel)
{
    NumberedRuleForm &f = *m_form;
    // Comes before the empty check because it also hides the hint; called after show, it would
    // take the message away again.
    hideAllOptions();
    if (rangeMap.isEmpty()) {
        f.hint().show(AiSetupPage::EmptyHintText, m_page);
        return false;
    }
    resetSelection();
    picture = AiSetupPage::placeholderPicture();
    placeDeleteButtons();
    // Must be set before the items are filled, since ruleNumberChosen, called from fillItem, looks
    // up its records under currentChannel.
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));

    f.m_LabChannel->show();
    f.m_ComboxChannel->clear();
    f.m_ComboxChannel->addItems(ChannelOrder::keysOf(rangeMap));
    f.m_ComboxChannel->setCurrentText(currentChannel);
    f.m_ComboxChannel->show();
    numberedOpenRow(f.channelSpacer);
    f.m_BtnSave->show();
    f.m_BtnDelete->show();
    f.m_BtnDeleteAll->show();

    const QVariantMap range = rangeMap.value(currentChannel);
    const QVariantMap values = getMap.value(currentChannel);
    // The range decides which rows appear and the value map just supplies their contents. An item
    // with a range but no value arrives as an invalid QVariant, which reads as false, 0 or an
    // empty text.
    for (auto item = range.begin(); item != range.end(); ++item)
        fillItem(item.key(), item.value(), values.value(item.key()));
    // Qt does not notice changeSize on a spacer that is already in a layout, so without this the
    // opened rows would keep their collapsed geometry.
    if (m_page->layout() != nullptr)
        m_page->layout()->invalidate();
    m_page->update();
    return true;
}

void NumberedRulePage::fillItem(const QString &item, const QVariant &range, const QVariant &value)
{
    NumberedRuleForm &f = *m_form;
    if (item == QLatin1String("switch")) {
        f.m_BtnEnable->setStatus(value.toBool());
        f.m_LabEnable->show();
        f.m_BtnEnable->show();
    } else if (item == QLatin1String("iva_lines")) {
        f.m_BtnDMaking->setStatus(value.toBool());
        f.m_LabDMarking->show();
        f.m_BtnDMaking->show();
    } else if (item == QLatin1String("sensitivity")) {
        for (const QJsonValue level : range.toJsonArray())
            f.m_ComboxSensitivity->addItem(QString::number(level.toInt()));
        // A combo that is not editable ignores a text it does not hold. With levels 40, 60 and 80
        // and a stored 50, the first level, 40, stays current, and the next storeForm saves 40.
        f.m_ComboxSensitivity->setCurrentText(QString::number(value.toInt()));
        f.m_LabSensitivity->show();
        f.m_ComboxSensitivity->show();
        numberedOpenRow(f.sensitivitySpacer);
    } else if (item == QLatin1String("scene")) {
        f.m_ComboxScene->addItems({LanguageTable::text(1635), LanguageTable::text(1634)});
        f.m_ComboxScene->setCurrentText(NumberedRules::sceneText(value.toString()));
        f.m_LabScene->show();
        f.m_ComboxScene->show();
        numberedOpenRow(f.sceneSpacer);
    } else if (item == QLatin1String("detection_type")) {
        f.m_ComboxDType->addItems({LanguageTable::text(42), LanguageTable::text(1626), LanguageTable::text(1627),
                                   LanguageTable::text(1628)});
        f.m_ComboxDType->setCurrentText(NumberedRules::detectionText(value.toString()));
        f.m_LabDType->show();
        f.m_ComboxDType->show();
        numberedOpenRow(f.dTypeSpacer);
    } else if (item == numberedShownKey) {
        // Emptied first, so that the rule switch shown for the channel left
        // is not written into this one's rule.
        currentRuleNumber.clear();
        const QString shown = value.toString();
        // The loop in the last branch adds numbers to the same combo, so both places search before
        // adding; otherwise the shown number would be listed twice.
        if (f.m_ComboxRNumber->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            f.m_ComboxRNumber->addItem(shown);
        f.m_ComboxRNumber->setCurrentText(shown);
        f.m_ComboxRNumber->show();
        // Called directly because setCurrentText changes nothing when the number is already
        // current, as it is after the first addItem, and the rule's types and switch must be
        // loaded all the same.
        ruleNumberChosen(shown);
        f.m_LabRNumber->show();
        f.m_LabRSwitch->show();
        f.m_BtnRSwitch->show();
        f.m_LabRType->show();
        f.m_ComboxRType->show();
        numberedOpenRow(f.rNumberSpacer);
        numberedOpenRow(f.rTypeSpacer);
    } else {
        // A rule key adds its number to the combo and nothing more; its types and switch are
        // loaded when the number is chosen. Keys outside 1 to RuleCount match no pass and are
        // ignored.
        for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
            const QString number = QString::number(n);
            if (item == NumberedRules::ruleKey(n)
                && f.m_ComboxRNumber->findText(number, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                f.m_ComboxRNumber->addItem(number);
        }
    }
}

// Sends every channel in getMap, not just the one on display. Each gets its plain items, all its
// rules under "rule_info", and the shown rule once more under "rule".
QJsonObject NumberedRulePage::buildSetBody() const
{
    QJsonObject channels;
    for (auto channel = getMap.begin(); channel != getMap.end(); ++channel) {
        QJsonObject sent;
        QJsonObject rules;
        for (auto item = channel->begin(); item != channel->end(); ++item) {
            const QString &key = item.key();
            if (key == QLatin1String("switch") || key == QLatin1String("iva_lines")) {
                sent.insert(key, item->toBool());
            } else if (key == QLatin1String("sensitivity")) {
                sent.insert(key, item->toInt());
            } else if (key == QLatin1String("scene") || key == QLatin1String("detection_type")) {
                sent.insert(key, item->toString());
            } else if (key.contains(QLatin1String("rule_number"))) {
                QJsonObject rule = item->toJsonObject();
                // Works on a copy, so what the hook changes goes to the device but not back into
                // getMap. The rule's key is inserted afterwards and survives even if the hook
                // returns a new object.
                if (m_forDevice)
                    rule = m_forDevice(rule);
                rule.insert(QStringLiteral("rule_number"), key);
                rules.insert(key, rule);
            }
        }
        // The rule the form shows, as stored: the device is told which one
        // that is even when its geometry goes out emptied above.
        const QString shownKey = QStringLiteral("rule_number") + channel->value(numberedShownKey).toString();
        // With "2" shown, the record under "rule_number2" is sent. If the channel has no such
        // record, "rule" still goes out, as an empty object.
        QJsonObject shown;
        if (channel->contains(shownKey)) {
            shown = channel->value(shownKey).toJsonObject();
            shown.insert(QStringLiteral("rule_number"), shownKey);
        }
        sent.insert(QStringLiteral("rule_info"), rules);
        sent.insert(QStringLiteral("rule"), shown);
        sent.insert(QStringLiteral("page"), m_pageToken);
        sent.insert(QStringLiteral("chn_index"), channel.key());
        channels.insert(channel.key(), sent);
    }
    return AiSetupPage::setEnvelope(channels);
}

void NumberedRulePage::showFailureHint()
{
    // Has to come first, as it hides the hint along with the controls.
    hideAllOptions();
    m_form->hint().show(AiSetupPage::FailureHintText, m_page);
}

void NumberedRulePage::setPicture(const QPixmap &shown)
{
    // Only the picture's rectangle: the page's controls stay as they are.
    const QRect shownBefore(pictureOriginNow(), picture.size());
    picture = shown;
    placeDeleteButtons();
    m_page->update(shownBefore.united(QRect(pictureOriginNow(), picture.size())));
}

// Saves the controls into the channel's record, going by the keys of its range. Of the rules just
// the shown one changes, and there only its switch; its type was written by ruleTypeChosen and its
// geometry by writeBack.
void NumberedRulePage::storeForm(const QString &channel)
{
    const NumberedRuleForm &f = *m_form;
    const int rule = numberedRuleNumber(currentRuleNumber);
    const QString ruleShown = rule != 0 ? NumberedRules::ruleKey(rule) : QString();
    AiSetupPage::storeRecord(getMap, channel, rangeMap.value(channel).keys(),
                             [&](const QString &item, const QVariant &stored) -> QVariant {
                                 if (item == QLatin1String("switch"))
                                     return f.m_BtnEnable->getStatus();
                                 if (item == QLatin1String("iva_lines"))
                                     return f.m_BtnDMaking->getStatus();
                                 if (item == QLatin1String("sensitivity"))
                                     return f.m_ComboxSensitivity->currentText().toInt();
                                 if (item == numberedShownKey)
                                     return f.m_ComboxRNumber->currentText();
                                 if (item == QLatin1String("scene"))
                                     return NumberedRules::sceneToken(f.m_ComboxScene->currentText());
                                 if (item == QLatin1String("detection_type"))
                                     return NumberedRules::detectionToken(f.m_ComboxDType->currentText());
                                 if (!ruleShown.isEmpty() && item == ruleShown) {
                                     // Starts from the stored record so that type and geometry
                                     // stay in it; a fresh object would drop them.
                                     QJsonObject record = stored.toJsonObject();
                                     record.insert(QStringLiteral("rule_switch"), f.m_BtnRSwitch->getStatus());
                                     return QVariant(record);
                                 }
                                 // The other rules have no control on display, so their values
                                 // pass through unchanged.
                                 return stored;
                             });
}

// Leaves the channel combo, m_BtnEnable and the push buttons as they are, so with the rest greyed
// out the user can still change the channel, switch the function on, save or refresh.
void NumberedRulePage::enableControls(bool state)
{
    NumberedRuleForm &f = *m_form;
    f.m_ComboxSensitivity->setEnabled(state);
    f.m_ComboxScene->setEnabled(state);
    f.m_BtnDMaking->setBtnEnabled(state);
    f.m_ComboxDType->setEnabled(state);
    f.m_ComboxRNumber->setEnabled(state);
    f.m_BtnRSwitch->setBtnEnabled(state);
    f.m_ComboxRType->setEnabled(state);
}

// Changes the rule on display: first the switch goes into the rule being left, then the new rule's
// types and switch are loaded. Going from 1 to 2 writes "rule_switch" into "rule_number1" and then
// reads "rule_number2". Without ranges or values for the channel it does nothing.
void NumberedRulePage::ruleNumberChosen(const QString &curItem)
{
    NumberedRuleForm &f = *m_form;
    const QVariantMap range = rangeMap.value(currentChannel);
    QVariantMap values = getMap.value(currentChannel);
    if (range.isEmpty() || values.isEmpty())
        return;
    // currentRule gives 0 when currentRuleNumber is empty, as fillItem leaves it after a channel
    // change, and the save is then skipped.
    if (const int left = currentRule()) {
        QJsonObject record = values.value(NumberedRules::ruleKey(left)).toJsonObject();
        record.insert(QStringLiteral("rule_switch"), f.m_BtnRSwitch->getStatus());
        // Updates the local copy as well as getMap, because the new rule is read from the copy
        // below. If the same number is chosen again, the switch just saved is what gets loaded.
        values.insert(NumberedRules::ruleKey(left), QVariant(record));
        getMap.insert(currentChannel, values);
    }
    currentRuleNumber = curItem;
    const QString key = QStringLiteral("rule_number") + curItem;
    f.m_ComboxRType->clear();
    const QJsonArray types =
        AiSetupPage::member(range.value(key).toJsonObject(), {"rule_type"}).value(QLatin1String("items")).toArray();
    for (const QJsonValue type : types)
        f.m_ComboxRType->addItem(type.toString());
    const QJsonObject record = values.value(key).toJsonObject();
    f.m_ComboxRType->setCurrentText(record.value(QLatin1String("rule_type")).toString());
    f.m_BtnRSwitch->setStatus(record.value(QLatin1String("rule_switch")).toBool(false));
}

// Writes the type into the map at once, since the arrows depend on it and the repaint should show
// the new direction. Without values or a valid shown rule there is nothing to write to.
void NumberedRulePage::ruleTypeChosen(const QString &curType)
{
    if (getMap.value(currentChannel).isEmpty())
        return;
    const int n = currentRule();
    if (n == 0)
        return;
    QJsonObject record = ruleOf(n);
    record.insert(QStringLiteral("rule_type"), curType);
    writeBack(n, record);
    m_page->update();
}

// Brings the form to its blank state, from which fillForm opens the rows a channel has.
// m_BtnRefresh is not in the list, so the user can still ask for the data again when a hint is all
// that shows.
void NumberedRulePage::hideAllOptions()
{
    NumberedRuleForm &f = *m_form;
    const QList<QWidget *> rows{f.m_LabChannel,     f.m_ComboxChannel, f.m_LabEnable,  f.m_BtnEnable,
                                f.m_LabSensitivity, f.m_ComboxSensitivity, f.m_LabScene, f.m_ComboxScene,
                                f.m_LabDMarking,    f.m_BtnDMaking,    f.m_LabDType,   f.m_ComboxDType,
                                f.m_LabRNumber,     f.m_ComboxRNumber, f.m_LabRSwitch, f.m_BtnRSwitch,
                                f.m_LabRType,       f.m_ComboxRType,   f.m_BtnSave,    f.m_BtnDelete,
                                f.m_BtnDeleteAll};
    for (QWidget *widget : rows)
        widget->hide();
    for (QComboBox *combo : {f.m_ComboxChannel, f.m_ComboxSensitivity, f.m_ComboxScene, f.m_ComboxDType,
                             f.m_ComboxRNumber, f.m_ComboxRType})
        combo->clear();
    for (QSpacerItem *spacer :
         {f.channelSpacer, f.sensitivitySpacer, f.sceneSpacer, f.dTypeSpacer, f.rNumberSpacer, f.rTypeSpacer})
        numberedCloseRow(spacer);
    f.hint().hide();
}

// Has to follow each change of picture, as build, fillForm and setPicture do, because the margins
// are computed from the picture's size.
void NumberedRulePage::placeDeleteButtons()
{
    const QMargins margins = AiSetupPage::deleteButtonMargins(picture.size());
    m_form->vLayout_deleteButton->setContentsMargins(0, margins.top(), 0, 0);
    m_form->hLayout_deleteButton->setContentsMargins(margins.left(), 0, margins.right(), 0);
}

// Gives the shown rule as a number, or 0 if the text is no rule number or the channel's range has
// no such rule. Callers take 0 as "leave the maps alone".
int NumberedRulePage::currentRule() const
{
    const int n = numberedRuleNumber(currentRuleNumber);
    if (n == 0 || !rangeMap.value(currentChannel).contains(NumberedRules::ruleKey(n)))
        return 0;
    return n;
}

RuleFrame NumberedRulePage::frameOf(int n) const
{
    const QJsonObject limits = rangeMap.value(currentChannel).value(NumberedRules::ruleKey(n)).toJsonObject();
    const QJsonObject axes = AiSetupPage::member(limits, {m_geometryKey, "items"});
    RuleFrame frame;
    // The upper limits of the first point serve for the whole rule. If the range lacks them the
    // frame gets 0, so code that divides by rangeX or rangeY has to check for that.
    frame.rangeX = axes.value(QLatin1String("x1")).toObject().value(QLatin1String("max")).toInt(0);
    frame.rangeY = axes.value(QLatin1String("y1")).toObject().value(QLatin1String("max")).toInt(0);
    frame.picture = picture.size();
    return frame;
}

QJsonObject NumberedRulePage::ruleOf(int n) const
{
    return RuleCanvas::ruleOf(getMap, currentChannel, NumberedRules::ruleKey(n));
}

void NumberedRulePage::writeBack(int n, const QJsonObject &rule)
{
    RuleCanvas::writeBack(getMap, currentChannel, rule, NumberedRules::ruleKey(n));
}

// Keeps at most one rule selected. With rule 1 selected, toggling 2 clears 1 and selects 2;
// toggling 2 again leaves none selected.
void NumberedRulePage::toggleSelection(int n)
{
    ruleSelected[n] = !ruleSelected[n];
    if (ruleSelected[n]) {
        for (int other = 1; other <= NumberedRules::RuleCount; ++other) {
            if (other != n)
                ruleSelected[other] = false;
        }
    }
}

bool NumberedRulePage::anySelected() const
{
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        if (ruleSelected[n])
            return true;
    }
    return false;
}

// Index 0 is cleared too but stands for no rule, as the arrays are indexed by rule number from 1.
// The complete marks and boxes come back when paintBadge next draws the rules.
void NumberedRulePage::resetSelection()
{
    ruleSelected.fill(false);
    ruleComplete.fill(false);
    selectBox.fill(QRect());
}

// Takes the rule by value and returns the changed copy. Only the coordinates become 0: "rule_rect"
// has four points, so x1 to y4, and any other geometry has two, so x1 to y2. Type, switch and
// other members stay.
QJsonObject NumberedRulePage::zeroGeometry(QJsonObject rule) const
{
    const QString geometryKey = QLatin1String(m_geometryKey);
    QJsonObject geometry = rule.value(geometryKey).toObject();
    const int points = geometryKey == QLatin1String("rule_rect") ? 4 : 2;
    for (int k = 1; k <= points; ++k) {
        geometry.insert(QStringLiteral("x%1").arg(k), 0);
        geometry.insert(QStringLiteral("y%1").arg(k), 0);
    }
    rule.insert(geometryKey, geometry);
    return rule;
}

void NumberedRulePage::deleteRule(int n)
{
    // Before any channel was loaded there is no record to clear; an entry
    // under an empty key would reach the device as a channel.
    if (!currentChannel.isEmpty())
        writeBack(n, zeroGeometry(ruleOf(n)));
    ruleSelected[n] = false;
    ruleComplete[n] = false;
    selectBox[n] = QRect();
}

void NumberedRulePage::deleteSelected()
{
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        // Both marks are needed: a rule counts as complete once paintBadge has drawn it, so a
        // selection without a drawn rule deletes nothing.
        if (ruleComplete[n] && ruleSelected[n])
            deleteRule(n);
    }
    m_page->update();
}

void NumberedRulePage::deleteAll()
{
    for (int n = 1; n <= NumberedRules::RuleCount; ++n)
        deleteRule(n);
    m_page->update();
}

// Works back from where the layout has put the delete button, so the picture stays centred over
// the pair of buttons. With the button at x 500 and a picture 400 wide, the origin is 500 - (400 -
// 180) / 2 = 390; picture and buttons then share the centre 590.
QPoint NumberedRulePage::pictureOriginNow() const
{
    const int buttonX = m_form->m_BtnDelete->mapTo(m_page, QPoint(0, 0)).x();
    return QPoint(buttonX - (picture.width() - 180) / 2, 30);
}

void NumberedRulePage::paintBadge(QPainter &painter, int n, QPoint first)
{
    const NumberedRules::BadgePlace place = NumberedRules::badgeAt(first, picture.size());
    // Painting sets the state that selecting and deleting use, so the stored box is the one on
    // screen. A rule not yet drawn since the last reset has an empty box and is not complete.
    ruleComplete[n] = true;
    selectBox[n] = place.selectBox;
    painter.setPen(QPen(numberedRed, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(place.selectBox.left(), place.selectBox.top(), 17, 17));
    // The white fill keeps the number readable over the picture; the brush is taken off again so
    // that later shapes are not filled.
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(place.badge);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(place.numberOrigin, QString::number(n));
    if (ruleSelected[n])
        RuleCanvas::paintCheckMark(painter, place.selectBox);
}

void NumberedRulePage::paintEdgeMarks(QPainter &painter, const NumberedRules::EdgeMarks &marks)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(numberedYellow, 1));
    painter.drawText(marks.sideA + QPoint(1, 1), QStringLiteral("A"));
    painter.drawText(marks.sideB + QPoint(1, 1), QStringLiteral("B"));
    painter.setPen(QPen(numberedArrow, 1));
    for (const QPoint &tip : marks.arrowTips) {
        const std::array<QPoint, 2> head = NumberedRules::arrowHead(marks.middle, tip);
        // Each shaft starts at the middle of the edge, so for "A<-->B" the two halves join into
        // one line with a head at either end.
        painter.drawLine(marks.middle, tip);
        painter.drawLine(tip, head[0]);
        painter.drawLine(tip, head[1]);
    }
}
