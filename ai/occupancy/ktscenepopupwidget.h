#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QScrollArea;
class QVBoxLayout;

// A pop-up check list built from texts (channels or groups of a scene), with
// a select-all box. Every single check or uncheck is reported by sendCboxReq.
class ktScenePopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktScenePopupWidget(QWidget *parent = nullptr);

    // Rebuilds the list from items, sorted, checking those in checkedItems;
    // each box's object name is name.
    void setPopupData(QString name, QStringList items, QStringList checkedItems);
    void hideSelectAll();
    // Hides the select-all box (the pop-up itself stays as it is).
    void hidePopup() { hideSelectAll(); }

    // The order of the list: items with the local-output word first; then
    // channels ("CH<n>" by n), then items holding a channel ("...CH...><n>"
    // by n), then the rest; equal keys by text.
    static QStringList sortedItems(QStringList items, const QString &localWord,
                                   const QString &channelWord);

    QCheckBox *selectAllBox() const { return m_CheboxSelectall; }
    QList<QCheckBox *> itemBoxes() const { return m_boxes; }

signals:
    void sendCboxReq(QString name, QString text, int state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void itemToggled(QCheckBox *box, int state);
    void selectAllToggled(int state);
    void updateSelectAll();

    QCheckBox *m_CheboxSelectall = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_CheboxWidget = nullptr;
    QVBoxLayout *m_CheboxLayout = nullptr;
    QList<QCheckBox *> m_boxes;
    int m_checkedCount = 0;
    bool m_fitWidth = false;
    bool m_applyingSelectAll = false;
};
