/*
 * Declares a form class that holds plain pointers to its widgets and two methods, one to create
 * the widgets and one to set their texts. The pointers are null until setupUi has run, and
 * afterwards they point to widgets that the dialog owns, so they must not be used once the dialog
 * is gone.
 */
#pragma once

// Forward declarations suffice for pointers; code that calls into a widget includes that widget's
// own header.
class KTXPComboBox;
class PreviewPicStream;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// The form of the live channel settings dialog: every widget by the object
// name the style sheet and the code use. Built in code; texts are set by
// retranslateUi from the UI text table.
class Ui_PreviewVideoSetting
{
public:
    // Call this before retranslateUi, which uses the fields without checking for null.
    void setupUi(QWidget *dialog);
    void retranslateUi(QWidget *dialog);

    QGridLayout *gridLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
    PreviewPicStream *PictureStream = nullptr;
    QLabel *mInfoLabel = nullptr;

    // Tab 0: on-screen text.
    QWidget *tabOsd = nullptr;
    QGroupBox *groupBox_name = nullptr;
    QLabel *label_name = nullptr;
    QLabel *label_dateFormat = nullptr;
    QLabel *label_timeFormat = nullptr;
    QLineEdit *lineEdit_name = nullptr;
    QPushButton *m_pBtnSync = nullptr;
    // Its items are fixed patterns set in setupUi, not entries of the text table.
    KTXPComboBox *combox_dateFormat = nullptr;
    KTXPComboBox *combox_timeFormat = nullptr;
    QCheckBox *m_pChkShowName = nullptr;
    QCheckBox *m_pChkShowTime = nullptr;
    QPushButton *m_pBtnApply = nullptr;
    // This label, its line edit and its button start hidden.
    QLabel *label_LocalName = nullptr;
    QLineEdit *lineEdit_LocalName = nullptr;
    QPushButton *m_pModifyLoaclName = nullptr;

    // Tab 1: colour.
    QWidget *tabColour = nullptr;
    QGroupBox *groupBox_rgb = nullptr;
    QToolButton *toolButton_rbg = nullptr;
    // Slider and spin box of a colour row follow each other, so setting one is enough.
    QSlider *mColorSlider = nullptr;
    QSpinBox *mColorSpinBox = nullptr;
    QToolButton *toolButton_brightness = nullptr;
    QSlider *mBrightnessSlider = nullptr;
    QSpinBox *mBrightnessSpinBox = nullptr;
    QToolButton *toolButton_contrast = nullptr;
    QSlider *mContrastSlider = nullptr;
    QSpinBox *mContrastSpinBox = nullptr;
    QToolButton *toolButton_saturation = nullptr;
    QSlider *mSaturationSlider = nullptr;
    QSpinBox *mSaturationSpinbox = nullptr;
    QPushButton *m_pBtnDefault = nullptr;

    // Tab 2: floodlight and siren.
    QWidget *tabLight = nullptr;
    QGroupBox *groupBox_light = nullptr;
    QLabel *light_switch = nullptr;
    QLabel *m_pLabLightSlider = nullptr;
    QLabel *label_lightLevel = nullptr;
    QLabel *label_lightMode = nullptr;
    QLabel *label_lightFrequency = nullptr;
    QLabel *m_pLabSiren = nullptr;
    QLabel *m_pLabSirenSlider = nullptr;
    QLabel *label_SirenDuration = nullptr;
    KTXPComboBox *m_pLightControl = nullptr;
    // Contains m_pSetLightValue and m_pLabLightValue, whatever its name suggests.
    QFrame *m_pSirenLevelFrame = nullptr;
    QSlider *m_pSetLightValue = nullptr;
    QLabel *m_pLabLightValue = nullptr;
    KTXPComboBox *combox_Lightlevel = nullptr;
    KTXPComboBox *combox_lightMode = nullptr;
    KTXPComboBox *combox_StrobeFrequency = nullptr;
    KTXPComboBox *m_pSirenControl = nullptr;
    // Contains m_pSetSirenValue and m_pLabSirenValue.
    QFrame *m_pLightLevelFrame = nullptr;
    QSlider *m_pSetSirenValue = nullptr;
    QLabel *m_pLabSirenValue = nullptr;
    // Starts hidden together with label_SirenDuration.
    QSpinBox *spinBox_SirenDuration = nullptr;
};

namespace Ui {
// Adds no members; it offers the form under the usual Ui:: name.
class PreviewVideoSetting : public Ui_PreviewVideoSetting
{
};
} // namespace Ui
