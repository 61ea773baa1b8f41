#pragma once

#include <QFrame>
#include <QModelIndex>

class KTConfigEmapWidget;
class KTEmap;
class KTEmapTreeView;
class KTSelMapWidget;
class QAction;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class ktTreeModelProxy;

// The e-map page (main window page 13): the device tree with its search field
// on the left, and on the right a stack whose first page is the map chooser.
// Every opened map is pushed as a map view on top; a map opened through a hot
// region goes on top of the view it came from, and back pops the view and
// shows the one below again.
class KTEmapPage : public QFrame
{
    Q_OBJECT
public:
    explicit KTEmapPage(QWidget *parent = nullptr);
    ~KTEmapPage() override;

    // Called when the main window closes: every open map view saves its state.
    void requestSave();
    bool isSavePending() const { return m_bSaveRequested; }

    QLineEdit *filterEdit() const { return m_FilterEdit; }
    QAction *searchAction() const { return m_pSearchAction; }
    KTEmapTreeView *treeView() const { return m_pTreeView; }
    ktTreeModelProxy *proxyModel() const { return m_pProxyModel; }
    QStackedWidget *stackedWidget() const { return m_pStackedWidget; }
    QWidget *selMapPage() const { return m_pSelMapPage; }
    KTSelMapWidget *selMapWidget() const { return m_pSelMapWidget; }
    // The map view on top of the stack; null while the chooser shows.
    KTConfigEmapWidget *currentMapView() const;

signals:
    void removeConfigWidget(QWidget *widget);
    void onTreeChannelSig(qulonglong id);
    void saveSig();

public slots:
    // Pushes a view of the map; prevWidget is the view it was opened from, or
    // null when it was opened from the chooser.
    void openEmapEditRsp(KTEmap *pEmap, QWidget *prevWidget);
    // The sending view goes back to prevWidget and is deleted afterwards.
    void goBackPrevWidgetRsp(QWidget *prevWidget);
    void pressTreeChannel(QModelIndex index);
    // Selects the channel's row in the tree, expanding its way there.
    void pressObjectResponse(qulonglong channelID);
    void SearchFilter();

private:
    void buildForm();

    QLineEdit *m_FilterEdit = nullptr;
    KTEmapTreeView *m_pTreeView = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QWidget *m_pSelMapPage = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    KTSelMapWidget *m_pSelMapWidget = nullptr;
    ktTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pSearchAction = nullptr;
    bool m_bSaveRequested = false;
};
