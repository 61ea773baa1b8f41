#pragma once

#include <QWidget>

class KTFaceID;
class KTRepeatVisitors;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;

// The AI search window: a column of three tab buttons beside a stack of three
// pages (face snapshot search, human and vehicle snapshot search, repeat
// visitors). Each page is made the first time its tab is shown and kept from
// then on, so it keeps its search state across tab switches. Of the two
// snapshot search pages only the one on show listens to the face hubs'
// search replies: both would otherwise take the same reply and the hidden one
// would act on a request it never sent.
class ktFaceSearch : public QWidget
{
    Q_OBJECT
public:
    // The widget tree; names are the designer form's.
    struct Form
    {
        QGridLayout *gridLayout = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QPushButton *m_pBtnFace = nullptr;
        QPushButton *m_pBtnHumanVehicle = nullptr;
        QPushButton *m_pBtnRepeatVisitors = nullptr;
        QSpacerItem *verticalSpacer = nullptr;
        QWidget *widget = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QStackedWidget *stackedWidget = nullptr;
        QWidget *m_facePage = nullptr;
        QGridLayout *gridLayout_4 = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        QWidget *m_HumanVehiclePage = nullptr;
        QGridLayout *gridLayout_6 = nullptr;
        QGridLayout *gridLayout_5 = nullptr;
        QWidget *m_RepeatVisitorsPage = nullptr;
        QGridLayout *gridLayout_8 = nullptr;
        QGridLayout *gridLayout_7 = nullptr;

        void setupUi(QWidget *window);
        void retranslateUi(QWidget *window);
    };

    // Stack indexes of the pages.
    enum PageIndex { FacePage = 0, HumanVehiclePage = 1, RepeatVisitorsPage = 2 };

    explicit ktFaceSearch(QWidget *parent = nullptr);
    ~ktFaceSearch() override;

    const Form *form() const { return ui; }
    // The pages; null until first shown.
    KTFaceID *facePage() const { return m_faceWidget; }
    KTFaceID *humanVehiclePage() const { return m_humanVehicleWidget; }
    KTRepeatVisitors *repeatVisitorsPage() const { return m_repeatVisitorsWidget; }

    // The window colour of the build's brand.
    static QColor brandBackground();

public slots:
    // Makes the page of index on its first showing; nothing for a page that
    // exists or an unknown index.
    void stackedWidgetChange(int index);

private slots:
    void onFaceBtnClicked();
    void onHumanVehicleBtnClicked();
    void onRepeatVisitorsBtnClicked();

private:
    // Shows the page of index and gives the tab buttons their marks and icons.
    void showTab(int index);

    Form *ui = nullptr;
    KTFaceID *m_faceWidget = nullptr;
    KTFaceID *m_humanVehicleWidget = nullptr;
    KTRepeatVisitors *m_repeatVisitorsWidget = nullptr;
};
