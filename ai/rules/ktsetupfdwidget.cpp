/*
 * Builds and runs a per-channel form for snapshot, pose, pixel-size and detection-rule settings.
 * Range replies fill rangeMap, which decides the rows a channel gets, and Get replies fill getMap,
 * which holds the values. fillForm copies one channel's record into the widgets, and
 * saveFDChannelConfig copies the widgets back, either on a channel change or on save. buildSetBody
 * reads getMap alone, so edits in the widgets reach the request only after they have been stored.
 * The combo boxes also steer the drawing side, which asks them for the rule kind and range in
 * force.
 */
#include "ai/rules/ktsetupfdwidget.h"

#include "ai/faceidlogging.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

// One row of the form: its label, its field, the limits beside a spin box
// and the row layout whose trailing spacer collapses while the row is hidden.
struct ktSetupFDWidgetRow
{
    QLabel *label = nullptr;
    QWidget *field = nullptr;
    // Null on rows without limits, so it is tested before use.
    QLabel *rangeLabel = nullptr;
    QHBoxLayout *layout = nullptr;
    // Null on the switch rows, as is layout; showRow tests the spacer before it touches either.
    QSpacerItem *spacer = nullptr;
};

// Plain pointers into the page's widget and layout tree. The widgets are children of the page and
// Qt deletes them with it; this struct owns none of them.
struct ktSetupFDWidgetForm
{
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    // Indexed by FDPage::Row; 19 is the number of its enumerators, and the loops over all rows use
    // the same figure.
    std::array<ktSetupFDWidgetRow, 19> rows;

    // The same label as the one in the channel row's entry, not a second widget.
    QLabel *m_LabFDchannel = nullptr;
    QComboBox *m_CombFDchannel = nullptr;
    KTAlarmConfigBtn *m_BtnFDenable = nullptr;
    KTAlarmConfigBtn *m_BtnFDdynamic = nullptr;
    KTAlarmConfigBtn *m_BtnFDenhance = nullptr;
    KTAlarmConfigBtn *m_BtnFDattribute = nullptr;
    QComboBox *m_CombFDsnapMode = nullptr;
    QComboBox *m_CombFDapplyMode = nullptr;
    QComboBox *m_CombFDsnapNum = nullptr;
    QSpinBox *m_SpinbFDsnapFrequency = nullptr;
    QSpinBox *m_SpinbFDrollRange = nullptr;
    QSpinBox *m_SpinbFDpitchRange = nullptr;
    QSpinBox *m_SpinbFDyawRange = nullptr;
    QSpinBox *m_SpinbFDpictureQuality = nullptr;
    QSpinBox *m_SpinbFDminPixel = nullptr;
    QSpinBox *m_SpinbFDmaxPixel = nullptr;
    QComboBox *m_CombFDdetectionMode = nullptr;
    QComboBox *m_CombFDruleKind = nullptr;
    QComboBox *m_CombFDdetectionRange = nullptr;
    QComboBox *m_CombFDruleType = nullptr;

    QHBoxLayout *horizontalLayout_11 = nullptr;
    QLabel *m_LabFDResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QPushButton *m_BtnFDsave = nullptr;
    QPushButton *m_BtnFDrefresh = nullptr;
    QPushButton *m_BtnFDfrontalDefault = nullptr;
    QPushButton *m_BtnFDmultiDefault = nullptr;
};

namespace FDPage {

// Each value is at once the index into the form's rows, the row in the grid and the index into the
// label texts, so a new entry must be added in all three places. RollRow to QualityRow must stay
// adjacent, because ChangeFDContorl walks them as a range.
enum Row {
    ChannelRow,
    EnableRow,
    DynamicRow,
    EnhanceRow,
    AttributeRow,
    SnapModeRow,
    ApplyModeRow,
    SnapNumRow,
    SnapFrequencyRow,
    RollRow,
    PitchRow,
    YawRow,
    QualityRow,
    MinPixelRow,
    MaxPixelRow,
    DetectionModeRow,
    RuleKindRow,
    DetectionRangeRow,
    RuleTypeRow
};

// UI texts the canvas compares the rule combo boxes with.
constexpr int RectText = 1622;
constexpr int LineText = 1623;
constexpr int FullScreenText = 1624;
// Must stay equal to the number beside "IntervalMode" in snapModeTexts: ChangeFDmodel recognises
// the mode by its shown text.
constexpr int IntervalText = 1616;
// The number used for "Customize" in both applyModeTexts and detectionRangeTexts; ChangeFDContorl
// compares the apply mode with it.
constexpr int CustomizeText = 1061;
constexpr int PixelLimitsRefusedText = 1853;

// What the option combo boxes show for the device's option strings; any
// other string is shown as sent.
const std::initializer_list<AiSetupPage::TokenText> snapModeTexts{
    {"RealTimeMode", 1614}, {"OptimalMode", 1615}, {"IntervalMode", 1616}};
// A plain count such as "3" has no entry and is shown as it came.
const std::initializer_list<AiSetupPage::TokenText> snapNumTexts{{"Unlimited", 1617}};
// The strings on the left are matched against the device's replies and sent back to it, so they
// must keep the device's spelling to the letter.
const std::initializer_list<AiSetupPage::TokenText> applyModeTexts{
    {"FrontalView", 1618}, {"MultiiView", 1619}, {"Customize", 1061}};
const std::initializer_list<AiSetupPage::TokenText> detectionModeTexts{{"StaticMode", 1620}, {"MotionMode", 1621}};
const std::initializer_list<AiSetupPage::TokenText> ruleKindTexts{{"Rect", 1622}, {"Line", 1623}};
const std::initializer_list<AiSetupPage::TokenText> detectionRangeTexts{{"FullScreen", 1624}, {"Customize", 1061}};
// Turning a shown text back: the four option items share one table, so a
// text any of them shows reads back to its string whichever item shows it.
const std::initializer_list<AiSetupPage::TokenText> optionTokens{
    {"RealTimeMode", 1614}, {"OptimalMode", 1615}, {"IntervalMode", 1616}, {"Unlimited", 1617}, {"FrontalView", 1618},
    {"MultiiView", 1619},   {"Customize", 1061},   {"StaticMode", 1620},   {"MotionMode", 1621}};

// parseGetReply and buildSetBody both sort items with these three tests, so a value is stored and
// sent as the same type. An item added to one of the lists must also get a branch in fillForm and
// in saveFDChannelConfig.
bool isSwitchItem(const QString &item)
{
    return item == QLatin1String("switch") || item == QLatin1String("iva_lines")
           || item == QLatin1String("face_enhance") || item == QLatin1String("face_attribute");
}

bool isOptionItem(const QString &item)
{
    // snap_num belongs here and not with the numbers, since one of its options is a word; it is
    // kept as a string throughout.
    return item == QLatin1String("snap_mode") || item == QLatin1String("snap_num")
           || item == QLatin1String("apply_mode") || item == QLatin1String("detection_mode");
}

bool isNumberItem(const QString &item)
{
    static const QStringList numbers{QStringLiteral("snap_frequency"), QStringLiteral("roll_range"),
                                     QStringLiteral("pitch_range"),    QStringLiteral("yaw_range"),
                                     QStringLiteral("picture_quality"), QStringLiteral("min_pixel"),
                                     QStringLiteral("max_pixel")};
    return numbers.contains(item);
}

// Clears the combo box, lists the options by their shown texts and selects
// the last one equal to the current value, or the first.
void fillOptions(QComboBox *combo, const QJsonArray &options, const QVariant &value,
                 std::initializer_list<AiSetupPage::TokenText> texts)
{
    combo->clear();
    const QString current = value.toString();
    // A current value that is not among the options therefore shows the first one, and the next
    // store of the form writes that one into the record.
    int selected = 0;
    for (int i = 0; i < options.size(); ++i) {
        const QString option = options.at(i).toString();
        combo->addItem(AiSetupPage::tokenToText(option, texts));
        if (option == current)
            selected = i;
    }
    // Without options nothing is selected and currentText() is empty.
    combo->setCurrentIndex(options.isEmpty() ? -1 : selected);
}

QJsonArray optionsOf(const QJsonObject &description)
{
    // A missing or mistyped "items" gives an empty array, which fillOptions shows as an empty
    // combo box.
    return description.value(QLatin1String("items")).toArray();
}

// Puts the channel's limits and value on a spin box. Limits missing from the description read as
// 0.
void setLimits(QSpinBox *spin, QLabel *rangeLabel, const QJsonObject &description, const QVariant &value)
{
    const int min = description.value(QLatin1String("min")).toInt(0);
    const int max = description.value(QLatin1String("max")).toInt(0);
    // The limits go in before the value, since QSpinBox clamps to the limits it has at that moment
    // and those may still be another channel's. With 0 and 100, a value of 150 becomes 100 and the
    // label reads "(0~100)".
    spin->setMinimum(min);
    spin->setMaximum(max);
    spin->setValue(value.toInt());
    rangeLabel->setText(QStringLiteral("(%1~%2)").arg(min).arg(max));
}

} // namespace FDPage

// Every later step works on widgets made by buildForm, so that call comes first.
ktSetupFDWidget::ktSetupFDWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupFDWidgetForm>())
    , picture(AiSetupPage::placeholderPicture())
{
    buildForm();
    AiSetupPage::applyPalette(this);
    setTexts();
    m_form->m_LabFDResHint->hide();
    // Without tracking Qt sends move events only while a button is held; with it the page also
    // sees the mouse hover.
    setMouseTracking(true);
    makeConnections();
}

// Defined here, where the form struct is a complete type and m_form can delete it.
ktSetupFDWidget::~ktSetupFDWidget() = default;

// Makes the widgets and layouts once; which rows are visible is left to showRow. A layout made
// without a parent gets its owner when it is added to another one, up to horizontalLayout, which
// is installed on the page.
void ktSetupFDWidget::buildForm()
{
    ktSetupFDWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupFDWidget"));
    resize(964, 870);
    setWindowTitle(QStringLiteral("Form"));

    f.horizontalLayout = new QHBoxLayout(this);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.horizontalLayout->setSpacing(30);
    f.horizontalLayout->setContentsMargins(0, 0, 0, 0);
    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(0);
    // A margin of -1 leaves that side to Qt's default.
    f.verticalLayout->setContentsMargins(20, 15, -1, 20);
    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setHorizontalSpacing(25);
    f.gridLayout->setVerticalSpacing(20);

    auto label = [this](const char *name) {
        auto *made = new QLabel(this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    auto combo = [this](const char *name) {
        auto *made = new QComboBox(this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumWidth(290);
        return made;
    };
    auto spin = [this](const char *name) {
        auto *made = new QSpinBox(this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumWidth(180);
        return made;
    };
    auto toggle = [this](const char *name) {
        auto *made = new KTAlarmConfigBtn(this);
        made->setObjectName(QLatin1String(name));
        made->setFrameShape(QFrame::StyledPanel);
        made->setFrameShadow(QFrame::Raised);
        return made;
    };
    // A row with a field in a row layout: field, limits, spacer.
    auto laidRow = [&f, label](int row, const char *labelName, QWidget *field, const char *layoutName,
                               const char *rangeName = nullptr) {
        // A reference, so that the lines below fill the form's own entry for showRow to use later.
        ktSetupFDWidgetRow &r = f.rows[row];
        r.label = label(labelName);
        r.field = field;
        r.layout = new QHBoxLayout;
        r.layout->setObjectName(QLatin1String(layoutName));
        r.layout->addWidget(field);
        if (rangeName != nullptr) {
            r.rangeLabel = label(rangeName);
            r.layout->addWidget(r.rangeLabel);
        }
        // Takes the spare width, which keeps the field and its limits at the left of the cell.
        r.spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        r.layout->addSpacerItem(r.spacer);
        f.gridLayout->addWidget(r.label, row, 0);
        f.gridLayout->addLayout(r.layout, row, 1);
    };
    auto switchRow = [&f, label](int row, const char *labelName, KTAlarmConfigBtn *field) {
        // No layout and no spacer here: the toggle sits straight in the grid cell, and showRow
        // only has the label and the toggle to hide.
        ktSetupFDWidgetRow &r = f.rows[row];
        r.label = label(labelName);
        r.field = field;
        f.gridLayout->addWidget(r.label, row, 0);
        f.gridLayout->addWidget(field, row, 1);
    };

    f.m_CombFDchannel = combo("m_CombFDchannel");
    laidRow(FDPage::ChannelRow, "m_LabFDchannel", f.m_CombFDchannel, "horizontalLayout_10");
    f.m_LabFDchannel = f.rows[FDPage::ChannelRow].label;
    f.m_BtnFDenable = toggle("m_BtnFDenable");
    switchRow(FDPage::EnableRow, "m_LabFDenable", f.m_BtnFDenable);
    f.m_BtnFDdynamic = toggle("m_BtnFDdynamic");
    switchRow(FDPage::DynamicRow, "m_LabFDdynamic", f.m_BtnFDdynamic);
    f.m_BtnFDenhance = toggle("m_BtnFDenhance");
    switchRow(FDPage::EnhanceRow, "m_LabFDenhance", f.m_BtnFDenhance);
    f.m_BtnFDattribute = toggle("m_BtnFDattribute");
    switchRow(FDPage::AttributeRow, "m_LabFDattribute", f.m_BtnFDattribute);
    f.m_CombFDsnapMode = combo("m_CombFDsnapMode");
    laidRow(FDPage::SnapModeRow, "m_LabFDsnapMode", f.m_CombFDsnapMode, "horizontalLayout_9");
    f.m_CombFDapplyMode = combo("m_CombFDapplyMode");
    laidRow(FDPage::ApplyModeRow, "m_LabFDapplyMode", f.m_CombFDapplyMode, "horizontalLayout_3");
    f.m_CombFDsnapNum = combo("m_CombFDsnapNum");
    laidRow(FDPage::SnapNumRow, "m_LabFDsnapNum", f.m_CombFDsnapNum, "m_LayoutFDsnapNum");
    f.m_SpinbFDsnapFrequency = spin("m_SpinbFDsnapFrequency");
    laidRow(FDPage::SnapFrequencyRow, "m_LabFDsnapFrequency", f.m_SpinbFDsnapFrequency, "m_LayoutFDsnapFrequency",
            "m_LabFDsnapFrequencyRange");
    f.m_SpinbFDrollRange = spin("m_SpinbFDrollRange");
    laidRow(FDPage::RollRow, "m_LabFDrollRange", f.m_SpinbFDrollRange, "m_LayoutFDrollRange", "m_LabFDrollRangerange");
    f.m_SpinbFDpitchRange = spin("m_SpinbFDpitchRange");
    laidRow(FDPage::PitchRow, "m_LabFDpitchRange", f.m_SpinbFDpitchRange, "m_LayoutFDpitchRange", "m_LabFDpitchRangerange");
    f.m_SpinbFDyawRange = spin("m_SpinbFDyawRange");
    laidRow(FDPage::YawRow, "m_LabFDyawRange", f.m_SpinbFDyawRange, "m_LayoutFDyawRange", "m_LabFDyawRangerange");
    f.m_SpinbFDpictureQuality = spin("m_SpinbFDpictureQuality");
    laidRow(FDPage::QualityRow, "m_LabFDpictureQuality", f.m_SpinbFDpictureQuality, "m_LayoutFDpictureQuality",
            "m_LabFDpictureQualityRange");
    f.m_SpinbFDminPixel = spin("m_SpinbFDminPixel");
    // A QSpinBox ends at 99 unless told otherwise, so the wider maximum must be set before a value
    // such as 999999 can hold. Until a channel brings its own limits the pair stands at 0 and
    // 999999, which satisfies the min below max rule of saveFDChannelConfig.
    f.m_SpinbFDminPixel->setMaximum(999999);
    f.m_SpinbFDminPixel->setValue(0);
    laidRow(FDPage::MinPixelRow, "m_LabFDminPixel", f.m_SpinbFDminPixel, "horizontalLayout_4", "m_LabFDminPixelRange");
    f.m_SpinbFDmaxPixel = spin("m_SpinbFDmaxPixel");
    f.m_SpinbFDmaxPixel->setMaximum(999999);
    f.m_SpinbFDmaxPixel->setValue(999999);
    laidRow(FDPage::MaxPixelRow, "m_LabFDmaxPixel", f.m_SpinbFDmaxPixel, "horizontalLayout_7", "m_LabFDmaxPixelRange");
    f.m_CombFDdetectionMode = combo("m_CombFDdetectionMode");
    laidRow(FDPage::DetectionModeRow, "m_LabFDdetectionMode", f.m_CombFDdetectionMode, "horizontalLayout_8");
    f.m_CombFDruleKind = combo("m_CombFDruleKind");
    laidRow(FDPage::RuleKindRow, "m_LabFDruleKind", f.m_CombFDruleKind, "horizontalLayout_5");
    f.m_CombFDdetectionRange = combo("m_CombFDdetectionRange");
    laidRow(FDPage::DetectionRangeRow, "m_LabFDdetectionRange", f.m_CombFDdetectionRange, "m_LayoutFDdetectionRange");
    f.m_CombFDruleType = combo("m_CombFDruleType");
    laidRow(FDPage::RuleTypeRow, "m_LabFDruleType", f.m_CombFDruleType, "horizontalLayout_6");
    f.verticalLayout->addLayout(f.gridLayout);

    f.horizontalLayout_11 = new QHBoxLayout;
    f.horizontalLayout_11->setObjectName(QStringLiteral("horizontalLayout_11"));
    f.horizontalLayout_11->setSpacing(6);
    f.horizontalLayout_11->setContentsMargins(-1, 10, -1, 10);
    f.m_LabFDResHint = label("m_LabFDResHint");
    f.horizontalLayout_11->addWidget(f.m_LabFDResHint);
    // Kept in the form because HintRow takes it together with the hint label whenever the hint is
    // shown or hidden.
    f.hintSpacer = new QSpacerItem(198, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_11->addSpacerItem(f.hintSpacer);
    f.verticalLayout->addLayout(f.horizontalLayout_11);

    f.horizontalLayout_12 = new QHBoxLayout;
    f.horizontalLayout_12->setObjectName(QStringLiteral("horizontalLayout_12"));
    f.horizontalLayout_12->setSpacing(10);
    f.horizontalLayout_12->setContentsMargins(-1, 10, -1, -1);
    // The buttons stand in the row in the order of the calls below.
    auto button = [this, &f](const char *name) {
        auto *made = new QPushButton(this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumSize(60, 25);
        f.horizontalLayout_12->addWidget(made);
        return made;
    };
    f.m_BtnFDsave = button("m_BtnFDsave");
    f.m_BtnFDrefresh = button("m_BtnFDrefresh");
    f.m_BtnFDfrontalDefault = button("m_BtnFDfrontalDefault");
    f.m_BtnFDmultiDefault = button("m_BtnFDmultiDefault");
    f.horizontalLayout_12->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.horizontalLayout_12);
    // Takes the spare height, so the rows stay at the top of the page.
    f.verticalLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    f.horizontalLayout->addLayout(f.verticalLayout);
    f.horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Item 1 is the spacer just added. With the only stretch factor it gets the spare width, which
    // leaves the area right of the form free for the picture.
    f.horizontalLayout->setStretch(1, 1);
}

void ktSetupFDWidget::setTexts()
{
    // In the order of FDPage::Row: entry 9, 1606, labels RollRow, and entry 13, 1601, labels
    // MinPixelRow. An entry out of place would put the wrong name beside a field.
    static const int labelTexts[19] = {1573, 75,   1594, 1595, 1596, 1597, 1598, 1599, 1600, 1606,
                                       1607, 1608, 1609, 1601, 1602, 1603, 1604, 1605, 1610};
    ktSetupFDWidgetForm &f = *m_form;
    for (int row = 0; row < 19; ++row)
        f.rows[row].label->setText(LanguageTable::text(labelTexts[row]));
    f.m_BtnFDsave->setText(LanguageTable::text(224));
    f.m_BtnFDrefresh->setText(LanguageTable::text(1342));
    f.m_BtnFDfrontalDefault->setText(LanguageTable::text(1611));
    f.m_BtnFDmultiDefault->setText(LanguageTable::text(1612));
}

// The combo boxes are connected through textActivated, which Qt emits for a choice by the user and
// not for a change made in code. Filling the form therefore triggers none of these slots, and
// fillForm calls the ones it needs itself.
void ktSetupFDWidget::makeConnections()
{
    ktSetupFDWidgetForm &f = *m_form;
    // The drawing depends on the text these combo boxes show, so a new choice must repaint the
    // page although no record has changed yet.
    auto repaint = [this](const QString &) { update(); };
    connect(f.m_BtnFDenable, &KTAlarmConfigBtn::statusChange, this, &ktSetupFDWidget::setBtnstatus);
    connect(f.m_CombFDsnapMode, &QComboBox::textActivated, this, &ktSetupFDWidget::ChangeFDmodel);
    connect(f.m_CombFDapplyMode, &QComboBox::textActivated, this, &ktSetupFDWidget::ChangeFDContorl);
    connect(f.m_CombFDruleType, &QComboBox::textActivated, this, repaint);
    connect(f.m_CombFDdetectionRange, &QComboBox::textActivated, this, repaint);
    connect(f.m_CombFDchannel, &QComboBox::textActivated, this, &ktSetupFDWidget::currentFDChannelChange);
    connect(f.m_CombFDruleKind, &QComboBox::textActivated, this, &ktSetupFDWidget::rKindChange);
    // The arguments are quality, pitch, roll and yaw. Both default buttons only set spin boxes;
    // the record follows when the form is stored.
    connect(f.m_BtnFDfrontalDefault, &QPushButton::clicked, this, [this] { setPoseDefaults(100, 30, 30, 45); });
    connect(f.m_BtnFDmultiDefault, &QPushButton::clicked, this, [this] { setPoseDefaults(100, 180, 180, 180); });
    connect(f.m_BtnFDsave, &QPushButton::clicked, this, &ktSetupFDWidget::save);
    connect(f.m_BtnFDrefresh, &QPushButton::clicked, this, &ktSetupFDWidget::refreshFDReq);
}

// Shows or hides a whole row: label, field and, where the row has them, limits and spacer.
void ktSetupFDWidget::showRow(int row, bool shown)
{
    const ktSetupFDWidgetRow &r = m_form->rows[row];
    r.label->setVisible(shown);
    r.field->setVisible(shown);
    if (r.rangeLabel != nullptr)
        r.rangeLabel->setVisible(shown);
    if (r.spacer != nullptr) {
        // A hidden row's spacer is fixed at 0 by 0, so it claims no room; a shown one expands
        // again.
        if (shown)
            r.spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
        else
            r.spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Qt applies a spacer's changed size only once its layout has been invalidated.
        r.layout->invalidate();
    }
}

// Empties the records only. The widgets and currentChannel keep their state until the next
// fillForm, which then finds no ranges and shows the hint.
void ktSetupFDWidget::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void ktSetupFDWidget::parseRangeReply(const QJsonObject &reply)
{
    // rule_info is reduced by ruleLimits before it is stored, and quadFrame, lineFrame and
    // fillForm read it in that form. The other descriptions are stored as sent.
    AiSetupPage::readRangeReply(
        reply, rangeMap,
        [](const QString &item, const QJsonObject &description) {
            return item == QLatin1String("rule_info") ? AiSetupPage::ruleLimits(description) : description;
        },
        true);
}

void ktSetupFDWidget::parseGetReply(const QJsonObject &reply)
{
    AiSetupPage::readGetReply(reply, getMap, [](const QString &item, const QJsonValue &value) -> QVariant {
        // The typed reads fall back to false, an empty string or 0 when the JSON holds another
        // type.
        if (FDPage::isSwitchItem(item))
            return value.toBool(false);
        if (FDPage::isOptionItem(item))
            return value.toString();
        if (FDPage::isNumberItem(item))
            return value.toInt(0);
        // Only the object under "rule_number1" is kept, without its wrapper; buildSetBody puts the
        // wrapper back.
        if (item == QLatin1String("rule_info"))
            return value.toObject().value(QLatin1String("rule_number1")).toObject();
        return QVariant();
    });
}

// Rebuilds the form for one channel from rangeMap and getMap. It overwrites the widgets without
// storing them, so edits that are to survive must go through saveFDChannelConfig first.
void ktSetupFDWidget::fillForm(const QString &channel)
{
    ktSetupFDWidgetForm &f = *m_form;
    // Starts from an empty form, since the branches below mostly show rows, and a row of the
    // former channel would otherwise stay.
    hideAllOptions();
    // Without ranges there is nothing to edit: the user gets the hint and the refresh button, and
    // channelChange is not emitted.
    if (rangeMap.isEmpty()) {
        AiSetupPage::HintRow{f.m_LabFDResHint, f.hintSpacer}.show(AiSetupPage::EmptyHintText, this);
        f.m_BtnFDrefresh->show();
        update();
        return;
    }
    // Selection marks belong to the former channel's drawing and must not carry over to this one.
    m_canvas.resetSelection();
    lineSelected = false;
    lineComplete = false;
    lineSelectBox = QRect();
    // The former channel's picture goes at once; the placeholder stands until setPicture brings a
    // new one.
    picture = AiSetupPage::placeholderPicture();

    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));
    showRow(FDPage::ChannelRow, true);
    f.m_CombFDchannel->clear();
    f.m_CombFDchannel->addItems(ChannelOrder::keysOf(rangeMap));
    // Selecting in code does not emit textActivated, so this does not run currentFDChannelChange
    // and come back here.
    f.m_CombFDchannel->setCurrentText(currentChannel);
    f.m_BtnFDsave->show();
    f.m_BtnFDrefresh->show();

    const AiSetupPage::RangeRecord range = rangeMap.value(currentChannel);
    // A channel without a Get record yields an empty map. Its switches then show off, its numbers
    // 0 or the nearest limit, and its combo boxes the first option.
    const QVariantMap values = getMap.value(currentChannel);
    const QJsonObject rule = values.value(QStringLiteral("rule_info")).toJsonObject();
    // The Range record drives the loop, so a value the device sent without a range gets no row.
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QString &key = item.key();
        const QJsonObject &d = item.value();
        const QVariant v = values.value(key);
        if (key == QLatin1String("switch")) {
            showRow(FDPage::EnableRow, true);
            f.m_BtnFDenable->setStatus(v.toBool());
            // Called directly so that the other controls are enabled or greyed to match the record
            // on every fill.
            setBtnstatus(v.toBool());
        } else if (key == QLatin1String("iva_lines")) {
            showRow(FDPage::DynamicRow, true);
            f.m_BtnFDdynamic->setStatus(v.toBool());
        } else if (key == QLatin1String("face_enhance")) {
            showRow(FDPage::EnhanceRow, true);
            f.m_BtnFDenhance->setStatus(v.toBool());
        } else if (key == QLatin1String("face_attribute")) {
            showRow(FDPage::AttributeRow, true);
            f.m_BtnFDattribute->setStatus(v.toBool());
        } else if (key == QLatin1String("snap_mode")) {
            FDPage::fillOptions(f.m_CombFDsnapMode, FDPage::optionsOf(d), v, FDPage::snapModeTexts);
            // Shows or hides the snap number and frequency rows by the mode just selected. The
            // snap_num and snap_frequency branches therefore only fill their fields.
            ChangeFDmodel(f.m_CombFDsnapMode->currentText());
            showRow(FDPage::SnapModeRow, true);
        } else if (key == QLatin1String("snap_num")) {
            FDPage::fillOptions(f.m_CombFDsnapNum, FDPage::optionsOf(d), v, FDPage::snapNumTexts);
        } else if (key == QLatin1String("apply_mode")) {
            FDPage::fillOptions(f.m_CombFDapplyMode, FDPage::optionsOf(d), v, FDPage::applyModeTexts);
            // Decides on the roll, pitch, yaw and quality rows and the two default buttons, so the
            // branches for those items set values and limits without showing a row.
            ChangeFDContorl(f.m_CombFDapplyMode->currentText());
            showRow(FDPage::ApplyModeRow, true);
        } else if (key == QLatin1String("detection_mode")) {
            FDPage::fillOptions(f.m_CombFDdetectionMode, FDPage::optionsOf(d), v, FDPage::detectionModeTexts);
            showRow(FDPage::DetectionModeRow, true);
        } else if (key == QLatin1String("rule_info")) {
            FDPage::fillOptions(f.m_CombFDruleKind, FDPage::optionsOf(d.value(QLatin1String("rule_kind")).toObject()),
                        rule.value(QLatin1String("rule_kind")).toVariant(), FDPage::ruleKindTexts);
            // Shows the detection range row for a rectangle and the rule type row for a line; the
            // two combo boxes filled below need no showRow of their own.
            rKindChange(f.m_CombFDruleKind->currentText());
            showRow(FDPage::RuleKindRow, true);
            FDPage::fillOptions(f.m_CombFDdetectionRange, FDPage::optionsOf(d.value(QLatin1String("detection_range")).toObject()),
                        rule.value(QLatin1String("detection_range")).toVariant(), FDPage::detectionRangeTexts);
            // The empty table means rule types are shown as sent, which is why saveFDChannelConfig
            // stores this text untranslated.
            FDPage::fillOptions(f.m_CombFDruleType, FDPage::optionsOf(d.value(QLatin1String("rule_type")).toObject()),
                        rule.value(QLatin1String("rule_type")).toVariant(), {});
        } else if (key == QLatin1String("snap_frequency")) {
            FDPage::setLimits(f.m_SpinbFDsnapFrequency, f.rows[FDPage::SnapFrequencyRow].rangeLabel, d, v);
        } else if (key == QLatin1String("roll_range")) {
            FDPage::setLimits(f.m_SpinbFDrollRange, f.rows[FDPage::RollRow].rangeLabel, d, v);
        } else if (key == QLatin1String("pitch_range")) {
            FDPage::setLimits(f.m_SpinbFDpitchRange, f.rows[FDPage::PitchRow].rangeLabel, d, v);
        } else if (key == QLatin1String("yaw_range")) {
            FDPage::setLimits(f.m_SpinbFDyawRange, f.rows[FDPage::YawRow].rangeLabel, d, v);
        } else if (key == QLatin1String("picture_quality")) {
            FDPage::setLimits(f.m_SpinbFDpictureQuality, f.rows[FDPage::QualityRow].rangeLabel, d, v);
        } else if (key == QLatin1String("min_pixel")) {
            FDPage::setLimits(f.m_SpinbFDminPixel, f.rows[FDPage::MinPixelRow].rangeLabel, d, v);
            showRow(FDPage::MinPixelRow, true);
        } else if (key == QLatin1String("max_pixel")) {
            FDPage::setLimits(f.m_SpinbFDmaxPixel, f.rows[FDPage::MaxPixelRow].rangeLabel, d, v);
            showRow(FDPage::MaxPixelRow, true);
        }
    }
    update();
    // Comes last, so a receiver that asks the page about its channel or rule finds the new state
    // complete.
    emit channelChange(currentChannel);
}

QJsonObject ktSetupFDWidget::buildSetBody() const
{
    // Works on the stored records, not on the widgets; save stores the form before it signals for
    // this reason.
    return AiSetupPage::buildSetBody(getMap, [](const QString &item, const QVariant &value) -> QJsonValue {
        if (FDPage::isSwitchItem(item))
            return value.toBool();
        if (FDPage::isOptionItem(item))
            return value.toString();
        if (FDPage::isNumberItem(item))
            return value.toInt();
        // Restores the wrapper that parseGetReply took off, with the rule first put into its form
        // for the device.
        if (item == QLatin1String("rule_info"))
            return QJsonObject{{QStringLiteral("rule_number1"), RuleQuad::forDevice(value.toJsonObject())}};
        // Undefined is Qt's mark for "no value", as distinct from a JSON null.
        return QJsonValue(QJsonValue::Undefined);
    });
}

// Leaves just the hint and the refresh button on the page, so asking again is the one action
// offered. The records are not touched.
void ktSetupFDWidget::showFailureHint()
{
    hideAllOptions();
    AiSetupPage::HintRow{m_form->m_LabFDResHint, m_form->hintSpacer}.show(AiSetupPage::FailureHintText, this);
    m_form->m_BtnFDrefresh->show();
}

void ktSetupFDWidget::setPicture(const QPixmap &shown)
{
    // Measured before the picture is replaced. Repainting the union of both areas also wipes the
    // rim of a larger old picture when the new one is smaller.
    const QRect shownBefore = m_canvas.pictureArea(picture.size());
    picture = shown;
    update(shownBefore.united(m_canvas.pictureArea(picture.size())));
}

void ktSetupFDWidget::hideAllOptions()
{
    ktSetupFDWidgetForm &f = *m_form;
    for (int row = 0; row < 19; ++row)
        showRow(row, false);
    AiSetupPage::HintRow{f.m_LabFDResHint, f.hintSpacer}.hide();
    f.m_BtnFDsave->hide();
    f.m_BtnFDrefresh->hide();
    f.m_BtnFDfrontalDefault->hide();
    f.m_BtnFDmultiDefault->hide();
}

// Copies the widgets into the channel's record in getMap. The form must be showing that channel,
// because the widgets carry no mark of whose values they hold. Returns false, with nothing stored,
// when the channel has no record or the pixel limits are refused.
bool ktSetupFDWidget::saveFDChannelConfig(const QString &channel)
{
    const ktSetupFDWidgetForm &f = *m_form;
    const auto entry = getMap.constFind(channel);
    if (entry == getMap.constEnd() || entry->isEmpty())
        return false;
    // A limit the channel does not offer has no row to mend it on and is not
    // stored, so only offered limits can refuse the form.
    const QStringList offered = rangeMap.value(channel).keys();
    const int min = f.m_SpinbFDminPixel->value();
    const int max = f.m_SpinbFDmaxPixel->value();
    const bool limitsOffered = offered.contains(QStringLiteral("min_pixel")) || offered.contains(QStringLiteral("max_pixel"));
    // Equal limits are refused as well: 200 and 200 fail, 100 and 200 pass. One offered limit is
    // enough for the check to apply.
    if (limitsOffered && min >= max) {
        qCDebug(lcFaceId) << __LINE__ << "saveFDChannelConfig"
                          << "max: " << max << " min: " << min;
        // The notice helper may not exist; the form is then refused with only the log line.
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(FDPage::PixelLimitsRefusedText),
                                 NoticeKind::Failure);
        return false;
    }
    // The callback gives the new value of an item from its widget. The token tables turn shown
    // texts back into device strings, so the record never depends on the language of the page.
    AiSetupPage::storeRecord(getMap, channel, offered, [&f](const QString &item, const QVariant &stored) -> QVariant {
        using AiSetupPage::textToToken;
        if (item == QLatin1String("snap_mode"))
            return textToToken(f.m_CombFDsnapMode->currentText(), FDPage::optionTokens);
        if (item == QLatin1String("snap_num"))
            return textToToken(f.m_CombFDsnapNum->currentText(), FDPage::optionTokens);
        if (item == QLatin1String("apply_mode"))
            return textToToken(f.m_CombFDapplyMode->currentText(), FDPage::optionTokens);
        if (item == QLatin1String("detection_mode"))
            return textToToken(f.m_CombFDdetectionMode->currentText(), FDPage::optionTokens);
        if (item == QLatin1String("switch"))
            return f.m_BtnFDenable->getStatus();
        if (item == QLatin1String("iva_lines"))
            return f.m_BtnFDdynamic->getStatus();
        if (item == QLatin1String("face_enhance"))
            return f.m_BtnFDenhance->getStatus();
        if (item == QLatin1String("face_attribute"))
            return f.m_BtnFDattribute->getStatus();
        if (item == QLatin1String("snap_frequency"))
            return f.m_SpinbFDsnapFrequency->value();
        if (item == QLatin1String("roll_range"))
            return f.m_SpinbFDrollRange->value();
        if (item == QLatin1String("pitch_range"))
            return f.m_SpinbFDpitchRange->value();
        if (item == QLatin1String("yaw_range"))
            return f.m_SpinbFDyawRange->value();
        if (item == QLatin1String("picture_quality"))
            return f.m_SpinbFDpictureQuality->value();
        if (item == QLatin1String("min_pixel"))
            return f.m_SpinbFDminPixel->value();
        if (item == QLatin1String("max_pixel"))
            return f.m_SpinbFDmaxPixel->value();
        if (item == QLatin1String("rule_info")) {
            // Starts from the stored rule, because the drawn geometry lives there and has no
            // widget in the form. Only the range, type and kind are replaced.
            QJsonObject rule = stored.toJsonObject();
            rule.insert(QStringLiteral("detection_range"),
                        textToToken(f.m_CombFDdetectionRange->currentText(), FDPage::detectionRangeTexts));
            rule.insert(QStringLiteral("rule_type"), f.m_CombFDruleType->currentText());
            rule.insert(QStringLiteral("rule_kind"), textToToken(f.m_CombFDruleKind->currentText(), FDPage::ruleKindTexts));
            return rule;
        }
        // An item without a widget keeps the value it had.
        return stored;
    });
    return true;
}

// Greys or enables the controls that mean something only while the function is on. The enable
// toggle and the channel box stay usable, or the function could not be switched on again; the push
// buttons are left alone too.
void ktSetupFDWidget::setBtnstatus(bool status)
{
    const ktSetupFDWidgetForm &f = *m_form;
    // The casts give the list one element type; it could not be deduced from mixed pointer types.
    for (QWidget *control : {static_cast<QWidget *>(f.m_CombFDapplyMode), static_cast<QWidget *>(f.m_CombFDdetectionMode),
                             static_cast<QWidget *>(f.m_CombFDdetectionRange), static_cast<QWidget *>(f.m_CombFDruleKind),
                             static_cast<QWidget *>(f.m_CombFDsnapMode), static_cast<QWidget *>(f.m_CombFDsnapNum),
                             static_cast<QWidget *>(f.m_CombFDruleType)})
        control->setEnabled(status);
    // The toggles are switched through their own setBtnEnabled, not through QWidget's setEnabled.
    f.m_BtnFDattribute->setBtnEnabled(status);
    f.m_BtnFDdynamic->setBtnEnabled(status);
    f.m_BtnFDenhance->setBtnEnabled(status);
    for (QSpinBox *spin : {f.m_SpinbFDmaxPixel, f.m_SpinbFDminPixel, f.m_SpinbFDsnapFrequency, f.m_SpinbFDrollRange,
                           f.m_SpinbFDyawRange, f.m_SpinbFDpictureQuality, f.m_SpinbFDpitchRange})
        spin->setEnabled(status);
}

void ktSetupFDWidget::ChangeFDmodel(const QString &ComboxText)
{
    // The argument is the text on screen, so it is compared with the text in the current language,
    // not with "IntervalMode".
    const bool interval = ComboxText == LanguageTable::text(FDPage::IntervalText);
    showRow(FDPage::SnapNumRow, interval);
    showRow(FDPage::SnapFrequencyRow, interval);
}

void ktSetupFDWidget::ChangeFDContorl(const QString &ComboxText)
{
    const bool customised = ComboxText == LanguageTable::text(FDPage::CustomizeText);
    // Covers rows 9 to 12: roll, pitch, yaw and quality.
    for (int row = FDPage::RollRow; row <= FDPage::QualityRow; ++row)
        showRow(row, customised);
    m_form->m_BtnFDfrontalDefault->setVisible(customised);
    m_form->m_BtnFDmultiDefault->setVisible(customised);
}

void ktSetupFDWidget::currentFDChannelChange(const QString &curChannel)
{
    // Must run before fillForm, which overwrites the widgets; currentChannel still names the old
    // channel here. The result is not used: if the pixel limits are refused, the page still moves
    // on and the old record keeps its earlier values.
    saveFDChannelConfig(currentChannel);
    fillForm(curChannel);
}

void ktSetupFDWidget::rKindChange(const QString &curKind)
{
    // A text that is neither kind, such as that of an empty combo box, leaves both rows as they
    // are. During fillForm that means hidden, since hideAllOptions ran first.
    if (curKind == LanguageTable::text(FDPage::RectText)) {
        showRow(FDPage::DetectionRangeRow, true);
        showRow(FDPage::RuleTypeRow, false);
    } else if (curKind == LanguageTable::text(FDPage::LineText)) {
        showRow(FDPage::DetectionRangeRow, false);
        showRow(FDPage::RuleTypeRow, true);
    }
    update();
}

void ktSetupFDWidget::save()
{
    const QString channel = m_form->m_CombFDchannel->currentText();
    // The box is empty until a channel has been filled in, and there is nothing to store then.
    if (channel.isEmpty())
        return;
    // The signal goes out only when the record took the form, so a refused form sends nothing.
    if (saveFDChannelConfig(channel))
        emit savaFDRrq();
}

void ktSetupFDWidget::setPoseDefaults(int quality, int pitch, int roll, int yaw)
{
    const ktSetupFDWidgetForm &f = *m_form;
    // The spin boxes clamp to the channel's limits: a yaw of 180 on a channel that ends at 90
    // becomes 90.
    f.m_SpinbFDpictureQuality->setValue(quality);
    f.m_SpinbFDpitchRange->setValue(pitch);
    f.m_SpinbFDrollRange->setValue(roll);
    f.m_SpinbFDyawRange->setValue(yaw);
}

bool ktSetupFDWidget::quadKind() const
{
    // Asks the combo box and not the stored rule, so a newly chosen kind takes effect before the
    // form is saved. The other queries on the rule boxes work the same way.
    return m_form->m_CombFDruleKind->currentText() == LanguageTable::text(FDPage::RectText);
}

bool ktSetupFDWidget::lineKind() const
{
    return m_form->m_CombFDruleKind->currentText() == LanguageTable::text(FDPage::LineText);
}

bool ktSetupFDWidget::fullScreen() const
{
    return m_form->m_CombFDdetectionRange->currentText() == LanguageTable::text(FDPage::FullScreenText);
}

QString ktSetupFDWidget::ruleTypeShown() const
{
    return m_form->m_CombFDruleType->currentText();
}

int ktSetupFDWidget::pictureLeft() const
{
    const QComboBox *channels = m_form->m_CombFDchannel;
    // The picture starts 30 pixels right of the channel box: at x = 150 and 290 wide, it starts at
    // 470. The value is only as current as the last layout pass.
    return channels->x() + channels->width() + 30;
}

RuleFrame ktSetupFDWidget::quadFrame() const
{
    // An unknown channel gives an empty object here, not an error, because value() falls back to a
    // default.
    const QJsonObject limits = rangeMap.value(currentChannel).value(QStringLiteral("rule_info"));
    return RuleFrame::of(limits, picture.size());
}

RuleFrame ktSetupFDWidget::lineFrame() const
{
    const QJsonObject limits = rangeMap.value(currentChannel).value(QStringLiteral("rule_info"));
    const QJsonObject ends = AiSetupPage::member(limits, {"rule_line", "items"});
    RuleFrame frame;
    // The maxima of the first end's x and y serve as the coordinate range for the whole line. A
    // missing member reads as 0.
    frame.rangeX = ends.value(QLatin1String("x1")).toObject().value(QLatin1String("max")).toInt(0);
    frame.rangeY = ends.value(QLatin1String("y1")).toObject().value(QLatin1String("max")).toInt(0);
    frame.picture = picture.size();
    return frame;
}
