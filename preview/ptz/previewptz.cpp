/*
 * Builds the zoom and focus panel, turns mouse actions on it into command signals and shows the
 * lens state that comes back as JSON. Commands start from the event filter, button clicks and mode
 * boxes, not from slider value changes, so writing a received position into a slider sends nothing
 * back. In HTTP mode a lens command or slider release also names a pending command and runs a
 * one-second poll timer, while the controls stay locked until analyPTZData or stopProgressPolling
 * frees them. With a parameter wrap bound, its status signal drives updateButtonStatus, which sets
 * locks and positions itself.
 */
#include "preview/ptz/previewptz.h"

#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewlogging.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace PreviewPtzForm {

QLabel *label(QWidget *parent, const char *name, int pointSize, const QString &text)
{
    auto *lab = new QLabel(text, parent);
    lab->setObjectName(QString::fromLatin1(name));
    QFont font = lab->font();
    font.setPointSize(pointSize);
    lab->setFont(font);
    return lab;
}

// The order of the entries matters beyond display: stepButtonEvent sends the index of the chosen
// entry, so "5" goes out as 1. refillSteps may replace these three entries later.
QComboBox *stepList(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumHeight(24);
    for (const char *step : {"1", "5", "20"})
        box->addItem(QString::fromLatin1(step));
    return box;
}

QPushButton *stepButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(skinImagePath(QString::fromLatin1(icon), true, QStringLiteral("svg"))));
    button->setIconSize(QSize(24, 24));
    button->setAutoRepeat(true);
    return button;
}

QSlider *positionSlider(QWidget *parent, const char *name)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    // Only a starting range; setPositionRanges or applyRange puts the device's own in place.
    slider->setRange(0, 100);
    slider->setValue(50);
    return slider;
}

// Stores each entry's index as its item data, which applyAfocusInfo searches to turn a device
// number back into an entry. The order of items is therefore the numbering the device gets.
KTXPComboBox *modeBox(QWidget *parent, const char *name, const QStringList &items, int current)
{
    auto *box = new KTXPComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i)
        box->addItem(items.at(i), i);
    box->setCurrentIndex(current);
    return box;
}

QPushButton *lensButton(QWidget *parent, const char *name, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(LanguageTable::text(textId));
    button->setMinimumSize(101, 32);
    return button;
}

// The number an entry of a step list shows; 1 for a list without entries.
int stepNumber(const QComboBox *box)
{
    // The text of an empty list does not parse, which is how a list emptied by refillSteps still
    // yields a step of 1.
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    return ok ? number : 1;
}

// Replaces the list by the device's "items". A missing or malformed array leaves the list empty
// rather than keeping the old entries.
void refillSteps(QComboBox *box, const QJsonValue &stepObject)
{
    const QJsonArray items = stepObject.toObject().value(QLatin1String("items")).toArray();
    // Clearing and filling move the current index; blocked signals keep listeners from seeing
    // these steps in between.
    const QSignalBlocker blocker(box);
    box->clear();
    for (int i = 0; i < items.size(); ++i)
        box->addItem(QString::number(items.at(i).toInt()), i);
}

// An absent or empty range object means the device has no such axis, so the slider disappears
// until a later range shows it again.
void applyRange(QSlider *slider, const QJsonValue &range)
{
    const QJsonObject object = range.toObject();
    if (object.isEmpty()) {
        slider->hide();
        return;
    }
    slider->show();
    // Qt pulls the value into the new range. From 0 to 100 at 50, a range of 200 to 500 passes
    // through 0 to 500 and ends at 200 to 500 with the value 200.
    slider->setMaximum(object.value(QLatin1String("max")).toInt());
    slider->setMinimum(object.value(QLatin1String("min")).toInt());
}

bool isBrand003()
{
    return Brands::customer003();
}

} // namespace PreviewPtzForm

// Creates the widgets as children of the panel and lays them out from top to bottom. The object
// names must match the on_..._clicked and on_..._valueChanged slots, because the constructor
// connects those by name.
void Ui_previewPTZ::setupUi(QWidget *previewPTZ)
{
    using namespace PreviewPtzForm;
    previewPTZ->setObjectName(QStringLiteral("previewPTZ"));
    previewPTZ->resize(258, 731);
    previewPTZ->setMinimumWidth(240);
    auto *layout = new QVBoxLayout(previewPTZ);

    m_LabPTZSetting = label(previewPTZ, "m_LabPTZSetting", 12, LanguageTable::text(689));
    m_LabPTZSetting->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_LabPTZSetting);

    // Builds one axis: title, step row and slider row. The pointers come in by reference, so the
    // call fills the members that the rest of the class uses.
    auto addAxis = [&](QLabel *&title, const char *titleName, int titleId, QLabel *&stepLabel, const char *stepName,
                       QComboBox *&steps, const char *stepsName, QPushButton *&minus, const char *minusName,
                       QSlider *&slider, const char *sliderName, QPushButton *&plus, const char *plusName) {
        title = label(previewPTZ, titleName, 12, LanguageTable::text(titleId));
        layout->addWidget(title);
        auto *stepRow = new QHBoxLayout;
        stepLabel = label(previewPTZ, stepName, 10, LanguageTable::text(1857));
        steps = stepList(previewPTZ, stepsName);
        stepRow->addWidget(stepLabel);
        stepRow->addWidget(steps, 1);
        layout->addLayout(stepRow);
        auto *sliderRow = new QHBoxLayout;
        minus = stepButton(previewPTZ, minusName, "preview/-Btn");
        slider = positionSlider(previewPTZ, sliderName);
        plus = stepButton(previewPTZ, plusName, "preview/+Btn");
        sliderRow->addWidget(minus);
        sliderRow->addWidget(slider, 1);
        sliderRow->addWidget(plus);
        layout->addLayout(sliderRow);
    };
    addAxis(m_LabZOOM, "m_LabZOOM", 318, m_LabZoStep, "m_LabZoStep", m_CBxZoStepNum, "m_CBxZoStepNum",
            m_pBtnZoStepRe, "m_pBtnZoStepRe", m_HSZoStep, "m_HSZoStep", m_pBtnZoStepAdd, "m_pBtnZoStepAdd");
    addAxis(m_LabFOCUS, "m_LabFOCUS", 1856, m_LabFoStep, "m_LabFoStep", m_CBxFoStepNum, "m_CBxFoStepNum",
            m_pBtnFoStepRe, "m_pBtnFoStepRe", m_HSFoStep, "m_HSFoStep", m_pBtnFoStepAdd, "m_pBtnFoStepAdd");

    auto *modes = new QGridLayout;
    label_4 = new QLabel(LanguageTable::text(2027), previewPTZ);
    label_4->setObjectName(QStringLiteral("label_4"));
    // The entries number the modes from 0: OFF, MANUAL, AUTO, SEMI. Other methods test index 0 for
    // OFF and 1 for MANUAL, so reordering the list changes their meaning. The panel starts with
    // SEMI.
    m_comboBoxAFMode = modeBox(previewPTZ, "m_comboBoxAFMode",
                               {QStringLiteral("OFF"), QStringLiteral("MANUAL"), QStringLiteral("AUTO"),
                                QStringLiteral("SEMI")},
                               3);
    label_5 = new QLabel(LanguageTable::text(2028), previewPTZ);
    label_5->setObjectName(QStringLiteral("label_5"));
    m_comboBoxPowerMode = modeBox(previewPTZ, "m_comboBoxPowerMode",
                                  {QStringLiteral("OFF"), QStringLiteral("SAVE POSI"), QStringLiteral("WIDE")}, 2);
    label_6 = new QLabel(LanguageTable::text(2029), previewPTZ);
    label_6->setObjectName(QStringLiteral("label_6"));
    m_comboBoxTDNAF = modeBox(previewPTZ, "m_comboBoxTDNAF", {QStringLiteral("OFF"), QStringLiteral("ON")}, 1);
    modes->addWidget(label_4, 0, 0);
    modes->addWidget(m_comboBoxAFMode, 0, 1);
    modes->addWidget(label_5, 1, 0);
    modes->addWidget(m_comboBoxPowerMode, 1, 1);
    modes->addWidget(label_6, 2, 0);
    modes->addWidget(m_comboBoxTDNAF, 2, 1);
    layout->addLayout(modes);

    m_pBtnAutoFocus = lensButton(previewPTZ, "m_pBtnAutoFocus", 1785);
    QFont big = m_pBtnAutoFocus->font();
    big.setPointSize(12);
    m_pBtnAutoFocus->setFont(big);
    m_pBtnRestore = lensButton(previewPTZ, "m_pBtnRestore", 221);
    m_pBtnRestore->setMaximumHeight(32);
    m_pBtnRefresh = lensButton(previewPTZ, "m_pBtnRefresh", 1342);
    for (QPushButton *button : {m_pBtnAutoFocus, m_pBtnRestore, m_pBtnRefresh})
        layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

previewPTZ::previewPTZ(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_previewPTZ)
{
    ui->setupUi(this);
    // Must run before the loop below gives the buttons one shared object name; the by-name search
    // would no longer find their slots afterwards. Connections already made survive the renaming.
    QMetaObject::connectSlotsByName(this);
    for (QPushButton *button : {ui->m_pBtnZoStepRe, ui->m_pBtnZoStepAdd, ui->m_pBtnFoStepRe, ui->m_pBtnFoStepAdd,
                                ui->m_pBtnAutoFocus, ui->m_pBtnRestore, ui->m_pBtnRefresh})
        button->setObjectName(QStringLiteral("tablebtn"));

    const bool modesShown = PreviewPtzForm::isBrand003();
    for (QWidget *row : std::initializer_list<QWidget *>{ui->label_4, ui->m_comboBoxAFMode, ui->label_5,
                                                         ui->m_comboBoxPowerMode, ui->label_6, ui->m_comboBoxTDNAF})
        row->setVisible(modesShown);
    // Connected only after setupUi has chosen the starting entries, so building the panel sends no
    // modes to the device.
    for (QComboBox *box : {static_cast<QComboBox *>(ui->m_comboBoxAFMode),
                           static_cast<QComboBox *>(ui->m_comboBoxPowerMode),
                           static_cast<QComboBox *>(ui->m_comboBoxTDNAF)})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &previewPTZ::comboBoxSlot);

    // The filter sees mouse events before the widgets do. Sliders and step buttons send their
    // commands from there, so one that is not on this list would move without telling the device.
    for (QObject *watched : std::initializer_list<QObject *>{ui->m_HSZoStep, ui->m_HSFoStep, ui->m_pBtnZoStepRe,
                                                             ui->m_pBtnZoStepAdd, ui->m_pBtnFoStepRe,
                                                             ui->m_pBtnFoStepAdd})
        watched->installEventFilter(this);

    // Prepared but not started; polling begins with a command or with startProgressPolling.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, &previewPTZ::getPtzStat);
}

previewPTZ::~previewPTZ()
{
    // Frees only the holder of the pointers. The widgets are children of the panel and go with the
    // QWidget base destructor.
    delete ui;
}

KTDevParamWrap *previewPTZ::paramWrap() const
{
    return m_paramWrap;
}

bool previewPTZ::isPolling() const
{
    return m_pollTimer->isActive();
}

// The steps are the numbers shown in the lists, such as 20 for the third starting entry, not the
// index that stepButtonEvent sends.
LensValues previewPTZ::lensValues() const
{
    LensValues values;
    values.zoomStep = PreviewPtzForm::stepNumber(ui->m_CBxZoStepNum);
    values.zoomPosition = ui->m_HSZoStep->value();
    values.focusStep = PreviewPtzForm::stepNumber(ui->m_CBxFoStepNum);
    values.focusPosition = ui->m_HSFoStep->value();
    return values;
}

void previewPTZ::setHttpMode(bool http)
{
    m_httpMode = http;
}

void previewPTZ::setAfModeDisabled(bool disabled)
{
    ui->m_comboBoxAFMode->setDisabled(disabled);
}

bool previewPTZ::afModeDisabled() const
{
    // Qt keeps this attribute for the effective state, so the answer is also true while the whole
    // panel is disabled.
    return ui->m_comboBoxAFMode->testAttribute(Qt::WA_Disabled);
}

bool previewPTZ::lensButtonsVisible() const
{
    // isHidden asks for the button's own state; isVisible would also be false whenever the panel
    // itself is not on screen. The refresh button stands for the three, although analyPTZData can
    // show them separately.
    return !ui->m_pBtnRefresh->isHidden();
}

void previewPTZ::setLensButtonsVisible(bool visible)
{
    for (QWidget *button : std::initializer_list<QWidget *>{ui->m_pBtnAutoFocus, ui->m_pBtnRestore, ui->m_pBtnRefresh})
        button->setVisible(visible);
    // For other brands the constructor hid the mode rows, and they must not come back with the
    // buttons.
    if (PreviewPtzForm::isBrand003()) {
        for (QWidget *row : std::initializer_list<QWidget *>{ui->label_4, ui->m_comboBoxAFMode, ui->label_5,
                                                             ui->m_comboBoxPowerMode, ui->label_6,
                                                             ui->m_comboBoxTDNAF})
            row->setVisible(visible);
    }
}

// Locks or frees the lens controls in one go. The AF box has its own flag because it has to stay
// usable when mode OFF locks the rest: it is then the user's way back to another mode.
void previewPTZ::setControlsDisabled(bool disabled, bool afModeEnabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->m_HSZoStep, ui->m_HSFoStep, ui->m_pBtnZoStepRe, ui->m_pBtnZoStepAdd, ui->m_pBtnFoStepRe,
             ui->m_pBtnFoStepAdd, ui->m_CBxZoStepNum, ui->m_CBxFoStepNum, ui->m_pBtnAutoFocus, ui->m_pBtnRefresh,
             ui->m_pBtnRestore})
        control->setDisabled(disabled);
    // Runs through the helper so that freeing the controls does not free the day/night box while
    // the focus mode is MANUAL.
    setAfRowsDisabled(disabled);
    ui->m_comboBoxAFMode->setDisabled(!afModeEnabled);
}

// Leaves the AF box itself alone but reads its current entry, so a caller that changes the mode
// must set that box first.
void previewPTZ::setAfRowsDisabled(bool disabled)
{
    for (QWidget *row : std::initializer_list<QWidget *>{ui->label_4, ui->label_5, ui->label_6,
                                                         ui->m_comboBoxPowerMode, ui->m_comboBoxTDNAF})
        row->setDisabled(disabled);
    // A manual focus has no day/night refocus.
    if (!disabled && ui->m_comboBoxAFMode->currentIndex() == 1)
        ui->m_comboBoxTDNAF->setDisabled(true);
}

// Takes over the device's status signal and slider ranges. Null only unbinds: the ranges stay as
// they were, and the mode methods then send and apply nothing.
void previewPTZ::bindParamWrap(KTDevParamWrap *wrap)
{
    // Dropping the old connection first means a former device can no longer move the sliders, and
    // binding the same wrap twice does not deliver each status twice.
    if (m_paramWrap != nullptr)
        disconnect(m_paramWrap, &KTDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    m_paramWrap = wrap;
    if (wrap == nullptr)
        return;
    connect(wrap, &KTDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    setPositionRanges(wrap->m_LoginRsp.value(QLatin1String("autoFocus")).toObject());
}

// A missing key reads as 0, so a login reply without "autoFocus" leaves both sliders at 0 to 0.
void previewPTZ::setPositionRanges(const QJsonObject &autoFocus)
{
    // The device spells the minimum keys "mix".
    ui->m_HSZoStep->setMaximum(autoFocus.value(QLatin1String("maxZoomPosition")).toInt());
    ui->m_HSZoStep->setMinimum(autoFocus.value(QLatin1String("mixZoomPosition")).toInt());
    // Minimum first works as well as maximum first, because Qt moves the other end along: from 0
    // to 100, a minimum of 300 gives 300 to 300, and a maximum of 900 then gives 300 to 900.
    ui->m_HSFoStep->setMinimum(autoFocus.value(QLatin1String("mixFocusPosition")).toInt());
    ui->m_HSFoStep->setMaximum(autoFocus.value(QLatin1String("maxFocusPosition")).toInt());
}

// Unlike lensCommand it neither starts the timer nor locks the controls; in HTTP mode it only
// makes the next getPtzStat ask about the refresh.
void previewPTZ::refresh()
{
    emit NewptzNormalCtrl(20, true, 50, QStringLiteral("Ptz_Btn_Refresh"));
    if (m_httpMode)
        m_pendingCommand = QStringLiteral("Ptz_Btn_Refresh");
}

// The command is replaced even while the timer runs, so the next tick asks about the newest one; a
// running timer keeps its rhythm.
void previewPTZ::startProgressPolling(const QString &command)
{
    m_pendingCommand = command;
    if (!m_pollTimer->isActive())
        m_pollTimer->start();
}

// Frees the controls even when no polling was active, so it also ends a lock that was set without
// the timer.
void previewPTZ::stopProgressPolling()
{
    if (m_pollTimer->isActive())
        m_pollTimer->stop();
    setControlsDisabled(false, true);
}

void previewPTZ::getPtzStat()
{
    emit getPTZstat(m_pendingCommand);
}

// Handles two shapes of reply. One describes what the lens offers, with sliders as range objects;
// the other reports positions, with the same slider keys as plain numbers. Either may also carry
// the end of the wait.
void previewPTZ::analyPTZData(const QJsonObject &data)
{
    qCDebug(lcPreview) << "previewPTZ::analyPTZData" << QJsonDocument(data).toJson(QJsonDocument::Compact);
    // The presence of a boolean ends the wait, whichever value it has. A reply without it leaves
    // lock and timer as they are, and polling goes on.
    if (data.value(QLatin1String("isctl")).isBool()) {
        setControlsDisabled(false, true);
        if (m_pollTimer->isActive()) {
            m_pollTimer->stop();
            qCDebug(lcPreview) << "###timer stop!";
        }
    }
    // One of these keys is enough to mark a description. Parts it does not mention are then
    // treated as not offered: their step list is emptied, their slider or button hidden.
    if (data.contains(QLatin1String("btn_autofocus")) || data.contains(QLatin1String("btn_refresh"))
        || data.contains(QLatin1String("zoom_minus_add"))) {
        ui->m_pBtnAutoFocus->hide();
        ui->m_pBtnRestore->hide();
        ui->m_pBtnRefresh->hide();
        PreviewPtzForm::refillSteps(ui->m_CBxZoStepNum, data.value(QLatin1String("zoom_step")));
        PreviewPtzForm::applyRange(ui->m_HSZoStep, data.value(QLatin1String("zoom_slider")));
        PreviewPtzForm::applyRange(ui->m_HSFoStep, data.value(QLatin1String("focus_slider")));
        PreviewPtzForm::refillSteps(ui->m_CBxFoStepNum, data.value(QLatin1String("focus_step")));
        // A key with an empty object counts as not offered, just like a missing key.
        auto offered = [&data](const char *key) { return !data.value(QLatin1String(key)).toObject().isEmpty(); };
        ui->m_pBtnAutoFocus->setVisible(offered("btn_autofocus"));
        ui->m_pBtnRestore->setVisible(offered("btn_default"));
        ui->m_pBtnRefresh->setVisible(offered("btn_refresh"));
        // The slider keys hold ranges here, so there is no position to read further down.
        return;
    }
    const QJsonValue zoom = data.value(QLatin1String("zoom_slider"));
    const QJsonValue focus = data.value(QLatin1String("focus_slider"));
    // Positions are taken only as a pair; a reply with just one number moves neither slider. The
    // value change refreshes the tooltip and sends no command.
    if (zoom.isDouble() && focus.isDouble()) {
        ui->m_HSZoStep->setValue(zoom.toInt());
        ui->m_HSFoStep->setValue(focus.toInt());
    }
}

void previewPTZ::on_m_HSZoStep_valueChanged(int value)
{
    ui->m_HSZoStep->setToolTip(QString::number(value));
}

void previewPTZ::on_m_HSFoStep_valueChanged(int value)
{
    ui->m_HSFoStep->setToolTip(QString::number(value));
}

void previewPTZ::on_m_pBtnRefresh_clicked()
{
    refresh();
}

void previewPTZ::on_m_pBtnAutoFocus_clicked()
{
    lensCommand(19, QStringLiteral("Ptz_Btn_AutoFocus"));
}

void previewPTZ::on_m_pBtnRestore_clicked()
{
    lensCommand(0, QStringLiteral("Ptz_Btn_Default"));
}

// Sends a command that the lens works on for a while. Outside HTTP mode it ends after the signal,
// and locking is left to the status that updateButtonStatus receives.
void previewPTZ::lensCommand(int code, const QString &cmd)
{
    emit NewptzNormalCtrl(code, true, 50, cmd);
    if (!m_httpMode)
        return;
    m_pendingCommand = QStringLiteral("other");
    m_pollTimer->setSingleShot(false);
    // start also restarts a running timer, so the first question comes a full second after this
    // command.
    m_pollTimer->start(1000);
    // The AF box stays enabled during the wait; the other lens controls come back with the reply
    // that analyPTZData accepts as the end.
    setControlsDisabled(true, true);
}

// Adds the commands to the normal mouse handling; events are passed on to the base class and not
// swallowed. The type test comes first because only a mouse event may be cast to QMouseEvent
// below.
bool previewPTZ::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto *slider = qobject_cast<QSlider *>(watched);
    if (slider != nullptr) {
        // A filter is called before the widget drops mouse events for being disabled, so without
        // this test a locked slider would still send a position.
        if (!slider->isEnabled())
            return QWidget::eventFilter(watched, event);
        if (type == QEvent::MouseButtonRelease) {
            const int x = static_cast<QMouseEvent *>(event)->pos().x();
            setControlsDisabled(true, true);
            sliderReleased(slider, x);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (auto *button = qobject_cast<QPushButton *>(watched)) {
        if (type == QEvent::MouseButtonRelease)
            setControlsDisabled(true, true);
        stepButtonEvent(button, type);
    }
    return QWidget::eventFilter(watched, event);
}

// Works out the value under the pointer and sends it as an absolute position. With a range of 0 to
// 100 and a width of 200, a release at x = 50 gives 0 + 50 * 100 / 200 = 25.
void previewPTZ::sliderReleased(QSlider *slider, int x)
{
    int value = slider->value();
    // A slider without width (not laid out yet) has no position under the
    // pointer: it keeps its value.
    if (slider->width() > 0) {
        // 64-bit arithmetic, because the width of the range and its product with x can exceed an
        // int.
        const qint64 span = qint64(slider->maximum()) - slider->minimum();
        value = int(slider->minimum() + qint64(x) * span / slider->width());
        // The pointer may be released outside the slider: x = 260 in a width of 200 gives 130,
        // which is cut to 100, and a negative x ends at the minimum.
        value = qBound(slider->minimum(), value, slider->maximum());
    }
    if (value != slider->sliderPosition()) {
        slider->setValue(value);
        slider->setToolTip(QString::number(value));
    }
    if (m_httpMode) {
        m_pendingCommand = QStringLiteral("other");
        // A poll already under way keeps its rhythm, unlike in lensCommand, which restarts the
        // second.
        if (!m_pollTimer->isActive())
            m_pollTimer->start();
    }
    // The event filter is installed on two sliders only, so whatever is not zoom is focus. The
    // position travels in the argument that carries the step code for the step buttons.
    if (slider == ui->m_HSZoStep)
        emit NewptzNormalCtrl(21, false, value, QStringLiteral("Ptz_Zoom_Position"));
    else
        emit NewptzNormalCtrl(22, false, value, QStringLiteral("Ptz_Focus_Position"));
}

// Looks the button up in a table that ties it to its step list, slider, direction and command, so
// the four buttons share one path. A button that is not in the table does nothing.
void previewPTZ::stepButtonEvent(QPushButton *button, int eventType)
{
    struct StepButton
    {
        QPushButton *button;
        QComboBox *steps;
        QSlider *slider;
        int direction;
        int code;
        const char *cmd;
    };
    const StepButton table[] = {
        {ui->m_pBtnZoStepAdd, ui->m_CBxZoStepNum, ui->m_HSZoStep, 1, 10, "Ptz_Cmd_ZoomAdd"},
        {ui->m_pBtnZoStepRe, ui->m_CBxZoStepNum, ui->m_HSZoStep, -1, 11, "Ptz_Cmd_ZoomMinus"},
        {ui->m_pBtnFoStepRe, ui->m_CBxFoStepNum, ui->m_HSFoStep, -1, 12, "Ptz_Cmd_FocusMinus"},
        {ui->m_pBtnFoStepAdd, ui->m_CBxFoStepNum, ui->m_HSFoStep, 1, 13, "Ptz_Cmd_FocusAdd"},
    };
    for (const StepButton &entry : table) {
        if (entry.button != button)
            continue;
        const int position = entry.steps->currentIndex();
        // Only the first three entries have a step code; a longer list keeps
        // the code of the previous action.
        if (position >= 0 && position <= 2)
            m_stepCode = position;
        const int value = entry.slider->value() + entry.direction * m_stepCode;
        entry.slider->setValue(value);
        // Read back from the slider because setValue cuts the number to the range; the tooltip
        // then shows where the slider really stands.
        entry.slider->setToolTip(QString::number(entry.slider->value()));
        // The flag is false for the release and true otherwise, which lets the receiver tell the
        // start of a movement from its end.
        emit NewptzNormalCtrl(entry.code, eventType != QEvent::MouseButtonRelease, m_stepCode,
                              QString::fromLatin1(entry.cmd));
        return;
    }
}

// Sends the three modes together whichever box changed, since the request carries the full set.
// Both forms contain the same numbers: one JSON text for an IPC, three separate values otherwise.
void previewPTZ::comboBoxSlot(int)
{
    const int afMode = ui->m_comboBoxAFMode->currentIndex();
    const int powerMode = ui->m_comboBoxPowerMode->currentIndex();
    const int tdnaf = ui->m_comboBoxTDNAF->currentIndex();
    // Mode OFF locks the lens controls at once but leaves the AF box usable. This happens even
    // without a bound wrap, when nothing is sent.
    setControlsDisabled(afMode == 0, true);
    if (m_paramWrap == nullptr)
        return;
    if (m_paramWrap->isIpc()) {
        const QJsonObject modes{{QStringLiteral("AFMode"), afMode},
                                {QStringLiteral("PowerMode"), powerMode},
                                {QStringLiteral("TDNAFSwitch"), tdnaf}};
        emit setPTZconSig(PtzRequests::compactText(modes));
    } else {
        emit setPTZJsonData(afMode, powerMode, tdnaf);
    }
}

// The way back from comboBoxSlot: shows the modes the device reports. An IPC and other devices
// name two of the three keys differently, and a missing key reads as 0, which is OFF.
void previewPTZ::applyAfocusInfo(const QJsonObject &info)
{
    if (m_paramWrap == nullptr)
        return;
    const bool ipc = m_paramWrap->isIpc();
    const int afMode = info.value(QLatin1String(ipc ? "AFMode" : "FocusMode")).toInt();
    const int powerMode = info.value(QLatin1String("PowerMode")).toInt();
    const int tdnaf = info.value(QLatin1String(ipc ? "TDNAFSwitch" : "TDNAF")).toInt();
    const QList<QPair<QComboBox *, int>> boxes{{ui->m_comboBoxAFMode, afMode},
                                               {ui->m_comboBoxPowerMode, powerMode},
                                               {ui->m_comboBoxTDNAF, tdnaf}};
    for (const auto &box : boxes) {
        // Without the blocker each change would run comboBoxSlot and send the device a mixture of
        // new and old modes while the loop is still under way.
        const QSignalBlocker blocker(box.first);
        // Searches the number stored by modeBox; one that no entry has gives -1 and leaves the box
        // as it was.
        const int index = box.first->findData(box.second);
        if (index >= 0)
            box.first->setCurrentIndex(index);
    }
    // Has to follow the loop, because the rule for MANUAL reads the AF box that was just set.
    setAfRowsDisabled(afMode == 0);
}

// Shows a status from the bound wrap: locks first, then positions and steps. A missing
// "autoFocusState" reads as 0 and so frees the controls.
void previewPTZ::updateButtonStatus(QJsonObject status)
{
    const int zoom = status.value(QLatin1String("curZoomValue")).toInt();
    const int focus = status.value(QLatin1String("curFocusValue")).toInt();
    const int focusing = status.value(QLatin1String("autoFocusState")).toInt();
    const int zoomStep = status.value(QLatin1String("zoomStep")).toInt();
    const int focusStep = status.value(QLatin1String("focusStep")).toInt();
    // While the camera focuses every lens control, the AF box too, waits.
    setControlsDisabled(focusing == 1, focusing != 1);
    ui->m_HSZoStep->setValue(zoom);
    ui->m_HSFoStep->setValue(focus);
    // The status carries the index of the step entry, not its number: 1 selects "5" in the
    // starting list. An index outside the list keeps the current choice, whereas setCurrentIndex
    // would clear it.
    if (zoomStep >= 0 && zoomStep < ui->m_CBxZoStepNum->count())
        ui->m_CBxZoStepNum->setCurrentIndex(zoomStep);
    if (focusStep >= 0 && focusStep < ui->m_CBxFoStepNum->count())
        ui->m_CBxFoStepNum->setCurrentIndex(focusStep);
    qCDebug(lcPreview) << "previewPTZ::updateButtonStatus" << zoom << focus << focusing << zoomStep << focusStep;
}
