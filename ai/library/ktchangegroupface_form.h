#pragma once

class KTSearchPicWidget;
class KTXPComboBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class SSToolButton;
class ktFaceConfigWidget;
class ktPicSelwidget;

// The widgets of the group face editor, built in code with the object names
// of its form.
struct ktChangeGroupFaceForm
{
    void setupUi(QWidget *page);
    // The fixed texts, from the UI text table.
    void retranslateUi(QWidget *page);

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    KTSearchPicWidget *picwidget = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;

    QWidget *widget = nullptr;
    QLabel *m_labInformation = nullptr;
    QLabel *m_pLabGroup = nullptr;
    KTXPComboBox *m_pComGroup = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLabel *m_labMname = nullptr;
    QLineEdit *m_pLineName = nullptr;
    QLabel *m_labMsex = nullptr;
    KTXPComboBox *m_pComboSexEditPage = nullptr;
    QLabel *m_labMage = nullptr;
    QLineEdit *m_pLineAge = nullptr;
    QLabel *m_labMcountry = nullptr;
    QLineEdit *m_pLineCountry = nullptr;
    QLabel *m_labMnation = nullptr;
    QLineEdit *m_pLineNation = nullptr;
    QLabel *m_labMnative = nullptr;
    QLineEdit *m_pLineNative = nullptr;
    ktFaceConfigWidget *m_PicWidEditPage = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QLabel *m_labMidcode = nullptr;
    QLineEdit *m_pLineIDcode = nullptr;
    QLabel *m_labMoccupation = nullptr;
    QLineEdit *m_pLineOccupation = nullptr;
    QLabel *m_labMphone = nullptr;
    QLineEdit *m_pLinePhone = nullptr;
    QLabel *m_labMemail = nullptr;
    QLineEdit *m_pLineEmail = nullptr;
    QLabel *m_labMresidence = nullptr;
    QLineEdit *m_pLineResidence = nullptr;
    QLabel *m_labMremark = nullptr;
    QTextEdit *m_pTextRemark = nullptr;
    QLabel *m_pLabAddFace = nullptr;
    ktPicSelwidget *m_pAddPicEditPage = nullptr;
    QLabel *m_pLabSynctoDev = nullptr;
    QTableView *m_pTableDev = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};
