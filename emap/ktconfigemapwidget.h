#pragma once

#include <QWidget>

class KTEditEmapWidget;
class KTEmap;
class QFrame;
class QHBoxLayout;
class QPushButton;
class SSToolButton;

// One map view of the e-map page: the map canvas above a bar with the back
// button, the hot-region and channel tool buttons, clear-alarm and the switch
// between edit and preview mode. It shows only the buttons that fit the
// canvas's mode and selection, passes the presses on to the canvas and relays
// the canvas's requests to the page.
class KTConfigEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTConfigEmapWidget(QWidget *parent = nullptr);
    ~KTConfigEmapWidget() override;

    // Loads the map into the canvas for an area of width x height, the bar
    // taken off the height, and shows the buttons of a fresh edit view.
    void openEmap(KTEmap *map, int width, int height);

    KTEmap *emap() const { return m_pEmap; }
    qulonglong mapId() const { return m_mapId; }
    KTEditEmapWidget *canvas() const { return m_pPaintMapWidget; }

    // The widget of the page's stack to return to; set by the page.
    QWidget *m_pPrevWidget = nullptr;

    QFrame *m_pCtrFrame = nullptr;
    SSToolButton *m_pBtnBack = nullptr;
    SSToolButton *m_pBtnAddMap = nullptr;
    SSToolButton *m_pBtnEditMap = nullptr;
    SSToolButton *m_pBtnDelMap = nullptr;
    SSToolButton *m_pBtnEditCh = nullptr;
    SSToolButton *m_pBtnDelCh = nullptr;
    SSToolButton *m_pBtnClearAlarm = nullptr;
    QPushButton *m_pBtnPreview = nullptr;

signals:
    void onBackReq(QWidget *prevWidget);
    void openRegionReq(KTEmap *pEmap, QWidget *curWidget);
    void pressEmapObjSig(qulonglong channelId);
    void saveData();

public slots:
    void OnPreviewBtnClick(bool bPreview);
    // bEdit: the canvas is in edit mode; flag: the selected object's kind,
    // 0 channel, 1 hot region, anything else nothing selected.
    void showEditEmapObjectButtonResp(bool bEdit, int flag);
    void onTreeChannelClicked(qulonglong chId);

private:
    SSToolButton *makeToolButton(const QString &objectName, const QString &picture);

    KTEditEmapWidget *m_pPaintMapWidget = nullptr;
    KTEmap *m_pEmap = nullptr;
    qulonglong m_mapId = 0;
};
