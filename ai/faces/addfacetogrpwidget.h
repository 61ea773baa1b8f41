#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QMap>

class KTXPComboBox;
class QPushButton;
class QVBoxLayout;

// Dialog content that picks the one face group of a device into which a
// snapshot's face is enrolled. The caller hands the device's face groups
// (group id to group record) and reads get() after the dialog returned 1.
// The stranger group and group 4 are never offered; with nothing left to
// offer, Add stays disabled so no face is ever enrolled into a group that
// does not exist.
class AddFaceToGrpWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    AddFaceToGrpWidget(const QMap<qint64, QJsonObject> &groups, QWidget *parent = nullptr);

    // The chosen group id; -1 until Add was pressed.
    int get() const { return m_groupId; }

    KTXPComboBox *groupCombo() const { return m_ComGrp; }
    QPushButton *addButton() const { return m_BtnAdd; }

private slots:
    void OnAddClicked();

private:
    QVBoxLayout *verticalLayout = nullptr;
    KTXPComboBox *m_ComGrp = nullptr;
    QPushButton *m_BtnAdd = nullptr;
    int m_groupId = -1;
};
