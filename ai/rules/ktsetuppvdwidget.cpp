/*
 * Shows and edits one detection area and its settings per channel, building the visible rows from
 * what the device says it offers. Range replies fill rangeMap and Get replies fill getMap, both by
 * channel; fillForm() puts one channel's entries into the controls, storeForm() copies them back
 * into getMap, and buildSetBody() turns getMap into the Set body. Edits in the controls therefore
 * reach the device only if storeForm() runs first, as save() and currentChannelChange() see to.
 * The area itself bypasses the controls: m_canvas is handed getMap directly by the mouse handlers,
 * and the paint handler draws from it.
 */
#include "ai/rules/ktsetuppvdwidget.h"

#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>

namespace PvdPage {

using AiSetupPage::TokenText;

// Tokens the device sends for an item, and the UI texts the combo boxes show
// for them; a token without an entry is shown as it comes.
const std::initializer_list<TokenText> snapModeTexts = {
    {"Default", 53}, {"RealTimeMode", 1614}, {"IntervalMode", 1616}};
// Only this option needs a text; the other counts are shown just as the device sends them.
const std::initializer_list<TokenText> snapNumTexts = {{"Unlimited", 1617}};
const std::initializer_list<TokenText> detectionModeTexts = {{"StaticMode", 1620}, {"MotionMode", 1621}};
// Snap mode, snap number and detection mode are turned back into tokens by
// one table.
const std::initializer_list<TokenText> modeTokens = {{"Default", 53},     {"RealTimeMode", 1614},
                                                     {"IntervalMode", 1616}, {"Unlimited", 1617},
                                                     {"StaticMode", 1620}, {"MotionMode", 1621}};
// Used when the device describes the type as one string. The array form has its own spellings
// below, for example "Motor Vehicle" where this table has "Vehicle".
const std::initializer_list<TokenText> detectionTypeTexts = {
    {"Off", 1098}, {"Pedestrian", 1626}, {"Vehicle", 1007}, {"Pedestrian & Vehicle", 1628}};
const std::initializer_list<TokenText> detectionRangeTexts = {{"FullScreen", 1624}, {"Customize", 1061}};

// The snap-mode text that shows the snap number and frequency rows.
constexpr int IntervalModeText = 1616;
// The detection-range text under which no area is drawn.
constexpr int FullScreenText = 1624;

// The detection types of the array form, in the order they are sent.
const char PedestrianType[] = "Pedestrian";
// These spellings are compared with the device's options and stored values and are sent back
// unchanged, so they are protocol tokens and must not be translated.
const char MotorVehicleType[] = "Motor Vehicle";
const char NonMotorizedType[] = "Non-motorized Vehicle";

// Goes through QVariant so that numeric options survive: a JSON 3 becomes "3", while
// QJsonValue::toString() would give an empty string for it. getValue() converts stored choices the
// same way, which lets the two be compared.
QStringList optionStrings(const QJsonArray &options)
{
    QStringList strings;
    for (const QJsonValue &option : options)
        strings.append(option.toVariant().toString());
    return strings;
}

// Refills a choice with the options in the device's order, shown through
// the table, and selects the last option whose token is value (the first
// when none is).
void fillChoice(QComboBox *combo, const QJsonArray &options, std::initializer_list<TokenText> table,
                const QString &value)
{
    combo->clear();
    // Starts at 0 so that a value missing from the options, or no stored value, selects the first
    // entry.
    int selected = 0;
    const QStringList tokens = optionStrings(options);
    for (int i = 0; i < tokens.size(); ++i) {
        combo->addItem(AiSetupPage::tokenToText(tokens.at(i), table));
        if (tokens.at(i) == value)
            selected = i;
    }
    // An empty option list leaves the box without a selection, and its current text is then empty.
    combo->setCurrentIndex(tokens.isEmpty() ? -1 : selected);
}

// Sets the limits before the value because QSpinBox clamps to them: with min 1 and max 100 a
// stored 0 is shown as 1 and the label reads "(1~100)". Limits missing from the description count
// as 0, which pins the value to 0.
void fillNumber(QSpinBox *spin, QLabel *rangeLabel, const QJsonObject &description, const QVariant &value)
{
    spin->setMinimum(description.value(QLatin1String("min")).toInt(0));
    spin->setMaximum(description.value(QLatin1String("max")).toInt(0));
    spin->setValue(value.toInt());
    rangeLabel->setText(QStringLiteral("(%1~%2)").arg(spin->minimum()).arg(spin->maximum()));
}

// A row spacer as a shown row has it, or collapsed with its row.
void openSpacer(QSpacerItem *spacer)
{
    if (spacer != nullptr)
        spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A hidden row's spacer must give up its expanding policy too, or the empty row would still claim
// space in the grid.
void collapseSpacer(QSpacerItem *spacer)
{
    if (spacer != nullptr)
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Turns one item of a Get reply into the type the form works with; setValue() is its counterpart
// and has to know the same item names. A missing or mistyped switch reads as false and a number as
// 0, while an item not listed here gives an invalid QVariant.
QVariant getValue(const QString &item, const QJsonValue &value)
{
    if (item == QLatin1String("detection_mode") || item == QLatin1String("snap_mode")
        || item == QLatin1String("snap_num"))
        return value.toVariant().toString();
    if (item == QLatin1String("detection_type")) {
        // The stored type follows the reply: a non-empty string stays a string, an array becomes a
        // string list, and anything else becomes an empty list. detectionTypeJson() accepts both
        // forms.
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
        return value.isArray() ? value.toVariant().toStringList() : QStringList();
    }
    if (item == QLatin1String("iva_lines") || item == QLatin1String("switch"))
        return value.toBool(false);
    if (item == QLatin1String("max_pixel") || item == QLatin1String("min_pixel")
        || item == QLatin1String("sensitivity") || item == QLatin1String("snap_frequency"))
        return value.toInt(0);
    // Just the first numbered rule is kept, unwrapped; setValue() wraps it under the same key
    // again.
    if (item == QLatin1String("rule_info"))
        return value.toObject().value(QLatin1String("rule_number1")).toObject();
    return QVariant();
}

// One detection type goes as a string, none or several as an array.
QJsonValue detectionTypeJson(const QVariant &value)
{
    QStringList types;
    if (value.type() == QVariant::String) {
        if (!value.toString().isEmpty())
            types.append(value.toString());
    } else {
        types = value.toStringList();
    }
    if (types.size() == 1 && !types.first().isEmpty())
        return types.first();
    return QJsonArray::fromStringList(types);
}

// Converts a getMap value to the JSON for the Set body, by the same item names as getValue(). The
// rule passes through RuleQuad::forDevice() on its way out.
QJsonValue setValue(const QString &item, const QVariant &value)
{
    if (item == QLatin1String("detection_mode") || item == QLatin1String("snap_mode")
        || item == QLatin1String("snap_num"))
        return value.toString();
    if (item == QLatin1String("detection_type"))
        return detectionTypeJson(value);
    if (item == QLatin1String("iva_lines") || item == QLatin1String("switch"))
        return value.toBool();
    if (item == QLatin1String("max_pixel") || item == QLatin1String("min_pixel")
        || item == QLatin1String("sensitivity") || item == QLatin1String("snap_frequency"))
        return value.toInt();
    if (item == QLatin1String("rule_info"))
        return QJsonObject{{QStringLiteral("rule_number1"), RuleQuad::forDevice(value.toJsonObject())}};
    // QJsonObject does not store an undefined value, so this stands for "no entry" and not for a
    // JSON null.
    return QJsonValue(QJsonValue::Undefined);
}

// The rows of the form's grid, top to bottom.
enum PvdRow {
    // The values serve both as grid row numbers and as indexes into rowSpacer, from 0 for this row
    // to 11 for DetectionRangeRow. A row added here needs rowSpacer to grow with it.
    ChannelRow,
    EnableRow,
    SensitivityRow,
    DynamicRow,
    SnapModeRow,
    SnapNumRow,
    SnapFrequencyRow,
    MinPixelRow,
    MaxPixelRow,
    DetectionTypeRow,
    DetectionModeRow,
    DetectionRangeRow
};

} // namespace PvdPage

// Plain pointers to the controls, layouts and spacers that buildForm() creates. The struct owns
// none of them: the widgets belong to the page and the layout items to their layouts, so deleting
// the struct leaves them alone.
struct ktSetupPVDWidgetForm
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_LabPVDchannel = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QComboBox *m_CombPVDchannel = nullptr;
    QLabel *m_LabPVDenable = nullptr;
    KTAlarmConfigBtn *m_BtnPVDenable = nullptr;
    QLabel *m_LabPVDsensitivity = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QSpinBox *m_SpinbPVDsensitivity = nullptr;
    QLabel *m_LabPVDsensitivityRange = nullptr;
    QLabel *m_LabPVDdynamic = nullptr;
    KTAlarmConfigBtn *m_BtnPVDdynamic = nullptr;
    QLabel *m_LabPVDsnapMode = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QComboBox *m_CombPVDsnapMode = nullptr;
    QLabel *m_LabPVDsnapNum = nullptr;
    QHBoxLayout *m_LayoutPVDsnapNum = nullptr;
    QComboBox *m_CombPVDsnapNum = nullptr;
    QLabel *m_LabPVDsnapFrequency = nullptr;
    QHBoxLayout *horizontalLayout_10 = nullptr;
    QSpinBox *m_SpinbPVDsnapFrequency = nullptr;
    QLabel *m_LabPVDsnapFrequencyRange = nullptr;
    QLabel *m_LabPVDminPixel = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    QSpinBox *m_SpinbPVDminPixel = nullptr;
    QLabel *m_LabPVDminPixelRange = nullptr;
    QLabel *m_LabPVDmaxPixel = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QSpinBox *m_SpinbPVDmaxPixel = nullptr;
    QLabel *m_LabPVDmaxPixelRange = nullptr;
    QLabel *m_LabPVDdetectionType = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QComboBox *m_CombPVDdetectionType = nullptr;
    QLabel *m_LabPVDdetectionMode = nullptr;
    QHBoxLayout *horizontalLayout_11 = nullptr;
    QComboBox *m_CombPVDdetectionMode = nullptr;
    QLabel *m_LabPVDdetectionRange = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QComboBox *m_CombPVDdetectionRange = nullptr;
    // The spacer at the end of each grid row; the two switch rows have none.
    std::array<QSpacerItem *, 12> rowSpacer{};
    QHBoxLayout *horizontalLayout_14 = nullptr;
    QLabel *m_LabPVDResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout_13 = nullptr;
    QPushButton *m_BtnPVDsave = nullptr;
    QPushButton *m_BtnPVDrefresh = nullptr;
};

ktSetupPVDWidget::ktSetupPVDWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupPVDWidgetForm>())
{
    // The form comes first, since the texts, the hint label and the connections all use its
    // pointers.
    buildForm();
    AiSetupPage::applyPalette(this);
    setTexts();
    m_form->m_LabPVDResHint->hide();
    // Delivers moves without a held button too, so the canvas can follow the pointer between the
    // clicks of a placement.
    setMouseTracking(true);
    picture = AiSetupPage::placeholderPicture();

    // The boxes for the array form of the detection type are made once and kept hidden. fillForm()
    // and storeForm() use them without a null check, so they must exist before either is called.
    pedestrianCheck = new QCheckBox(this);
    motorVehicleCheck = new QCheckBox(this);
    nonMotorizedCheck = new QCheckBox(this);
    // Starts without a parent, meaning outside the form; showDetectionTypeBoxes() puts it in and
    // showDetectionTypeChoice() takes it out again.
    detectionTypeLayout = new QVBoxLayout;
    for (QCheckBox *box : {pedestrianCheck, motorVehicleCheck, nonMotorizedCheck}) {
        box->setObjectName(QStringLiteral("HeadercheckBox"));
        box->hide();
        detectionTypeLayout->addWidget(box);
    }
    // A check box takes "&" for a shortcut mark; the texts mean it as such.
    auto label = [](const QString &text) { return QString(text).replace(QLatin1Char('&'), QLatin1String("&&")); };
    pedestrianCheck->setText(label(LanguageTable::text(1626)));
    motorVehicleCheck->setText(label(LanguageTable::text(1007)));
    // The table's text for this place reads "Pedestrian & Vehicle", the
    // opposite of what the box stands for; like any type without a text of
    // its own it shows the device's name.
    nonMotorizedCheck->setText(label(QLatin1String(PvdPage::NonMotorizedType)));

    makeConnections();
}

// Defined here because the unique_ptr can only delete ktSetupPVDWidgetForm where that struct is
// complete.
ktSetupPVDWidget::~ktSetupPVDWidget()
{
    // Inside the form the layout goes with it; outside it belongs to no one.
    if (detectionTypeLayout->parent() == nullptr)
        delete detectionTypeLayout;
}

// Builds a left column with the grid of settings, the hint row and the buttons, and leaves the
// space to its right empty for the picture that paintEvent() draws there. Each control has to be
// created before the rowLayout() call that lists it, because the list copies the pointers as they
// are at that moment.
void ktSetupPVDWidget::buildForm()
{
    ktSetupPVDWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupPVDWidget"));
    resize(828, 642);

    f.horizontalLayout_2 = new QHBoxLayout(this);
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

    auto label = [this, &f](QLabel *&target, const char *name, int row) {
        target = new QLabel(this);
        target->setObjectName(QLatin1String(name));
        f.gridLayout->addWidget(target, row, 0);
    };
    // Column 1 of a row: its controls in a horizontal layout closed by the
    // row spacer.
    auto rowLayout = [&f](QHBoxLayout *&target, const char *name, int row, std::initializer_list<QWidget *> widgets) {
        target = new QHBoxLayout;
        target->setObjectName(QLatin1String(name));
        for (QWidget *widget : widgets)
            target->addWidget(widget);
        // The spacer takes up the spare width, which keeps the controls at the left. It is
        // recorded by row so that the row can later be opened and collapsed.
        f.rowSpacer[row] = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        target->addSpacerItem(f.rowSpacer[row]);
        f.gridLayout->addLayout(target, row, 1);
    };
    auto combo = [this](QComboBox *&target, const char *name) {
        target = new QComboBox(this);
        target->setObjectName(QLatin1String(name));
        target->setMinimumWidth(290);
        return target;
    };
    // Creates the number box and its range label but places neither; the rowLayout() call that
    // follows does.
    auto spin = [this](QSpinBox *&target, QLabel *&range, const char *name, const char *rangeName) {
        target = new QSpinBox(this);
        target->setObjectName(QLatin1String(name));
        target->setMinimumWidth(180);
        range = new QLabel(this);
        range->setObjectName(QLatin1String(rangeName));
    };
    // A switch goes straight into the grid without a row layout, so its rowSpacer entry stays
    // null. This is why openSpacer() and collapseSpacer() test for null.
    auto toggle = [this, &f](KTAlarmConfigBtn *&target, const char *name, int row) {
        target = new KTAlarmConfigBtn(this);
        target->setObjectName(QLatin1String(name));
        target->setFrameShape(QFrame::StyledPanel);
        target->setFrameShadow(QFrame::Raised);
        f.gridLayout->addWidget(target, row, 1);
    };

    label(f.m_LabPVDchannel, "m_LabPVDchannel", PvdPage::ChannelRow);
    combo(f.m_CombPVDchannel, "m_CombPVDchannel")->setMaximumWidth(180);
    rowLayout(f.horizontalLayout_7, "horizontalLayout_7", PvdPage::ChannelRow, {f.m_CombPVDchannel});

    label(f.m_LabPVDenable, "m_LabPVDenable", PvdPage::EnableRow);
    toggle(f.m_BtnPVDenable, "m_BtnPVDenable", PvdPage::EnableRow);

    label(f.m_LabPVDsensitivity, "m_LabPVDsensitivity", PvdPage::SensitivityRow);
    spin(f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange, "m_SpinbPVDsensitivity", "m_LabPVDsensitivityRange");
    rowLayout(f.horizontalLayout_12, "horizontalLayout_12", PvdPage::SensitivityRow,
              {f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange});

    label(f.m_LabPVDdynamic, "m_LabPVDdynamic", PvdPage::DynamicRow);
    toggle(f.m_BtnPVDdynamic, "m_BtnPVDdynamic", PvdPage::DynamicRow);

    label(f.m_LabPVDsnapMode, "m_LabPVDsnapMode", PvdPage::SnapModeRow);
    combo(f.m_CombPVDsnapMode, "m_CombPVDsnapMode");
    rowLayout(f.horizontalLayout_6, "horizontalLayout_6", PvdPage::SnapModeRow, {f.m_CombPVDsnapMode});

    label(f.m_LabPVDsnapNum, "m_LabPVDsnapNum", PvdPage::SnapNumRow);
    combo(f.m_CombPVDsnapNum, "m_CombPVDsnapNum");
    rowLayout(f.m_LayoutPVDsnapNum, "m_LayoutPVDsnapNum", PvdPage::SnapNumRow, {f.m_CombPVDsnapNum});

    label(f.m_LabPVDsnapFrequency, "m_LabPVDsnapFrequency", PvdPage::SnapFrequencyRow);
    spin(f.m_SpinbPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange, "m_SpinbPVDsnapFrequency",
         "m_LabPVDsnapFrequencyRange");
    rowLayout(f.horizontalLayout_10, "horizontalLayout_10", PvdPage::SnapFrequencyRow,
              {f.m_SpinbPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange});

    label(f.m_LabPVDminPixel, "m_LabPVDminPixel", PvdPage::MinPixelRow);
    spin(f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange, "m_SpinbPVDminPixel", "m_LabPVDminPixelRange");
    rowLayout(f.horizontalLayout_8, "horizontalLayout_8", PvdPage::MinPixelRow, {f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange});

    label(f.m_LabPVDmaxPixel, "m_LabPVDmaxPixel", PvdPage::MaxPixelRow);
    spin(f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange, "m_SpinbPVDmaxPixel", "m_LabPVDmaxPixelRange");
    rowLayout(f.horizontalLayout_9, "horizontalLayout_9", PvdPage::MaxPixelRow, {f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange});

    label(f.m_LabPVDdetectionType, "m_LabPVDdetectionType", PvdPage::DetectionTypeRow);
    combo(f.m_CombPVDdetectionType, "m_CombPVDdetectionType");
    rowLayout(f.horizontalLayout_5, "horizontalLayout_5", PvdPage::DetectionTypeRow, {f.m_CombPVDdetectionType});

    label(f.m_LabPVDdetectionMode, "m_LabPVDdetectionMode", PvdPage::DetectionModeRow);
    combo(f.m_CombPVDdetectionMode, "m_CombPVDdetectionMode");
    rowLayout(f.horizontalLayout_11, "horizontalLayout_11", PvdPage::DetectionModeRow, {f.m_CombPVDdetectionMode});

    label(f.m_LabPVDdetectionRange, "m_LabPVDdetectionRange", PvdPage::DetectionRangeRow);
    combo(f.m_CombPVDdetectionRange, "m_CombPVDdetectionRange");
    rowLayout(f.horizontalLayout_4, "horizontalLayout_4", PvdPage::DetectionRangeRow, {f.m_CombPVDdetectionRange});

    f.verticalLayout->addLayout(f.gridLayout);

    f.horizontalLayout_14 = new QHBoxLayout;
    f.horizontalLayout_14->setObjectName(QStringLiteral("horizontalLayout_14"));
    f.horizontalLayout_14->setContentsMargins(0, 10, 0, 10);
    f.m_LabPVDResHint = new QLabel(this);
    f.m_LabPVDResHint->setObjectName(QStringLiteral("m_LabPVDResHint"));
    f.horizontalLayout_14->addWidget(f.m_LabPVDResHint);
    // Recorded because HintRow is given it together with the label each time the hint is shown or
    // hidden.
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_14->addSpacerItem(f.hintSpacer);
    f.verticalLayout->addLayout(f.horizontalLayout_14);

    f.horizontalLayout_13 = new QHBoxLayout;
    f.horizontalLayout_13->setObjectName(QStringLiteral("horizontalLayout_13"));
    f.horizontalLayout_13->setSpacing(10);
    f.horizontalLayout_13->setContentsMargins(0, 10, 0, 0);
    f.m_BtnPVDsave = new QPushButton(this);
    f.m_BtnPVDsave->setObjectName(QStringLiteral("m_BtnPVDsave"));
    f.m_BtnPVDsave->setMinimumSize(60, 25);
    f.horizontalLayout_13->addWidget(f.m_BtnPVDsave);
    f.m_BtnPVDrefresh = new QPushButton(this);
    f.m_BtnPVDrefresh->setObjectName(QStringLiteral("m_BtnPVDrefresh"));
    f.m_BtnPVDrefresh->setMinimumSize(60, 25);
    f.horizontalLayout_13->addWidget(f.m_BtnPVDrefresh);
    f.horizontalLayout_13->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.horizontalLayout_13);
    f.verticalLayout->addSpacerItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));

    f.horizontalLayout_2->addLayout(f.verticalLayout);
    f.horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Item 1 is the spacer beside the column; with all the stretch, it takes the extra width when
    // the page grows, and the picture has that room.
    f.horizontalLayout_2->setStretch(1, 1);
}

void ktSetupPVDWidget::setTexts()
{
    ktSetupPVDWidgetForm &f = *m_form;
    f.m_LabPVDchannel->setText(LanguageTable::text(1572));
    f.m_LabPVDenable->setText(LanguageTable::text(75));
    f.m_LabPVDsensitivity->setText(LanguageTable::text(1625));
    f.m_LabPVDdynamic->setText(LanguageTable::text(1594));
    f.m_LabPVDsnapMode->setText(LanguageTable::text(1597));
    f.m_LabPVDsnapNum->setText(LanguageTable::text(1599));
    f.m_LabPVDsnapFrequency->setText(LanguageTable::text(1600));
    f.m_LabPVDminPixel->setText(LanguageTable::text(1601));
    f.m_LabPVDmaxPixel->setText(LanguageTable::text(1602));
    f.m_LabPVDdetectionType->setText(LanguageTable::text(1554));
    f.m_LabPVDdetectionMode->setText(LanguageTable::text(1603));
    f.m_LabPVDdetectionRange->setText(LanguageTable::text(1605));
    f.m_BtnPVDsave->setText(LanguageTable::text(224));
    f.m_BtnPVDrefresh->setText(LanguageTable::text(1342));
}

// The combo boxes are tied by textActivated, which reports the user's choices only. fillForm() can
// refill them without setting off a channel change, but has to call ChangePVDmodel() itself.
void ktSetupPVDWidget::makeConnections()
{
    ktSetupPVDWidgetForm &f = *m_form;
    connect(f.m_BtnPVDenable, &KTAlarmConfigBtn::statusChange, this, &ktSetupPVDWidget::setBtnstatus);
    connect(f.m_CombPVDsnapMode, &QComboBox::textActivated, this, &ktSetupPVDWidget::ChangePVDmodel);
    connect(f.m_CombPVDchannel, &QComboBox::textActivated, this, &ktSetupPVDWidget::currentChannelChange);
    // The area shows or hides with the detection range at once.
    connect(f.m_CombPVDdetectionRange, &QComboBox::textActivated, this, [this] { update(); });
    connect(f.m_BtnPVDsave, &QPushButton::clicked, this, &ktSetupPVDWidget::save);
    // Signal to signal: a refresh stores nothing first, so it does not touch getMap here.
    connect(f.m_BtnPVDrefresh, &QPushButton::clicked, this, &ktSetupPVDWidget::refreshPVDReq);
}

// Drops both replies' data, after which fillForm() shows the empty hint and paintEvent() draws
// nothing. currentChannel is kept, so the next fillForm() can offer it to chooseChannel() again.
void ktSetupPVDWidget::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void ktSetupPVDWidget::parseRangeReply(const QJsonObject &reply)
{
    // Descriptions are kept as they come except for rule_info, which is passed through
    // ruleLimits() first; currentFrame() and the detection-range choice in fillForm() read that
    // result.
    AiSetupPage::readRangeReply(reply, rangeMap, [](const QString &item, const QJsonObject &description) {
        return item == QLatin1String("rule_info") ? AiSetupPage::ruleLimits(description) : description;
    });
}

void ktSetupPVDWidget::parseGetReply(const QJsonObject &reply)
{
    AiSetupPage::readGetReply(reply, getMap, &PvdPage::getValue);
}

// Shows one channel. All rows are hidden first and a row comes back only if the channel's Range
// names its item, so the Range decides what is visible and the Get reply only supplies values.
void ktSetupPVDWidget::fillForm(const QString &channel)
{
    ktSetupPVDWidgetForm &f = *m_form;
    hideAllOptions();
    // With no Range data there is no channel to show: the hint appears, currentChannel stays as it
    // was and channelChange is not emitted.
    if (rangeMap.isEmpty()) {
        AiSetupPage::HintRow{f.m_LabPVDResHint, f.hintSpacer}.show(AiSetupPage::EmptyHintText, this);
        return;
    }
    // Selection and picture belong to the channel shown before; the placeholder stands in until
    // setPicture() is called.
    m_canvas.resetSelection();
    picture = AiSetupPage::placeholderPicture();

    // Must be settled before the loop below, because ChangePVDmodel() looks up the offered items
    // by currentChannel.
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));
    f.m_LabPVDchannel->show();
    PvdPage::openSpacer(f.rowSpacer[PvdPage::ChannelRow]);
    f.m_CombPVDchannel->clear();
    f.m_CombPVDchannel->addItems(ChannelOrder::keysOf(rangeMap));
    f.m_CombPVDchannel->setCurrentText(currentChannel);
    f.m_CombPVDchannel->show();
    f.m_BtnPVDsave->show();

    // A local copy, so begin() and end() refer to the same container and not to two temporaries.
    const AiSetupPage::RangeRecord range = rangeMap.value(currentChannel);
    const QVariantMap values = getMap.value(currentChannel);
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QString &key = item.key();
        const QJsonObject &d = item.value();
        // An item the Get reply lacks gives an invalid QVariant, which reads as false, 0 or an
        // empty string. A switch is then off, a number goes to its lower limit if that is above 0,
        // and a choice falls to its first option.
        const QVariant v = values.value(key);
        const QJsonArray options = d.value(QLatin1String("items")).toArray();
        if (key == QLatin1String("detection_mode")) {
            PvdPage::fillChoice(f.m_CombPVDdetectionMode, options, PvdPage::detectionModeTexts, v.toString());
            f.m_LabPVDdetectionMode->show();
            f.m_CombPVDdetectionMode->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::DetectionModeRow]);
        } else if (key == QLatin1String("detection_type")) {
            // The description decides between two editors for the same item: one choice for
            // "string", a group of check boxes for "array". Under another type the row stays
            // hidden.
            const QString type = d.value(QLatin1String("type")).toString();
            if (type == QLatin1String("string")) {
                PvdPage::fillChoice(f.m_CombPVDdetectionType, options, PvdPage::detectionTypeTexts, v.toString());
                showDetectionTypeChoice();
            } else if (type == QLatin1String("array")) {
                showDetectionTypeBoxes(d, v.toStringList());
            }
        } else if (key == QLatin1String("iva_lines")) {
            f.m_LabPVDdynamic->show();
            f.m_BtnPVDdynamic->show();
            f.m_BtnPVDdynamic->setStatus(v.toBool());
        } else if (key == QLatin1String("max_pixel")) {
            PvdPage::fillNumber(f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange, d, v);
            f.m_LabPVDmaxPixel->show();
            f.m_SpinbPVDmaxPixel->show();
            f.m_LabPVDmaxPixelRange->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::MaxPixelRow]);
        } else if (key == QLatin1String("min_pixel")) {
            PvdPage::fillNumber(f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange, d, v);
            f.m_LabPVDminPixel->show();
            f.m_SpinbPVDminPixel->show();
            f.m_LabPVDminPixelRange->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::MinPixelRow]);
        } else if (key == QLatin1String("sensitivity")) {
            PvdPage::fillNumber(f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange, d, v);
            f.m_LabPVDsensitivity->show();
            f.m_SpinbPVDsensitivity->show();
            f.m_LabPVDsensitivityRange->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::SensitivityRow]);
        } else if (key == QLatin1String("rule_info")) {
            // The detection ranges are nested one level deeper than other options, inside the
            // rule's own description, and the stored choice likewise sits inside the rule object.
            const QJsonArray ranges = AiSetupPage::member(d, {"detection_range"}).value(QLatin1String("items")).toArray();
            const QString stored = v.toJsonObject().value(QLatin1String("detection_range")).toVariant().toString();
            PvdPage::fillChoice(f.m_CombPVDdetectionRange, ranges, PvdPage::detectionRangeTexts, stored);
            f.m_LabPVDdetectionRange->show();
            f.m_CombPVDdetectionRange->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::DetectionRangeRow]);
        } else if (key == QLatin1String("snap_frequency")) {
            // Shown or not by the snap mode.
            PvdPage::fillNumber(f.m_SpinbPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange, d, v);
        } else if (key == QLatin1String("snap_mode")) {
            PvdPage::fillChoice(f.m_CombPVDsnapMode, options, PvdPage::snapModeTexts, v.toString());
            // Called by hand because filling the box emits no textActivated. It sets visibility
            // only, going by rangeMap, so it does not matter whether the snap number and frequency
            // have been filled by now.
            ChangePVDmodel(f.m_CombPVDsnapMode->currentText());
            f.m_LabPVDsnapMode->show();
            f.m_CombPVDsnapMode->show();
            PvdPage::openSpacer(f.rowSpacer[PvdPage::SnapModeRow]);
        } else if (key == QLatin1String("snap_num")) {
            // Shown or not by the snap mode.
            PvdPage::fillChoice(f.m_CombPVDsnapNum, options, PvdPage::snapNumTexts, v.toString());
        } else if (key == QLatin1String("switch")) {
            f.m_LabPVDenable->show();
            f.m_BtnPVDenable->show();
            f.m_BtnPVDenable->setStatus(v.toBool());
            // Applies the stored state to the other controls directly, without relying on
            // setStatus() to report a change.
            setBtnstatus(v.toBool());
        }
    }
    update();
    // Sent last, so a receiver finds the form filled, and a picture it sets in reply is not
    // replaced by the placeholder above.
    emit channelChange(currentChannel);
}

// Switches the detection-type row to the single choice. The box layout is taken out of the row,
// and the boxes are hidden separately because they are children of the page and would otherwise
// stay visible.
void ktSetupPVDWidget::showDetectionTypeChoice()
{
    ktSetupPVDWidgetForm &f = *m_form;
    f.m_LabPVDdetectionType->show();
    f.m_CombPVDdetectionType->show();
    PvdPage::openSpacer(f.rowSpacer[PvdPage::DetectionTypeRow]);
    // A null parent is the mark for "outside the form"; showDetectionTypeBoxes() and the
    // destructor test the same thing.
    if (detectionTypeLayout->parent() != nullptr) {
        f.horizontalLayout_5->removeItem(detectionTypeLayout);
        detectionTypeLayout->setParent(nullptr);
    }
    for (QCheckBox *box : {pedestrianCheck, motorVehicleCheck, nonMotorizedCheck})
        box->hide();
}

// Switches the detection-type row to check boxes. With "Pedestrian" and "Motor Vehicle" offered
// and "Pedestrian" stored, two boxes appear and the first is ticked.
void ktSetupPVDWidget::showDetectionTypeBoxes(const QJsonObject &description, const QStringList &checked)
{
    ktSetupPVDWidgetForm &f = *m_form;
    const QStringList options =
        PvdPage::optionStrings(AiSetupPage::member(description, {"items"}).value(QLatin1String("items")).toArray());
    const std::pair<QCheckBox *, const char *> boxes[] = {{pedestrianCheck, PvdPage::PedestrianType},
                                                          {motorVehicleCheck, PvdPage::MotorVehicleType},
                                                          {nonMotorizedCheck, PvdPage::NonMotorizedType}};
    for (const auto &box : boxes) {
        // Ticked even when the box is not offered and stays hidden. storeForm() reads the tick and
        // not the visibility, so a type the device holds is kept on saving.
        box.first->setChecked(checked.contains(QLatin1String(box.second)));
        box.first->setVisible(options.contains(QLatin1String(box.second)));
    }
    f.m_CombPVDdetectionType->clear();
    // Hiding the choice is more than looks: storeForm() takes a hidden choice to mean that the
    // boxes hold the answer.
    f.m_CombPVDdetectionType->hide();
    f.m_LabPVDdetectionType->show();
    // Index 1 lies between the hidden choice and the row spacer. The parent test keeps the layout
    // from being inserted twice when two such channels follow each other.
    if (detectionTypeLayout->parent() == nullptr)
        f.horizontalLayout_5->insertLayout(1, detectionTypeLayout);
}

// Works from getMap alone and never looks at the controls, so storeForm() has to run before it for
// edits on screen to be included.
QJsonObject ktSetupPVDWidget::buildSetBody() const
{
    return AiSetupPage::buildSetBody(getMap, &PvdPage::setValue);
}

void ktSetupPVDWidget::showFailureHint()
{
    // Clears the rows first so that the hint does not stand beside settings from an earlier reply;
    // hideAllOptions() also hides the old hint, so it must come before show().
    hideAllOptions();
    AiSetupPage::HintRow{m_form->m_LabPVDResHint, m_form->hintSpacer}.show(AiSetupPage::FailureHintText, this);
}

void ktSetupPVDWidget::setPicture(const QPixmap &shown)
{
    // The old area is measured before the picture is replaced. Repainting both areas together
    // clears the rim that would remain when a smaller picture follows a larger one.
    const QRect shownBefore = m_canvas.pictureArea(picture.size());
    picture = shown;
    update(shownBefore.united(m_canvas.pictureArea(picture.size())));
}

// Brings the form to the blank state that fillForm() and showFailureHint() start from. The refresh
// button is not in the list, so the user can still ask again when there is nothing to show.
void ktSetupPVDWidget::hideAllOptions()
{
    ktSetupPVDWidgetForm &f = *m_form;
    const std::initializer_list<QWidget *> rows = {
        f.m_LabPVDchannel,         f.m_CombPVDchannel,        f.m_LabPVDenable,           f.m_BtnPVDenable,
        f.m_LabPVDsensitivity,     f.m_SpinbPVDsensitivity,   f.m_LabPVDsensitivityRange, f.m_LabPVDdynamic,
        f.m_BtnPVDdynamic,         f.m_LabPVDsnapMode,        f.m_CombPVDsnapMode,        f.m_LabPVDsnapNum,
        f.m_CombPVDsnapNum,        f.m_LabPVDsnapFrequency,   f.m_SpinbPVDsnapFrequency,  f.m_LabPVDsnapFrequencyRange,
        f.m_LabPVDminPixel,        f.m_SpinbPVDminPixel,      f.m_LabPVDminPixelRange,    f.m_LabPVDmaxPixel,
        f.m_SpinbPVDmaxPixel,      f.m_LabPVDmaxPixelRange,   f.m_LabPVDdetectionType,    f.m_CombPVDdetectionType,
        f.m_LabPVDdetectionMode,   f.m_CombPVDdetectionMode,  f.m_LabPVDdetectionRange,   f.m_CombPVDdetectionRange,
        f.m_BtnPVDsave,            pedestrianCheck,           motorVehicleCheck,          nonMotorizedCheck};
    for (QWidget *widget : rows)
        widget->hide();
    // The two switch rows have null entries here, which collapseSpacer() skips.
    for (QSpacerItem *spacer : f.rowSpacer)
        PvdPage::collapseSpacer(spacer);
    AiSetupPage::HintRow{f.m_LabPVDResHint, f.hintSpacer}.hide();
}

// Copies the controls into getMap for a channel. The controls must still show that channel, so
// this runs before fillForm() moves on to another one. The items come from the channel's Range,
// the same source that decided which rows were filled.
void ktSetupPVDWidget::storeForm(const QString &channel)
{
    const ktSetupPVDWidgetForm &f = *m_form;
    AiSetupPage::storeRecord(getMap, channel, rangeMap.value(channel).keys(),
                             [&f, this](const QString &item, const QVariant &stored) -> QVariant {
        // The boxes hold translated texts, so each choice is turned back into the device's token:
        // the text numbered 1616 is stored as "IntervalMode".
        if (item == QLatin1String("snap_mode"))
            return AiSetupPage::textToToken(f.m_CombPVDsnapMode->currentText(), PvdPage::modeTokens);
        if (item == QLatin1String("snap_num"))
            return AiSetupPage::textToToken(f.m_CombPVDsnapNum->currentText(), PvdPage::modeTokens);
        if (item == QLatin1String("detection_mode"))
            return AiSetupPage::textToToken(f.m_CombPVDdetectionMode->currentText(), PvdPage::modeTokens);
        if (item == QLatin1String("switch"))
            return f.m_BtnPVDenable->getStatus();
        if (item == QLatin1String("iva_lines"))
            return f.m_BtnPVDdynamic->getStatus();
        if (item == QLatin1String("snap_frequency"))
            return f.m_SpinbPVDsnapFrequency->value();
        if (item == QLatin1String("min_pixel"))
            return f.m_SpinbPVDminPixel->value();
        if (item == QLatin1String("sensitivity"))
            return f.m_SpinbPVDsensitivity->value();
        if (item == QLatin1String("max_pixel"))
            return f.m_SpinbPVDmaxPixel->value();
        if (item == QLatin1String("rule_info")) {
            // The area stays as the drawing left it. A channel whose Range
            // offers no detection ranges has an empty choice, which says
            // nothing about the range the device holds.
            QJsonObject rule = stored.toJsonObject();
            if (f.m_CombPVDdetectionRange->count() > 0)
                rule.insert(QStringLiteral("detection_range"),
                            AiSetupPage::textToToken(f.m_CombPVDdetectionRange->currentText(),
                                                     PvdPage::detectionRangeTexts));
            return rule;
        }
        if (item == QLatin1String("detection_type")) {
            // isHidden() tells whether the choice itself was hidden, as the check-box form does.
            // isVisible() would also be false while the whole page is not on screen, and the boxes
            // would then be read by mistake.
            if (!f.m_CombPVDdetectionType->isHidden())
                return AiSetupPage::textToToken(f.m_CombPVDdetectionType->currentText(), PvdPage::detectionTypeTexts);
            QStringList checked;
            if (pedestrianCheck->isChecked())
                checked.append(QLatin1String(PvdPage::PedestrianType));
            if (motorVehicleCheck->isChecked())
                checked.append(QLatin1String(PvdPage::MotorVehicleType));
            if (nonMotorizedCheck->isChecked())
                checked.append(QLatin1String(PvdPage::NonMotorizedType));
            // May be empty or hold a single type; detectionTypeJson() picks the JSON form when the
            // body is built.
            return checked;
        }
        // An item without a control keeps the value it had.
        return stored;
    });
}

// Greys out the settings when detection is off, but leaves the switch itself, the channel choice
// and the two buttons usable, so that the off state can be saved and detection turned on again.
void ktSetupPVDWidget::setBtnstatus(bool status)
{
    ktSetupPVDWidgetForm &f = *m_form;
    const std::initializer_list<QWidget *> controls = {
        f.m_CombPVDdetectionMode,  f.m_CombPVDdetectionRange, f.m_CombPVDsnapMode,    f.m_CombPVDsnapNum,
        f.m_CombPVDdetectionType,  f.m_SpinbPVDmaxPixel,      f.m_SpinbPVDminPixel,   f.m_SpinbPVDsnapFrequency,
        f.m_SpinbPVDsensitivity,   pedestrianCheck,           motorVehicleCheck,      nonMotorizedCheck};
    for (QWidget *control : controls)
        control->setEnabled(status);
    // This control is switched through its own setBtnEnabled() and so is not in the list above.
    f.m_BtnPVDdynamic->setBtnEnabled(status);
}

// Shows the snap number and frequency rows in interval mode and hides them in other modes. It is
// given the translated text, so it compares with the language table and not with the token. If a
// channel in interval mode offers snap_num but not snap_frequency, only the number row appears.
void ktSetupPVDWidget::ChangePVDmodel(const QString &ComboxText)
{
    ktSetupPVDWidgetForm &f = *m_form;
    const bool interval = ComboxText == LanguageTable::text(PvdPage::IntervalModeText);
    // A row the channel does not offer stays hidden in any mode.
    const AiSetupPage::RangeRecord offered = rangeMap.value(currentChannel);
    const bool number = interval && offered.contains(QStringLiteral("snap_num"));
    const bool frequency = interval && offered.contains(QStringLiteral("snap_frequency"));
    f.m_CombPVDsnapNum->setVisible(number);
    f.m_LabPVDsnapNum->setVisible(number);
    f.m_SpinbPVDsnapFrequency->setVisible(frequency);
    f.m_LabPVDsnapFrequency->setVisible(frequency);
    f.m_LabPVDsnapFrequencyRange->setVisible(frequency);
    if (number) {
        // Discards the row's cached layout data, so that its size is worked out again now that its
        // controls are shown.
        f.m_LayoutPVDsnapNum->invalidate();
        PvdPage::openSpacer(f.rowSpacer[PvdPage::SnapNumRow]);
    } else {
        PvdPage::collapseSpacer(f.rowSpacer[PvdPage::SnapNumRow]);
    }
    if (frequency)
        PvdPage::openSpacer(f.rowSpacer[PvdPage::SnapFrequencyRow]);
    else
        PvdPage::collapseSpacer(f.rowSpacer[PvdPage::SnapFrequencyRow]);
}

void ktSetupPVDWidget::save()
{
    const QString channel = m_form->m_CombPVDchannel->currentText();
    // The channel box is empty until a Range reply has been shown; there is nothing to store or
    // send then.
    if (channel.isEmpty())
        return;
    // Must come before the signal, since the Set body is built from getMap and not from the
    // controls.
    storeForm(channel);
    emit savePVDReq();
}

void ktSetupPVDWidget::currentChannelChange(const QString &curChannel)
{
    // currentChannel still names the channel on screen here; fillForm() changes it and overwrites
    // the controls.
    storeForm(currentChannel);
    fillForm(curChannel);
}

// Goes by the choice on screen, saved or not, so the area disappears as soon as the user picks the
// full range. An empty choice does not match the full-range text.
bool ktSetupPVDWidget::wholePicture() const
{
    return m_form->m_CombPVDdetectionRange->currentText() == LanguageTable::text(PvdPage::FullScreenText);
}

// Combines the rule limits from the Range reply with the size of the picture now shown. It is
// worked out on each call because both can change between two events.
RuleFrame ktSetupPVDWidget::currentFrame() const
{
    return RuleFrame::of(rangeMap.value(currentChannel).value(QStringLiteral("rule_info")), picture.size());
}

// Draws the picture beside the form and the area over it, but only for a channel that has both a
// Range and a Get entry.
void ktSetupPVDWidget::paintEvent(QPaintEvent *)
{
    if (!getMap.contains(currentChannel) || !rangeMap.contains(currentChannel))
        return;
    const QComboBox *channels = m_form->m_CombPVDchannel;
    // The picture starts 30 pixels right of the channel box and 30 from the top: a box at x = 150
    // with a width of 180 gives x = 360. Setting this at each paint follows any move of the box,
    // and the canvas keeps it for the page positions the mouse handlers pass in.
    m_canvas.pictureOrigin = QPoint(channels->mapTo(this, QPoint(0, 0)).x() + channels->width() + 30, 30);
    QPainter painter(this);
    m_canvas.beginPaint(painter, picture);
    // Only the drawing is skipped under the full range. The corners stay in getMap and show again
    // when the range is changed back.
    if (!wholePicture())
        m_canvas.paintRule(painter, getMap, currentChannel, currentFrame());
}

void ktSetupPVDWidget::mousePressEvent(QMouseEvent *event)
{
    // A placement under way goes on whatever the range; nothing else starts
    // while the detection covers the whole picture.
    if (m_canvas.pressOnPage(event->pos(), getMap, currentChannel, currentFrame(), wholePicture()))
        update();
    event->accept();
}

void ktSetupPVDWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The canvas edits the rule in getMap itself and reports whether a repaint is needed, so moves
    // that change nothing cost no painting.
    if (m_canvas.moveOnPage(event->pos(), getMap, currentChannel, currentFrame()))
        update();
    event->accept();
}

void ktSetupPVDWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Runs for each release, wherever the pointer is, so a drag that ends outside the picture is
    // still finished.
    m_canvas.release();
    update();
    event->accept();
}
