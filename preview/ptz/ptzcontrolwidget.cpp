#include "preview/ptz/ptzcontrolwidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "preview/ptz/ptzpushbutton.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/pagebackground.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int kPtzPanelPresets = 255;
const int kPtzPanelDiscTile = 144;
const int kPtzPanelPresetSet = 16;
const int kPtzPanelPresetClear = 17;
const int kPtzPanelPresetCall = 18;

QString ptzPanelSvgPath(const char *name)
{
    return skinImagePath(QLatin1String(name), true, QStringLiteral("svg"));
}

QIcon ptzPanelIcon(const char *name)
{
    return QIcon(ptzPanelSvgPath(name));
}

// The preset and cruise sprites hold four square state pictures side by side;
// the panel's own are 20 pixels, the two it shares with the page's tool bar 48.
void setPtzPanelSprite(SSPushButton *button, const char *name)
{
    const QString path = ptzPanelSvgPath(name);
    const int height = QPixmap(path).height();
    button->setStateImage(path, 3, height > 0 ? height : 20, 6, 0);
}

QSpacerItem *ptzPanelSpacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QString ptzPresetNumberText(int preset)
{
    return preset < 10 ? QStringLiteral("0%1").arg(preset) : QString::number(preset);
}

} // namespace

PTZControlWidget::PTZControlWidget(QWidget *parent)
    : QWidget(parent)
{
    setupForm();
    setupLooks();
    fillPresetTable();
    makeConnections();
}

// ---------------------------------------------------------------------------
// Form

void PTZControlWidget::setupForm()
{
    Form &f = m_form;
    setObjectName(QStringLiteral("PTZControlWidget"));
    resize(240, 829);
    setMinimumWidth(240);

    auto *mainGrid = new QGridLayout(this);
    mainGrid->setObjectName(QStringLiteral("gridLayout"));
    // The preset area is as wide as the panel: no side margins around it.
    mainGrid->setContentsMargins(0, 6, 0, 6);

    // Row 0: the disc, centred.
    auto *discRow = new QHBoxLayout();
    discRow->addItem(new QSpacerItem(33, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.PtzDisc = new PTZPushButton(this);
    f.PtzDisc->setObjectName(QStringLiteral("PtzDisc"));
    f.PtzDisc->setFixedSize(144, 144);
    discRow->addWidget(f.PtzDisc);
    discRow->addItem(new QSpacerItem(33, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mainGrid->addLayout(discRow, 0, 0);

    // Row 1: speed, the zoom/focus/iris grid under the slider, the lens modes.
    auto *speedGrid = new QGridLayout();
    speedGrid->setContentsMargins(6, 0, 6, 0);
    f.sliderminusButton = new QToolButton(this);
    f.sliderminusButton->setObjectName(QStringLiteral("sliderminusButton"));
    f.sliderminusButton->setMinimumSize(24, 24);
    f.sliderminusButton->setMaximumHeight(24);
    speedGrid->addWidget(f.sliderminusButton, 0, 0);
    f.ptzhorizontalSlider = new QSlider(Qt::Horizontal, this);
    f.ptzhorizontalSlider->setObjectName(QStringLiteral("ptzhorizontalSlider"));
    f.ptzhorizontalSlider->setMinimumSize(118, 24);
    f.ptzhorizontalSlider->setMaximumHeight(24);
    f.ptzhorizontalSlider->setRange(0, 100);
    f.ptzhorizontalSlider->setValue(50);
    speedGrid->addWidget(f.ptzhorizontalSlider, 0, 1);
    f.sliderplusButton = new QToolButton(this);
    f.sliderplusButton->setObjectName(QStringLiteral("sliderplusButton"));
    f.sliderplusButton->setMinimumSize(24, 24);
    f.sliderplusButton->setMaximumHeight(24);
    speedGrid->addWidget(f.sliderplusButton, 0, 2);

    auto *lensGrid = new QGridLayout();
    lensGrid->setVerticalSpacing(4);
    const auto lensButton = [this, lensGrid](const char *name, int row, int column, int minimumWidth) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(minimumWidth, 24);
        button->setMaximumHeight(24);
        lensGrid->addWidget(button, row, column);
        return button;
    };
    f.PTZZoomOut = lensButton("PTZZoomOut", 0, 0, 36);
    f.PicZoomIn = lensButton("PicZoomIn", 0, 1, 30);
    f.PTZZoomIn = lensButton("PTZZoomIn", 0, 2, 36);
    f.PTZFocusNear = lensButton("PTZFocusNear", 1, 0, 36);
    f.PicFocus = lensButton("PicFocus", 1, 1, 30);
    f.PTZFocusFar = lensButton("PTZFocusFar", 1, 2, 36);
    f.PTZIRISClose = lensButton("PTZIRISClose", 2, 0, 36);
    f.PicIRIS = lensButton("PicIRIS", 2, 1, 30);
    f.PTZIRISOpen = lensButton("PTZIRISOpen", 2, 2, 36);
    speedGrid->addLayout(lensGrid, 1, 1);

    auto *modeGrid = new QGridLayout();
    modeGrid->setVerticalSpacing(4);
    const auto modeButton = [this, modeGrid](const char *name, int row) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumHeight(25);
        modeGrid->addWidget(button, row, 0, 1, 2);
        return button;
    };
    f.btn_AutoFocus = modeButton("btn_AutoFocus", 0);
    f.btn_restore = modeButton("btn_restore", 1);
    f.btn_Refresh = modeButton("btn_Refresh", 2);
    const auto modeBox = [this, modeGrid](const char *labelName, const char *labelText, const char *boxName,
                                          int row, QLabel **label) {
        *label = new QLabel(QLatin1String(labelText), this);
        (*label)->setObjectName(QLatin1String(labelName));
        modeGrid->addWidget(*label, row, 0);
        auto *box = new KTXPComboBox(this);
        box->setObjectName(QLatin1String(boxName));
        modeGrid->addWidget(box, row, 1);
        return box;
    };
    f.m_comboBoxAFMode = modeBox("label_4", "AF Mode", "m_comboBoxAFMode", 3, &f.label_4);
    f.m_comboBoxPowerMode = modeBox("label_5", "Power Mode", "m_comboBoxPowerMode", 4, &f.label_5);
    f.m_comboBoxTDNAF = modeBox("label_6", "TDN AF", "m_comboBoxTDNAF", 5, &f.label_6);
    f.m_comboBoxAFMode->addItem(QStringLiteral("OFF"), 0);
    f.m_comboBoxAFMode->addItem(QStringLiteral("MANUAL"), 1);
    f.m_comboBoxAFMode->addItem(QStringLiteral("AUTO"), 2);
    f.m_comboBoxAFMode->addItem(QStringLiteral("SEMI"), 3);
    f.m_comboBoxAFMode->setCurrentIndex(3);
    f.m_comboBoxPowerMode->addItem(QStringLiteral("OFF"), 0);
    f.m_comboBoxPowerMode->addItem(QStringLiteral("SAVE POSI"), 1);
    f.m_comboBoxPowerMode->addItem(QStringLiteral("WIDE"), 2);
    f.m_comboBoxPowerMode->setCurrentIndex(2);
    f.m_comboBoxTDNAF->addItem(QStringLiteral("OFF"), 0);
    f.m_comboBoxTDNAF->addItem(QStringLiteral("ON"), 1);
    f.m_comboBoxTDNAF->setCurrentIndex(1);
    speedGrid->addLayout(modeGrid, 2, 0, 1, 3);
    mainGrid->addLayout(speedGrid, 1, 0);

    // Row 2: the preset area.
    f.PTZwidget = new QWidget(this);
    f.PTZwidget->setObjectName(QStringLiteral("PTZwidget"));
    f.PTZwidget->setMinimumWidth(240);
    f.PTZwidget->setAutoFillBackground(true);
    auto *presetLayout = new QVBoxLayout(f.PTZwidget);
    const QMargins defaults = presetLayout->contentsMargins();
    presetLayout->setContentsMargins(0, defaults.top(), 12, 3);

    auto *coaxRow = new QHBoxLayout();
    f.m_labUtcProtocol = new QLabel(f.PTZwidget);
    f.m_labUtcProtocol->setObjectName(QStringLiteral("m_labUtcProtocol"));
    coaxRow->addWidget(f.m_labUtcProtocol);
    f.m_ComUtcProtocol = new QComboBox(f.PTZwidget);
    f.m_ComUtcProtocol->setObjectName(QStringLiteral("m_ComUtcProtocol"));
    coaxRow->addWidget(f.m_ComUtcProtocol);
    presetLayout->addLayout(coaxRow);

    const auto presetButton = [&f](const char *name) {
        auto *button = new SSPushButton(f.PTZwidget);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(24, 24);
        return button;
    };
    auto *presetRow = new QHBoxLayout();
    presetRow->setContentsMargins(2, 5, 8, 5);
    f.label = new QLabel(f.PTZwidget);
    f.label->setObjectName(QStringLiteral("label"));
    presetRow->addWidget(f.label);
    presetRow->addItem(ptzPanelSpacer(58, 20));
    f.m_preset_set = presetButton("m_preset_set");
    presetRow->addWidget(f.m_preset_set);
    f.m_preset_delete = presetButton("m_preset_delete");
    presetRow->addWidget(f.m_preset_delete);
    f.m_preset_call = presetButton("m_preset_call");
    presetRow->addWidget(f.m_preset_call);
    presetLayout->addLayout(presetRow);

    auto *dwellRow = new QHBoxLayout();
    dwellRow->setSpacing(6);
    dwellRow->setContentsMargins(2, 5, 8, 5);
    f.label_7 = new QLabel(f.PTZwidget);
    f.label_7->setObjectName(QStringLiteral("label_7"));
    dwellRow->addWidget(f.label_7);
    dwellRow->addItem(ptzPanelSpacer(40, 20));
    f.PTZ_Intervals = new QSpinBox(f.PTZwidget);
    f.PTZ_Intervals->setObjectName(QStringLiteral("PTZ_Intervals"));
    f.PTZ_Intervals->setMinimumWidth(50);
    f.PTZ_Intervals->setRange(1, 255);
    f.PTZ_Intervals->setValue(3);
    dwellRow->addWidget(f.PTZ_Intervals);
    f.label_8 = new QLabel(f.PTZwidget);
    f.label_8->setObjectName(QStringLiteral("label_8"));
    dwellRow->addWidget(f.label_8);
    presetLayout->addLayout(dwellRow);

    auto *cruiseRow = new QHBoxLayout();
    cruiseRow->setContentsMargins(2, 5, 8, 5);
    f.label_2 = new QLabel(f.PTZwidget);
    f.label_2->setObjectName(QStringLiteral("label_2"));
    cruiseRow->addWidget(f.label_2);
    cruiseRow->addItem(ptzPanelSpacer(78, 21));
    f.m_patrol_play = presetButton("m_patrol_play");
    cruiseRow->addWidget(f.m_patrol_play);
    f.m_patrol_stop = presetButton("m_patrol_stop");
    cruiseRow->addWidget(f.m_patrol_stop);
    presetLayout->addLayout(cruiseRow);

    f.presettable = new QTableWidget(f.PTZwidget);
    f.presettable->setObjectName(QStringLiteral("presettable"));
    f.presettable->setMinimumWidth(200);
    presetLayout->addWidget(f.presettable, 1);
    mainGrid->addWidget(f.PTZwidget, 2, 0);

    // Row 3 takes the rest of the height.
    mainGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
}

void PTZControlWidget::setupLooks()
{
    Form &f = m_form;
    const QSize iconSize(24, 24);

    f.PtzDisc->setSpriteImage(ptzPanelSvgPath("preview/PTZ_disc"), kPtzPanelDiscTile);

    f.sliderminusButton->setIcon(ptzPanelIcon("preview/Speed-"));
    f.sliderminusButton->setIconSize(iconSize);
    f.sliderminusButton->setObjectName(QStringLiteral("toolSlider"));
    f.sliderplusButton->setIcon(ptzPanelIcon("preview/Speed+"));
    f.sliderplusButton->setIconSize(iconSize);
    f.sliderplusButton->setObjectName(QStringLiteral("toolSlider"));

    struct LensLook {
        QPushButton *button;
        const char *icon;
        int tip;
    };
    const LensLook lensLooks[] = {
        {f.PTZZoomOut, "preview/-Btn", 883},   {f.PTZZoomIn, "preview/+Btn", 882},
        {f.PTZFocusNear, "preview/-Btn", 90},  {f.PTZFocusFar, "preview/+Btn", 89},
        {f.PTZIRISClose, "preview/-Btn", 16},  {f.PTZIRISOpen, "preview/+Btn", 15},
    };
    for (const LensLook &look : lensLooks) {
        look.button->setIcon(ptzPanelIcon(look.icon));
        look.button->setIconSize(iconSize);
        look.button->setToolTip(LanguageTable::text(look.tip));
        look.button->setObjectName(QStringLiteral("tablebtn"));
    }
    const QPair<QPushButton *, const char *> pictures[] = {
        {f.PicZoomIn, "preview/Zoom"}, {f.PicFocus, "preview/Focus"}, {f.PicIRIS, "preview/Iris"}};
    for (const auto &picture : pictures) {
        picture.first->setIcon(ptzPanelIcon(picture.second));
        picture.first->setIconSize(iconSize);
        picture.first->setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));
    }

    const QPair<QPushButton *, int> modeButtons[] = {
        {f.btn_AutoFocus, 1785}, {f.btn_restore, 221}, {f.btn_Refresh, 1342}};
    for (const auto &mode : modeButtons) {
        mode.first->setText(LanguageTable::text(mode.second));
        mode.first->setToolTip(LanguageTable::text(mode.second));
        mode.first->setObjectName(QStringLiteral("tablebtn"));
    }

    f.PTZwidget->setObjectName(QStringLiteral("ptzWidget"));
    f.m_labUtcProtocol->setText(LanguageTable::text(1659));
    f.m_labUtcProtocol->hide();
    f.m_ComUtcProtocol->addItem(LanguageTable::text(1784), 0);
    f.m_ComUtcProtocol->hide();

    f.label->setText(LanguageTable::text(877));
    setPtzPanelSprite(f.m_preset_set, "preview/Add");
    f.m_preset_set->setToolTip(LanguageTable::text(241));
    setPtzPanelSprite(f.m_preset_delete, "Equipmentmanagement/delete");
    f.m_preset_delete->setToolTip(LanguageTable::text(39));
    setPtzPanelSprite(f.m_preset_call, "preview/action_forward");
    f.m_preset_call->setToolTip(LanguageTable::text(27));
    f.label_7->setText(LanguageTable::text(878));
    f.label_8->setText(LanguageTable::text(881));
    f.label_2->setText(LanguageTable::text(879));
    f.label_2->setObjectName(QStringLiteral("ptzWidget_label"));
    setPtzPanelSprite(f.m_patrol_play, "preview/CruisePlay");
    f.m_patrol_play->setToolTip(LanguageTable::text(261));
    f.m_patrol_play->setEnabled(true);
    setPtzPanelSprite(f.m_patrol_stop, "preview/stop");
    f.m_patrol_stop->setToolTip(LanguageTable::text(270));
    f.m_patrol_stop->setEnabled(false);
    f.presettable->setObjectName(QStringLiteral("swiftWidget"));

    fillPageBackground(this);

    if (!Brands::customer003()) {
        for (QWidget *w : {static_cast<QWidget *>(f.label_4), static_cast<QWidget *>(f.label_5),
                           static_cast<QWidget *>(f.label_6), static_cast<QWidget *>(f.btn_restore),
                           static_cast<QWidget *>(f.m_comboBoxAFMode),
                           static_cast<QWidget *>(f.m_comboBoxPowerMode),
                           static_cast<QWidget *>(f.m_comboBoxTDNAF)})
            w->hide();
    }
}

void PTZControlWidget::fillPresetTable()
{
    QTableWidget *table = m_form.presettable;
    table->setColumnCount(3);
    table->setRowCount(kPtzPanelPresets);
    table->verticalHeader()->setVisible(false);
    QFont headerFont = table->horizontalHeader()->font();
    headerFont.setFamily(QStringLiteral("Helvetica"));
    table->horizontalHeader()->setFont(headerFont);
    table->setColumnWidth(0, 30);
    table->setColumnWidth(1, 40);
    table->setColumnWidth(2, 115);
    table->setHorizontalHeaderLabels(
        {LanguageTable::text(157), LanguageTable::text(1344), LanguageTable::text(268)});
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < kPtzPanelPresets; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(column == 0 ? ptzPresetNumberText(row + 1) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, column, item);
        }
    }
    table->setCurrentCell(0, 0);
    table->selectRow(0);
}

void PTZControlWidget::makeConnections()
{
    Form &f = m_form;
    connect(f.PtzDisc, &PTZPushButton::posPtzCurise, this, &PTZControlWidget::onDiscPressed);
    connect(f.sliderminusButton, &QToolButton::clicked, this,
            [this] { m_form.ptzhorizontalSlider->setValue(m_form.ptzhorizontalSlider->value() - 1); });
    connect(f.sliderplusButton, &QToolButton::clicked, this,
            [this] { m_form.ptzhorizontalSlider->setValue(m_form.ptzhorizontalSlider->value() + 1); });
    // Restore, auto focus and refresh go out whatever the speed or state.
    connect(f.btn_restore, &QPushButton::clicked, this, [this] {
        emit ptzNormalCtrl(0, true, m_form.ptzhorizontalSlider->value(), QStringLiteral("Ptz_Btn_Default"));
    });
    connect(f.btn_AutoFocus, &QPushButton::clicked, this, [this] {
        emit ptzNormalCtrl(19, true, m_form.ptzhorizontalSlider->value(), QStringLiteral("Ptz_Btn_AutoFocus"));
    });
    connect(f.btn_Refresh, &QPushButton::clicked, this, [this] {
        emit ptzNormalCtrl(20, true, m_form.ptzhorizontalSlider->value(), QStringLiteral("Ptz_Btn_Refresh"));
    });
    connect(f.m_preset_set, &QPushButton::clicked, this, &PTZControlWidget::presetSite);
    connect(f.m_preset_call, &QPushButton::clicked, this, &PTZControlWidget::presetCall);
    connect(f.m_preset_delete, &QPushButton::clicked, this, &PTZControlWidget::presetClear);
    connect(f.m_patrol_play, &QPushButton::clicked, this, &PTZControlWidget::CurisePlay);
    connect(f.m_patrol_stop, &QPushButton::clicked, this, &PTZControlWidget::CuriseStop);
    const auto boxChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(f.m_comboBoxAFMode, boxChanged, this, &PTZControlWidget::comboBoxSlot);
    connect(f.m_comboBoxPowerMode, boxChanged, this, &PTZControlWidget::comboBoxSlot);
    connect(f.m_comboBoxTDNAF, boxChanged, this, &PTZControlWidget::comboBoxSlot);
    connect(f.m_ComUtcProtocol, boxChanged, this, &PTZControlWidget::curProtocolChange);

    for (QObject *watched : {static_cast<QObject *>(f.PTZZoomIn), static_cast<QObject *>(f.PTZZoomOut),
                             static_cast<QObject *>(f.PTZFocusNear), static_cast<QObject *>(f.PTZFocusFar),
                             static_cast<QObject *>(f.PTZIRISOpen), static_cast<QObject *>(f.PTZIRISClose),
                             static_cast<QObject *>(f.ptzhorizontalSlider)})
        watched->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// User actions

int PTZControlWidget::validSpeed() const
{
    const int speed = m_form.ptzhorizontalSlider->value();
    return speed >= 0 && speed <= 100 ? speed : -1;
}

void PTZControlWidget::onDiscPressed(int code, bool flag, const QString &command)
{
    if (m_utcMode) {
        // A coax command is one pulse: only presses count.
        if (flag)
            emit setPtzUtcProtocol(code, m_form.m_ComUtcProtocol->currentText());
        return;
    }
    const int speed = validSpeed();
    if (speed >= 0)
        emit ptzNormalCtrl(code, flag, speed, command);
}

bool PTZControlWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_ptzEnabled)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);

    QSlider *slider = m_form.ptzhorizontalSlider;
    if (watched == slider && type != QEvent::MouseButtonPress && slider->width() > 0) {
        // The click positions the slider where it lands, not a page step away.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const double share = double(mouse->pos().x()) / double(slider->width());
        const int value = slider->minimum() + int(share * (slider->maximum() - slider->minimum()));
        if (value != slider->sliderPosition())
            slider->setValue(value);
    }
    const int speed = validSpeed();
    if (speed < 0 || type == QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);

    struct LensCommand {
        QPushButton *button;
        int code;
        const char *command;
    };
    const LensCommand commands[] = {
        {m_form.PTZZoomIn, 10, "Ptz_Cmd_ZoomAdd"},      {m_form.PTZZoomOut, 11, "Ptz_Cmd_ZoomMinus"},
        {m_form.PTZFocusNear, 12, "Ptz_Cmd_FocusMinus"}, {m_form.PTZFocusFar, 13, "Ptz_Cmd_FocusAdd"},
        {m_form.PTZIRISOpen, 14, "Ptz_Cmd_IrisAdd"},     {m_form.PTZIRISClose, 15, "Ptz_Cmd_IrisMinus"},
    };
    // A move over a held lens button sends nothing: the press started the
    // motion and only the release stops it, so repeating the start adds
    // nothing but traffic.
    for (const LensCommand &lens : commands) {
        if (watched == lens.button) {
            emit ptzNormalCtrl(lens.code, type == QEvent::MouseButtonPress, speed, QLatin1String(lens.command));
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PTZControlWidget::isSettablePresetRow(int row)
{
    return (row >= 0 && row <= 31) || (row >= 34 && row <= 90) || (row >= 99 && row < kPtzPanelPresets);
}

int PTZControlWidget::presetDwell(int row) const
{
    const QTableWidgetItem *time = m_form.presettable->item(row, 1);
    return time != nullptr ? time->data(Qt::UserRole).toInt() : 0;
}

bool PTZControlWidget::isPresetRowSet(int row) const
{
    const QTableWidgetItem *mark = m_form.presettable->item(row, 2);
    return mark != nullptr && !mark->text().isEmpty();
}

void PTZControlWidget::presetSite()
{
    const int speed = validSpeed();
    const int row = m_form.presettable->currentRow();
    if (speed < 0 || !isSettablePresetRow(row))
        return;
    emit ptzPresetCtrlReq(row, kPtzPanelPresetSet, m_form.PTZ_Intervals->value(), speed);
}

void PTZControlWidget::presetCall()
{
    const int speed = validSpeed();
    const int row = m_form.presettable->currentRow();
    if (speed < 0 || row < 0)
        return;
    emit ptzPresetCtrlReq(row, kPtzPanelPresetCall, presetDwell(row), speed);
}

void PTZControlWidget::presetClear()
{
    const int speed = validSpeed();
    const int row = m_form.presettable->currentRow();
    if (speed < 0 || row < 0 || !isPresetRowSet(row))
        return;
    const QPointer<PTZControlWidget> self(this);
    const int answer = runDialog(new Widget_ConfirmBox(LanguageTable::text(23)), LanguageTable::text(58));
    // The page may have closed while the question was open.
    if (self == nullptr || answer != 0)
        return;
    // The question may have taken a while: clear the row it was asked for.
    emit ptzPresetCtrlReq(row, kPtzPanelPresetClear, presetDwell(row), speed);
}

int PTZControlWidget::runDialog(QWidget *content, const QString &title)
{
    return runDialogContent(m_runDialog, content, title);
}

void PTZControlWidget::CurisePlay()
{
    const int speed = validSpeed();
    if (speed < 0)
        return;
    emit ptzCruiseCtrl(presetDwell(0), true, speed);
}

void PTZControlWidget::CuriseStop()
{
    const int speed = validSpeed();
    if (speed < 0)
        return;
    const int row = m_form.presettable->currentRow();
    emit ptzCruiseCtrl(row >= 0 ? presetDwell(row) : 0, false, speed);
}

void PTZControlWidget::comboBoxSlot(int index)
{
    Q_UNUSED(index)
    const int af = m_form.m_comboBoxAFMode->currentIndex();
    const int power = m_form.m_comboBoxPowerMode->currentIndex();
    const int tdn = m_form.m_comboBoxTDNAF->currentIndex();
    if (af == 0) {
        setControlsDisabled(true);
    } else {
        setControlsDisabled(false);
        if (af == 1)
            m_form.m_comboBoxTDNAF->setEnabled(false);
    }
    if (m_lensJsonForm) {
        QJsonObject modes;
        modes.insert(QStringLiteral("AFMode"), af);
        modes.insert(QStringLiteral("PowerMode"), power);
        modes.insert(QStringLiteral("TDNAFSwitch"), tdn);
        emit setPTZconSig(QString::fromUtf8(QJsonDocument(modes).toJson(QJsonDocument::Indented)));
    } else {
        emit setPTZJsonData(af, power, tdn);
    }
}

void PTZControlWidget::curProtocolChange(int index)
{
    const bool coax = index > 0;
    m_form.PtzDisc->setSpriteImage(ptzPanelSvgPath(coax ? "preview/Ptz_discUtc" : "preview/PTZ_disc"), kPtzPanelDiscTile);
    m_utcMode = coax;
}

// ---------------------------------------------------------------------------
// What the owner pushes in

void PTZControlWidget::applyPtzCapabilities(const QJsonObject &data)
{
    setControlsVisible(false);
    setControlsDisabled(false);
    const auto offered = [&data](const char *key) {
        const QJsonValue value = data.value(QLatin1String(key));
        return value.isObject() && !value.toObject().isEmpty();
    };
    Form &f = m_form;
    if (offered("ptz_direction_control"))
        f.PtzDisc->show();
    if (offered("btn_default"))
        f.btn_restore->show();
    if (offered("btn_autofocus"))
        f.btn_AutoFocus->show();
    if (offered("btn_refresh"))
        f.btn_Refresh->show();
    if (offered("zoom_minus_add")) {
        f.PTZZoomOut->show();
        f.PTZZoomIn->show();
        f.PicZoomIn->show();
    }
    if (offered("focus_minus_add")) {
        f.PTZFocusFar->show();
        f.PTZFocusNear->show();
        f.PicFocus->show();
    }
    if (offered("iris_minus_add")) {
        f.PTZIRISClose->show();
        f.PTZIRISOpen->show();
        f.PicIRIS->show();
    }
    if (offered("speed")) {
        const QJsonObject speed = data.value(QStringLiteral("speed")).toObject();
        f.sliderminusButton->show();
        f.sliderplusButton->show();
        f.ptzhorizontalSlider->show();
        f.ptzhorizontalSlider->setMinimum(speed.value(QStringLiteral("min")).toInt(0));
        f.ptzhorizontalSlider->setMaximum(speed.value(QStringLiteral("max")).toInt(0));
    }
    if (offered("preset_point"))
        f.PTZwidget->show();
    if (offered("utc_protocol")) {
        setUtcProtocolVisible(true);
        const QJsonArray items =
            data.value(QStringLiteral("utc_protocol")).toObject().value(QStringLiteral("items")).toArray();
        {
            const QSignalBlocker quiet(f.m_ComUtcProtocol);
            f.m_ComUtcProtocol->clear();
            f.m_ComUtcProtocol->addItem(QStringLiteral("Null"), 0);
            int data = 1;
            for (const QJsonValue &item : items)
                f.m_ComUtcProtocol->addItem(item.toString(), data++);
            f.m_ComUtcProtocol->setCurrentIndex(0);
        }
        curProtocolChange(0);
    }
}

void PTZControlWidget::applyLensSettings(const QJsonObject &settings)
{
    m_lensSettings = settings;
    Form &f = m_form;
    QWidget *const lensWidgets[] = {f.label_4, f.label_5, f.label_6,
                                    f.m_comboBoxAFMode, f.m_comboBoxPowerMode, f.m_comboBoxTDNAF};
    if (settings.isEmpty()) {
        for (QWidget *w : lensWidgets)
            w->hide();
        setControlsDisabled(false);
        return;
    }
    for (QWidget *w : lensWidgets)
        w->show();

    m_lensJsonForm = settings.contains(QStringLiteral("AFMode"));
    const auto read = [&settings](const char *key) { return settings.value(QLatin1String(key)).toInt(0); };
    const int af = m_lensJsonForm ? read("AFMode") : read("FocusMode");
    const int power = read("PowerMode");
    const int tdn = m_lensJsonForm ? read("TDNAFSwitch") : read("TDNAF");
    // A value the box does not list leaves its choice as it was.
    const auto choose = [](QComboBox *box, int index) {
        const QSignalBlocker quiet(box);
        if (index >= 0 && index < box->count())
            box->setCurrentIndex(index);
    };
    choose(f.m_comboBoxAFMode, af);
    choose(f.m_comboBoxPowerMode, power);
    choose(f.m_comboBoxTDNAF, tdn);
    if (af == 1) {
        setControlsDisabled(false);
        f.m_comboBoxTDNAF->setEnabled(false);
    } else {
        setControlsDisabled(af == 0);
    }
}

void PTZControlWidget::setControlsDisabled(bool disabled)
{
    m_ptzEnabled = !disabled;
    const Form &f = m_form;
    QWidget *const controls[] = {
        f.PtzDisc,      f.label,          f.label_7,       f.label_8,           f.label_4,
        f.label_5,      f.label_6,        f.sliderminusButton, f.sliderplusButton, f.ptzhorizontalSlider,
        f.PTZwidget,    f.PTZZoomOut,     f.PTZZoomIn,     f.PTZFocusNear,      f.PTZFocusFar,
        f.PTZIRISClose, f.PTZIRISOpen,    f.btn_restore,   f.btn_AutoFocus,     f.btn_Refresh,
        f.m_comboBoxPowerMode, f.m_comboBoxTDNAF,
    };
    for (QWidget *w : controls)
        w->setEnabled(!disabled);
}

void PTZControlWidget::setControlsVisible(bool visible)
{
    m_controlsVisible = visible;
    const Form &f = m_form;
    QWidget *const controls[] = {
        f.PtzDisc,      f.PTZwidget,   f.sliderminusButton, f.sliderplusButton, f.ptzhorizontalSlider,
        f.btn_restore,  f.btn_AutoFocus, f.btn_Refresh,     f.PTZZoomOut,       f.PTZZoomIn,
        f.PTZFocusNear, f.PTZFocusFar, f.PTZIRISClose,      f.PTZIRISOpen,      f.PicZoomIn,
        f.PicFocus,     f.PicIRIS,
    };
    for (QWidget *w : controls)
        w->setVisible(visible);
    if (Brands::customer003()) {
        for (QWidget *w : {static_cast<QWidget *>(f.label_4), static_cast<QWidget *>(f.label_5),
                           static_cast<QWidget *>(f.label_6), static_cast<QWidget *>(f.m_comboBoxAFMode),
                           static_cast<QWidget *>(f.m_comboBoxPowerMode),
                           static_cast<QWidget *>(f.m_comboBoxTDNAF)})
            w->setVisible(visible);
    }
}

void PTZControlWidget::setUtcProtocolVisible(bool visible)
{
    m_form.m_ComUtcProtocol->setVisible(visible);
    m_form.m_labUtcProtocol->setVisible(visible);
}

bool PTZControlWidget::utcProtocolVisible() const
{
    return !m_form.m_ComUtcProtocol->isHidden();
}

void PTZControlWidget::setAfModeDisabled(bool disabled)
{
    m_afModeDisabled = disabled;
    m_form.m_comboBoxAFMode->setEnabled(!disabled);
}

void PTZControlWidget::setPtzEnabled(bool enabled)
{
    m_ptzEnabled = enabled;
}

void PTZControlWidget::setCruiseTimeRange(bool ipc)
{
    m_form.PTZ_Intervals->setRange(ipc ? 5 : 1, ipc ? 240 : 255);
    m_form.label_8->setText(ipc ? QStringLiteral("(5~240)S") : QStringLiteral("(1~255)S"));
}

int PTZControlWidget::cruiseTimeMinimum() const
{
    return m_form.PTZ_Intervals->minimum();
}

int PTZControlWidget::cruiseTimeMaximum() const
{
    return m_form.PTZ_Intervals->maximum();
}

void PTZControlWidget::setCruisePointTimes(const QMap<int, int> &times)
{
    m_cruisePointTimes = times;
    QTableWidget *table = m_form.presettable;
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto found = times.constFind(row + 1);
        const bool set = found != times.constEnd();
        table->item(row, 1)->setText(set ? QStringLiteral("%1s").arg(found.value()) : QString());
        table->item(row, 2)->setText(set ? LanguageTable::text(202) : QString());
    }
}

void PTZControlWidget::markPresetSet(int row)
{
    QTableWidget *table = m_form.presettable;
    if (row < 0 || row >= table->rowCount() || !table->item(row, 1)->text().isEmpty())
        return;
    const int dwell = m_form.PTZ_Intervals->value();
    table->item(row, 1)->setText(QStringLiteral("%1s").arg(dwell));
    table->item(row, 1)->setData(Qt::UserRole, dwell);
    table->item(row, 2)->setText(LanguageTable::text(202));
}

void PTZControlWidget::markPresetCleared(int row)
{
    QTableWidget *table = m_form.presettable;
    if (row < 0 || row >= table->rowCount() || !isPresetRowSet(row))
        return;
    // The dwell stays in the user data: a later call still takes it.
    table->item(row, 1)->setText(QString());
    table->item(row, 2)->setText(QString());
}

void PTZControlWidget::setCruiseRunning(bool running)
{
    m_form.m_patrol_play->setEnabled(!running);
    m_form.m_patrol_stop->setEnabled(running);
}

void PTZControlWidget::hidePresetArea()
{
    m_form.PTZwidget->hide();
}
