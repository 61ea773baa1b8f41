/*
 * Declares the struct that holds the pointers to the playback page's widgets and layouts, with the
 * two methods that fill it. The owner of the page keeps one instance and calls setupUi with its
 * frame first; until then all pointers are null. Afterwards the page reaches its widgets through
 * the members, and retranslateUi may be called whenever the captions have to be set again. The
 * members follow the order of the screen: side panel, then the right side.
 */
#pragma once

// The widgets of the remote playback page, built the way a designer form is.
// The object names are binding: the style sheet and the page address the
// widgets by them.

class CheckComboBox;
// Declarations are enough for pointer members and keep the widget headers out of users of this
// one. They stand outside namespace Ui, because inside it they would name new, different types.
class KTPicPlayBackWidget;
class KtDateTimeEdit;
class KtTreeView;
class KtVolumeWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SSToolButton;
class periodDateTimeEdit;

namespace Ui {

// A plain holder and not a widget: it deletes nothing. The widgets belong to the page through Qt's
// parent chain, so the pointers dangle once the page is destroyed, and a copy of the struct points
// to the same widgets.
struct Widget_Playback
{
    QHBoxLayout *horizontalLayout = nullptr;
    // A frame in spite of its name, so it can be hidden or styled as a whole; its counterpart
    // m_pLayoutRight is a real layout.
    QFrame *m_pLayoutLeft = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QRadioButton *m_pRadioVideo = nullptr;
    QRadioButton *m_pRadioImage = nullptr;
    QRadioButton *m_pRadioTag = nullptr;
    // Pages by index: 0 m_pVideoBack, 1 m_pPicBack, 2 m_pTagBack.
    QStackedWidget *m_ptreestackedwidget = nullptr;

    QWidget *m_pVideoBack = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLineEdit *m_fiterChannel = nullptr;
    QFrame *m_pLeftFrame = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QLabel *label_4 = nullptr;
    QComboBox *combo_StreamType = nullptr;
    QLabel *label_5 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    CheckComboBox *combo_RecordType = nullptr;
    QPushButton *othersButton = nullptr;
    QLabel *label_6 = nullptr;
    periodDateTimeEdit *periodLineEdit = nullptr;

    QWidget *m_pPicBack = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLineEdit *m_PicFilter = nullptr;
    QFrame *m_pPicframe = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;

    QWidget *m_pTagBack = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QLineEdit *m_TagFilter = nullptr;
    KtTreeView *m_pTagTreeView = nullptr;
    QLabel *label = nullptr;
    KtDateTimeEdit *m_pDateStart = nullptr;
    QLabel *label_2 = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *m_pLinekeyword = nullptr;

    // Lies outside the stack, so its search buttons serve all three views.
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_31 = nullptr;
    QLabel *m_pSearchConfigLab = nullptr;
    QPushButton *m_pBtnSearchConfig = nullptr;
    QPushButton *m_pBtnSearch = nullptr;

    // Pages by index: 0 m_pVideoWidget, 1 m_pPicWidget, 2 m_pTagWidget. Nothing here links it to
    // the side panel's stack, so both have to be switched to keep them in step.
    QStackedWidget *m_pshowstackedwidget = nullptr;
    QWidget *m_pVideoWidget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QToolButton *m_pBtnShow = nullptr;
    QVBoxLayout *m_pLayoutRight = nullptr;
    // A second stack inside page 0 of m_pshowstackedwidget, with page numbers of its own.
    QStackedWidget *m_pVideosStackedWidget = nullptr;
    QFrame *m_pControlBar = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    SSToolButton *m_pBtnDownload = nullptr;
    SSToolButton *m_pBtnPlaySmart = nullptr;
    SSToolButton *m_pBtnClipVideo = nullptr;
    SSToolButton *m_pBtnPlay = nullptr;
    SSToolButton *m_pBtnStop = nullptr;
    SSToolButton *m_pBtnPlayControl = nullptr;
    SSToolButton *m_pBtnReverse = nullptr;
    SSToolButton *m_pBtnSlower = nullptr;
    SSToolButton *m_pBtnFaster = nullptr;
    SSToolButton *m_pBtnPlaySingle = nullptr;
    SSToolButton *m_pBtnSound = nullptr;
    KtVolumeWidget *m_volWid = nullptr;
    SSToolButton *m_pBtnSmartSearch = nullptr;
    SSToolButton *m_pBtnPlayAll = nullptr;
    SSToolButton *m_pBtnStopAll = nullptr;
    SSToolButton *m_pBtnFisheye = nullptr;
    SSToolButton *m_pBtnLayoutMenu = nullptr;
    SSToolButton *m_pBtnFullScreen = nullptr;
    QToolButton *smarttoolbtn = nullptr;
    QToolButton *ClearToolbtn = nullptr;

    QWidget *m_pPicWidget = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_3 = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    // The picture tiles come with the picture search; until then a plain pane.
    KTPicPlayBackWidget *m_pSearchPlayBackPic = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QCheckBox *m_SelCheckAll = nullptr;
    SSToolButton *m_pBtnBackup = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;

    QWidget *m_pTagWidget = nullptr;
    QGridLayout *gridLayout_6 = nullptr;
    QTableView *tagTableView = nullptr;

    // The page must not have a layout yet.
    void setupUi(QFrame *page);
    // Valid only after setupUi.
    void retranslateUi(QFrame *page);
};

} // namespace Ui
