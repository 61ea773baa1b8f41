#pragma once

#include <QList>
#include <QWidget>

class HomeToolButton;
class QFrame;
class QLabel;
class QToolButton;

// The home tab: one large tile per page in two framed rows (operation and
// configuration pages) and an information bar that describes the tile under
// the mouse. Tiles of pages the current user may not open are hidden.
class KTHomepage : public QWidget
{
    Q_OBJECT
public:
    explicit KTHomepage(QWidget *parent = nullptr);
    ~KTHomepage() override;

    void setButtonsLocked(bool locked);
    void updateButtonVisibility();

    HomeToolButton *tile(int page) const;
    QList<HomeToolButton *> tiles() const { return m_tiles; }
    QString infoText() const;
    bool isInfoShown() const;

    // The hover description of a page's tile (its UI text id), 0 for none.
    static int infoTextId(int page);

signals:
    void openPageRequest(int page);

public slots:
    void openPage(int page);
    void showInfo(int page);
    void clearInfo(int page);
    void OnUserChangeResponse();
    void resizeBtnsRsp(int height);

private:
    HomeToolButton *addTile(QWidget *row, const QString &objectName, int page, int textId,
                            const QString &image);

    QFrame *m_pFrameOperation = nullptr;
    QFrame *m_pFrameConfig = nullptr;
    QLabel *m_pOperationTitleLab = nullptr;
    QLabel *m_pConfigTitleLab = nullptr;
    QFrame *m_pInfoBottom = nullptr;
    QToolButton *m_pBtnMenuInfo = nullptr;
    QLabel *m_pInfoBottomLab = nullptr;
    QList<HomeToolButton *> m_tiles;
};
