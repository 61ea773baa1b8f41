#pragma once

class KTPreview;
class KTXPComboBox;
class KtVolumeWidget;
class PTZControlWidget;
class PreviewDevList;
class PreviewTree;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class SSToolButton;
class previewPTZ;
class previewtreelist;

// The widgets of the live-view page, built in designer style: setupUi makes
// and places them, retranslateUi gives them the form's default texts.
class KTPreviewUi
{
public:
    void setupUi(KTPreview *page);
    void retranslateUi(KTPreview *page);

    // Left panel: tab row and the three tab pages.
    QWidget *m_pLeftWidget = nullptr;
    QRadioButton *m_pBtnGroup = nullptr;
    QRadioButton *m_pBtnView = nullptr;
    QRadioButton *m_pBtnPTZ = nullptr;
    QStackedWidget *m_pStackLeft = nullptr;
    QWidget *m_pWidgetGroup = nullptr;
    QWidget *m_pWidgetView = nullptr;
    QWidget *m_pWidgetPTZ = nullptr;
    PreviewDevList *m_pListCh = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    PreviewTree *m_pGroupTree = nullptr;
    previewtreelist *m_pListView = nullptr;
    PTZControlWidget *m_pPtzControl = nullptr;
    previewPTZ *m_pPtzNewIPCControl = nullptr;
    QToolButton *m_pBtnShow = nullptr;

    // Right column: stream buttons, the grid's stack, the bottom bar.
    QFrame *frame = nullptr;
    QToolButton *m_pBtnMainStream = nullptr;
    QToolButton *m_pBtnSubStream = nullptr;
    QToolButton *m_pBtnMobileStream = nullptr;
    QStackedWidget *m_pStackRight = nullptr;
    QFrame *m_pControlBar = nullptr;
    SSToolButton *m_pBtnVolume = nullptr;
    SSToolButton *m_pBtnOpenAll = nullptr;
    SSToolButton *m_pBtnStopAll = nullptr;
    SSToolButton *m_pBtnRBLight = nullptr;
    SSToolButton *m_pBtnLight = nullptr;
    SSToolButton *m_pBtnBuzzer = nullptr;
    SSToolButton *m_pBtnDevTalk = nullptr;
    KTXPComboBox *m_pComSwitch = nullptr;
    SSToolButton *m_pBtnAutoSwitchScreen = nullptr;
    SSToolButton *m_pBtnPrve = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_peasyMode = nullptr;
    KTXPComboBox *m_pComSwitchScale = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    SSToolButton *m_pBtnSaveView = nullptr;
    SSToolButton *m_pBtnFullScreen = nullptr;

    // Pop-up rows below the bottom bar.
    QFrame *m_pvolControl = nullptr;
    KtVolumeWidget *m_volWid = nullptr;
    KtVolumeWidget *m_LightWid = nullptr;
    KtVolumeWidget *m_AudioAlarmWid = nullptr;

    // Right edge of the page.
    QToolButton *m_pShowFace = nullptr;
};
