/*
 * Holds plain pointers to the layouts, labels and inputs of one editor form, and neither creates,
 * places nor frees the widgets. Each pointer starts as null, so code that fills the form has to
 * set one before anything reads through it.
 */
#pragma once

class KTAlarmConfigBtn;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimeEdit;

// The child widgets of the scene cross-count editor.
struct Ui_ktSceneCCountWidget
{
    QGridLayout *gridLayout = nullptr;
    QGridLayout *formGrid = nullptr;
    QLabel *m_LabCCenable = nullptr;
    KTAlarmConfigBtn *m_BtnCCenable = nullptr;
    QLabel *m_LabCCtype = nullptr;
    QComboBox *m_CombCCtype = nullptr;
    QLabel *m_LabCCsensitivity = nullptr;
    QComboBox *m_CombCCsensitivity = nullptr;
    QLabel *m_LabCCruleType = nullptr;
    QComboBox *m_CombCCruleType = nullptr;
    QLabel *m_LabCCstartTime = nullptr;
    QTimeEdit *m_TimeCCstartTime = nullptr;
    QLabel *m_LabCCendTime = nullptr;
    QTimeEdit *m_TimeCCendTime = nullptr;
    QLabel *m_LabCCdynamic = nullptr;
    QComboBox *m_CombCCdynamic = nullptr;
    QPushButton *m_BtnCCRemove = nullptr;
    QPushButton *m_BtnCCsave = nullptr;
    QLabel *m_labHint = nullptr;
};
