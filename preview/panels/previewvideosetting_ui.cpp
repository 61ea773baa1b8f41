/*
 * Builds a three-tab settings form beside a fixed-size picture, then fills in its texts as a
 * separate step. setupUi creates the widgets, gives them object names and lays them out with most
 * texts still empty; retranslateUi looks the texts up by number and can run again after a language
 * change. Both work through the pointer fields of the class, so setupUi has to run first. The
 * helpers in previewvideosettingui make the label, combo and slider pieces that repeat. The one
 * behaviour wired up here is the pairing of slider and spin box on the colour tab; no button is
 * connected.
 */
#include "preview/panels/previewvideosetting_ui.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewpicstream.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace previewvideosettingui {

// The label is owned by parent and starts without text. withMinimum reserves 75 by 23 pixels, so a
// short or still empty caption cannot shrink below that.
QLabel *namedLabel(QWidget *parent, const char *name, bool withMinimum)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    if (withMinimum)
        label->setMinimumSize(75, 23);
    return label;
}

// items has to cover the highest index retranslateUi writes: with 3, the indexes 0 to 2 exist. A
// new choice needs both a larger count at the call and a setItemText there.
KTXPComboBox *namedCombo(QWidget *parent, const char *name, int items)
{
    auto *combo = new KTXPComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // The items carry no data; their texts come with retranslateUi.
    for (int i = 0; i < items; ++i)
        combo->addItem(QString());
    return combo;
}

// A slider beside its value label inside a raised panel, as the light tab
// shows the floodlight level and the siren volume.
QFrame *sliderFrame(QWidget *parent, const char *frameName, const char *sliderName, const char *labelName,
                    int maximum, QSlider **slider, QLabel **label)
{
    // parent owns the frame, and the frame owns the slider and the label. Both out-parameters are
    // written without a check, so neither may be null.
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // 25 is the slider's height of 23 plus the layout margin of 1 above and below, so the three
    // numbers change together.
    frame->setFixedHeight(25);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    *slider = new QSlider(Qt::Horizontal, frame);
    (*slider)->setObjectName(QLatin1String(sliderName));
    (*slider)->setRange(1, maximum);
    (*slider)->setFixedHeight(23);
    row->addWidget(*slider);
    *label = new QLabel(QStringLiteral("0"), frame);
    (*label)->setObjectName(QLatin1String(labelName));
    // Nothing here links the label to the slider: it keeps its "0" until other code writes a value
    // into it.
    row->addWidget(*label);
    return frame;
}

} // namespace previewvideosettingui

// Meant to run once per dialog, because a widget that already has a layout refuses a second one.
// The widgets end up in the dialog's object tree and are deleted with it, which is why the class
// has no destructor.
void Ui_PreviewVideoSetting::setupUi(QWidget *dialog)
{
    using previewvideosettingui::namedCombo;
    using previewvideosettingui::namedLabel;

    // A name the caller has already given is kept, so style rules and lookups written for it still
    // match.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("PreviewVideoSetting"));
    // The height adds up from the grid: top margin 5, tabs 288, info label 23, with no spacing and
    // no bottom margin, gives 316. Of the width, the picture takes 352 and the spacing and right
    // margin 5 each, which leaves 381 for the tabs.
    dialog->resize(743, 316);
    dialog->setMinimumWidth(32);

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(5);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 5, 5, 0);

    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Same height as the picture in the next column, so the two share one grid row without a gap.
    tabWidget->setFixedHeight(288);

    // ---- Tab 0: on-screen text.
    tabOsd = new QWidget();
    // The page is created without a parent; addTab further down hands it to the tab widget, which
    // then owns it. The same goes for the other two pages.
    tabOsd->setObjectName(QStringLiteral("tabOsd"));
    auto *osdLayout = new QVBoxLayout(tabOsd);
    osdLayout->setObjectName(QStringLiteral("osdLayout"));
    groupBox_name = new QGroupBox(tabOsd);
    groupBox_name->setObjectName(QStringLiteral("groupBox_name"));
    auto *nameGrid = new QGridLayout(groupBox_name);
    nameGrid->setObjectName(QStringLiteral("nameGrid"));
    // In this grid column 0 holds the captions, column 1 the editors and column 2 the button
    // belonging to that row.
    label_name = namedLabel(groupBox_name, "label_name", true);
    nameGrid->addWidget(label_name, 0, 0);
    lineEdit_name = new QLineEdit(groupBox_name);
    lineEdit_name->setObjectName(QStringLiteral("lineEdit_name"));
    nameGrid->addWidget(lineEdit_name, 0, 1);
    m_pBtnSync = new QPushButton(groupBox_name);
    m_pBtnSync->setObjectName(QStringLiteral("m_pBtnSync"));
    nameGrid->addWidget(m_pBtnSync, 0, 2);
    label_dateFormat = namedLabel(groupBox_name, "label_dateFormat", true);
    nameGrid->addWidget(label_dateFormat, 1, 0);
    // Created with no items, because the three patterns are added right below as fixed texts. They
    // read the same in every language, so retranslateUi leaves this combo alone.
    combox_dateFormat = namedCombo(groupBox_name, "combox_dateFormat", 0);
    combox_dateFormat->addItems({QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY-MM-DD"),
                                 QStringLiteral("DD/MM/YYYY")});
    nameGrid->addWidget(combox_dateFormat, 1, 1);
    label_timeFormat = namedLabel(groupBox_name, "label_timeFormat", true);
    nameGrid->addWidget(label_timeFormat, 2, 0);
    combox_timeFormat = namedCombo(groupBox_name, "combox_timeFormat", 2);
    nameGrid->addWidget(combox_timeFormat, 2, 1);
    m_pChkShowName = new QCheckBox(groupBox_name);
    m_pChkShowName->setObjectName(QStringLiteral("m_pChkShowName"));
    // The check boxes carry their own text, so they span the caption and editor columns.
    nameGrid->addWidget(m_pChkShowName, 3, 0, 1, 2);
    m_pChkShowTime = new QCheckBox(groupBox_name);
    m_pChkShowTime->setObjectName(QStringLiteral("m_pChkShowTime"));
    nameGrid->addWidget(m_pChkShowTime, 4, 0, 1, 2);
    label_LocalName = namedLabel(groupBox_name, "label_LocalName", false);
    nameGrid->addWidget(label_LocalName, 5, 0);
    lineEdit_LocalName = new QLineEdit(groupBox_name);
    lineEdit_LocalName->setObjectName(QStringLiteral("lineEdit_LocalName"));
    nameGrid->addWidget(lineEdit_LocalName, 5, 1);
    m_pModifyLoaclName = new QPushButton(groupBox_name);
    m_pModifyLoaclName->setObjectName(QStringLiteral("m_pModifyLoaclName"));
    nameGrid->addWidget(m_pModifyLoaclName, 5, 2);
    // An explicit hide outlasts the showing of the dialog, so row 5 stays out of sight until other
    // code shows these three. Hidden widgets take no room in the layout.
    label_LocalName->hide();
    lineEdit_LocalName->hide();
    m_pModifyLoaclName->hide();
    osdLayout->addWidget(groupBox_name);
    auto *applyRow = new QHBoxLayout();
    applyRow->setObjectName(QStringLiteral("applyRow"));
    // The stretch swallows the spare width and so keeps the button at the right edge.
    applyRow->addStretch(1);
    m_pBtnApply = new QPushButton(tabOsd);
    m_pBtnApply->setObjectName(QStringLiteral("m_pBtnApply"));
    m_pBtnApply->setMinimumSize(75, 23);
    applyRow->addWidget(m_pBtnApply);
    osdLayout->addLayout(applyRow);
    // The tab stays without text until retranslateUi. The order of the addTab calls fixes the tab
    // indexes 0 to 2.
    tabWidget->addTab(tabOsd, QString());

    // ---- Tab 1: colour.
    tabColour = new QWidget();
    tabColour->setObjectName(QStringLiteral("tabColour"));
    auto *colourLayout = new QVBoxLayout(tabColour);
    colourLayout->setObjectName(QStringLiteral("colourLayout"));
    groupBox_rgb = new QGroupBox(tabColour);
    groupBox_rgb->setObjectName(QStringLiteral("groupBox_rgb"));
    auto *rgbLayout = new QVBoxLayout(groupBox_rgb);
    rgbLayout->setObjectName(QStringLiteral("rgbLayout"));
    // One line of the colour tab: the object names and icon to use, and where to store the widgets
    // once they exist.
    struct ColourRow
    {
        const char *button;
        const char *slider;
        const char *spin;
        const char *icon;
        // Addresses of the form's pointer fields rather than their values, since the fields are
        // still null when the table is built; the loop writes through them.
        QToolButton **buttonField;
        QSlider **sliderField;
        QSpinBox **spinField;
    };
    // The table order is the order on screen. Object names are case sensitive, and the last one
    // ends in "Spinbox" with a small b, unlike the other three.
    const ColourRow rows[] = {
        {"toolButton_rbg", "mColorSlider", "mColorSpinBox", "preview/Chroma", &toolButton_rbg, &mColorSlider,
         &mColorSpinBox},
        {"toolButton_brightness", "mBrightnessSlider", "mBrightnessSpinBox", "preview/Brightness",
         &toolButton_brightness, &mBrightnessSlider, &mBrightnessSpinBox},
        {"toolButton_contrast", "mContrastSlider", "mContrastSpinBox", "preview/contrast", &toolButton_contrast,
         &mContrastSlider, &mContrastSpinBox},
        {"toolButton_saturation", "mSaturationSlider", "mSaturationSpinbox", "preview/saturation",
         &toolButton_saturation, &mSaturationSlider, &mSaturationSpinbox},
    };
    for (const ColourRow &row : rows) {
        auto *line = new QHBoxLayout();
        line->setSpacing(10);
        QToolButton *button = new QToolButton(groupBox_rgb);
        button->setObjectName(QLatin1String(row.button));
        // The icon is set once here; retranslateUi changes the tool tip and not the picture.
        button->setIcon(QIcon(skinImagePath(QLatin1String(row.icon), true, QStringLiteral("svg"))));
        line->addWidget(button);
        QSlider *slider = new QSlider(Qt::Horizontal, groupBox_rgb);
        slider->setObjectName(QLatin1String(row.slider));
        slider->setMinimumSize(150, 19);
        // The device's range replaces this; a device kind without one of
        // its own keeps 0..99.
        slider->setRange(0, 99);
        line->addWidget(slider);
        QSpinBox *spin = new QSpinBox(groupBox_rgb);
        spin->setObjectName(QLatin1String(row.spin));
        spin->setMinimumSize(50, 23);
        // Keep these bounds equal to the slider's, also when the range is replaced later. With a
        // slider of 0..255 and a spin box of 0..99 showing 40, moving the slider to 200 sets the
        // spin box to 99, which pulls the slider back to 99.
        spin->setRange(0, 99);
        line->addWidget(spin);
        // The two connections form a circle that ends by itself, because setValue signals only a
        // real change: slider to 40, spin box to 40, slider already at 40, stop. Setting either
        // one in code therefore moves both.
        QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        // QOverload picks the int signal; where QSpinBox also has a text version of valueChanged,
        // the bare name would be ambiguous.
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
        rgbLayout->addLayout(line);
        *row.buttonField = button;
        *row.sliderField = slider;
        *row.spinField = spin;
    }
    auto *defaultRow = new QHBoxLayout();
    // Equal stretches on both sides keep the button in the middle.
    defaultRow->addStretch(1);
    m_pBtnDefault = new QPushButton(groupBox_rgb);
    m_pBtnDefault->setObjectName(QStringLiteral("m_pBtnDefault"));
    m_pBtnDefault->setMinimumWidth(75);
    defaultRow->addWidget(m_pBtnDefault);
    defaultRow->addStretch(1);
    rgbLayout->addLayout(defaultRow);
    colourLayout->addWidget(groupBox_rgb);
    tabWidget->addTab(tabColour, QString());

    // ---- Tab 2: floodlight and siren.
    tabLight = new QWidget();
    tabLight->setObjectName(QStringLiteral("tabLight"));
    auto *lightLayout = new QVBoxLayout(tabLight);
    lightLayout->setObjectName(QStringLiteral("lightLayout"));
    groupBox_light = new QGroupBox(tabLight);
    groupBox_light->setObjectName(QStringLiteral("groupBox_light"));
    auto *lightGrid = new QGridLayout(groupBox_light);
    lightGrid->setObjectName(QStringLiteral("lightGrid"));
    light_switch = namedLabel(groupBox_light, "light_switch", false);
    light_switch->setMinimumWidth(125);
    m_pLabLightSlider = namedLabel(groupBox_light, "m_pLabLightSlider", false);
    label_lightLevel = namedLabel(groupBox_light, "label_lightLevel", false);
    label_lightMode = namedLabel(groupBox_light, "label_lightMode", false);
    label_lightFrequency = namedLabel(groupBox_light, "label_lightFrequency", false);
    m_pLabSiren = namedLabel(groupBox_light, "m_pLabSiren", false);
    m_pLabSirenSlider = namedLabel(groupBox_light, "m_pLabSirenSlider", false);
    label_SirenDuration = namedLabel(groupBox_light, "label_SirenDuration", false);
    m_pLightControl = namedCombo(groupBox_light, "m_pLightControl", 2);
    // The frame named m_pSirenLevelFrame holds the light slider, 1 to 100, and sits in the light
    // row below. To show or hide the light level, use this frame.
    m_pSirenLevelFrame = previewvideosettingui::sliderFrame(groupBox_light, "m_pSirenLevelFrame", "m_pSetLightValue",
                                                            "m_pLabLightValue", 100, &m_pSetLightValue,
                                                            &m_pLabLightValue);
    combox_Lightlevel = namedCombo(groupBox_light, "combox_Lightlevel", 3);
    combox_lightMode = namedCombo(groupBox_light, "combox_lightMode", 2);
    combox_StrobeFrequency = namedCombo(groupBox_light, "combox_StrobeFrequency", 3);
    m_pSirenControl = namedCombo(groupBox_light, "m_pSirenControl", 2);
    // The counterpart: m_pLightLevelFrame holds the siren slider, 1 to 10, and goes beside
    // m_pLabSirenSlider.
    m_pLightLevelFrame = previewvideosettingui::sliderFrame(groupBox_light, "m_pLightLevelFrame", "m_pSetSirenValue",
                                                            "m_pLabSirenValue", 10, &m_pSetSirenValue,
                                                            &m_pLabSirenValue);
    spinBox_SirenDuration = new QSpinBox(groupBox_light);
    spinBox_SirenDuration->setObjectName(QStringLiteral("spinBox_SirenDuration"));
    // Values outside the range are clamped, so setting 3 gives 5 and setting 200 gives 180.
    spinBox_SirenDuration->setRange(5, 180);
    // Caption and editor pairs, from top to bottom. The array copies the pointers, so it has to
    // come after the last of these widgets is created; an earlier place would put null pointers
    // into the grid.
    QWidget *const lightRows[][2] = {
        {light_switch, m_pLightControl},
        {m_pLabLightSlider, m_pSirenLevelFrame},
        {label_lightLevel, combox_Lightlevel},
        {label_lightMode, combox_lightMode},
        {label_lightFrequency, combox_StrobeFrequency},
        {m_pLabSiren, m_pSirenControl},
        {m_pLabSirenSlider, m_pLightLevelFrame},
        {label_SirenDuration, spinBox_SirenDuration},
    };
    // Doubles as the grid row: a pair inserted in the table moves the later ones down with no
    // numbers to adjust.
    int lightRow = 0;
    for (QWidget *const *pair : lightRows) {
        lightGrid->addWidget(pair[0], lightRow, 0);
        lightGrid->addWidget(pair[1], lightRow, 1);
        ++lightRow;
    }
    // The columns share the width about 3 to 4, for example 150 and 200 of 350 pixels, as far as
    // the minimum widths allow.
    lightGrid->setColumnStretch(0, 3);
    lightGrid->setColumnStretch(1, 4);
    // The last row starts hidden. Caption and spin box are separate widgets, so code that shows
    // the row has to show both.
    label_SirenDuration->hide();
    spinBox_SirenDuration->hide();
    lightLayout->addWidget(groupBox_light);
    tabWidget->addTab(tabLight, QString());

    gridLayout->addWidget(tabWidget, 0, 0);

    PictureStream = new PreviewPicStream(dialog);
    PictureStream->setObjectName(QStringLiteral("PictureStream"));
    // The fixed size keeps the picture as it is when the dialog grows; the extra width goes to the
    // tabs.
    PictureStream->setFixedSize(352, 288);
    gridLayout->addWidget(PictureStream, 0, 1);

    mInfoLabel = new QLabel(dialog);
    mInfoLabel->setObjectName(QStringLiteral("mInfoLabel"));
    mInfoLabel->setMinimumHeight(23);
    // Sits under the tabs in column 0; the cell below the picture stays empty.
    gridLayout->addWidget(mInfoLabel, 1, 0);

    tabWidget->setCurrentIndex(0);
}

// Writes texts and tool tips without touching current indexes, values or visibility, so a repeated
// call keeps what the user has set.
void Ui_PreviewVideoSetting::retranslateUi(QWidget *dialog)
{
    Q_UNUSED(dialog)
    const auto t = [](int id) { return LanguageTable::text(id); };

    // Looking the tab up by its page keeps the text with the right page even if tabs are
    // reordered. For a removed page indexOf gives -1, and setTabText then changes nothing.
    tabWidget->setTabText(tabWidget->indexOf(tabOsd), t(761));
    tabWidget->setTabText(tabWidget->indexOf(tabColour), t(862));
    tabWidget->setTabText(tabWidget->indexOf(tabLight), t(863));

    label_name->setText(t(761));
    label_dateFormat->setText(t(856));
    label_timeFormat->setText(t(857));
    m_pBtnSync->setText(t(858));
    // The text numbers run backwards here: index 0 gets 324 and index 1 gets 323. Putting them in
    // rising order would swap the two choices under unchanged indexes.
    combox_timeFormat->setItemText(0, t(324));
    combox_timeFormat->setItemText(1, t(323));
    m_pChkShowName->setText(t(859));
    m_pChkShowTime->setText(t(860));
    m_pBtnApply->setText(t(853));
    label_LocalName->setText(t(861));
    m_pModifyLoaclName->setText(t(768));

    toolButton_rbg->setToolTip(t(872));
    toolButton_brightness->setToolTip(t(874));
    toolButton_contrast->setToolTip(t(873));
    toolButton_saturation->setToolTip(t(875));
    m_pBtnDefault->setText(t(864));

    light_switch->setText(t(865));
    m_pLabLightSlider->setText(t(866));
    label_lightLevel->setText(t(867));
    label_lightMode->setText(t(868));
    label_lightFrequency->setText(t(869));
    m_pLabSiren->setText(t(870));
    // Shares text 866 with the light slider's caption, so a new wording of that entry changes both
    // rows.
    m_pLabSirenSlider->setText(t(866));
    label_SirenDuration->setText(t(871));
    // Both combos were created with two items, which the indexes 0 and 1 rely on.
    for (KTXPComboBox *onOff : {m_pLightControl, m_pSirenControl}) {
        onOff->setItemText(0, t(70));
        onOff->setItemText(1, t(75));
    }
    // Level and strobe frequency offer the same three texts, so the loop keeps them in step; a
    // choice meant for one of them has to leave the loop.
    for (KTXPComboBox *level : {combox_Lightlevel, combox_StrobeFrequency}) {
        level->setItemText(0, t(130));
        level->setItemText(1, t(137));
        level->setItemText(2, t(104));
    }
    // Falling text numbers again: 124 belongs to index 0 and 123 to index 1.
    combox_lightMode->setItemText(0, t(124));
    combox_lightMode->setItemText(1, t(123));
}
