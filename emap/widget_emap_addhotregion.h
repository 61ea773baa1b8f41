#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>

class KTEmap;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// Chooser of the maps a shown map may still link to: the user ticks maps,
// names each new hot region and picks its colour. The canvas makes one hot
// region per ticked row after Yes.
class Widget_emap_addHotRegion : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_emap_addHotRegion(KTEmap *shownMap, const QList<KTEmap *> &maps, QWidget *parent = nullptr);

    QTableWidget *mapsTable() const { return m_pMapsList; }
    // The candidate maps in row order.
    QList<KTEmap *> maps() const { return m_maps; }
    KTEmap *shownMap() const { return m_pShownMap; }
    // The colour chosen in a row, as records store it ("green", "white" ...).
    QString colorNameOfRow(int row) const;

    QPushButton *m_pYes = nullptr;
    QPushButton *m_pCancel = nullptr;

public slots:
    void yes();
    void cancel();
    void clickItemResponse(QTableWidgetItem *pItem);
    void currentItemChangedResponse(QTableWidgetItem *current, QTableWidgetItem *previous);
    void getHotRegionName(QString hotRegionName);
    void getHotRegionColor(QString colorName);

private:
    void setCurrentItemText(const QString &text);
    void setColorCell(QTableWidgetItem *item, int colorIndex);

    KTEmap *m_pShownMap = nullptr;
    QList<KTEmap *> m_maps;
    QTableWidget *m_pMapsList = nullptr;
};
