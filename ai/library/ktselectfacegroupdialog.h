#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class DeviceIteminfo;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// Chooses the face group one face is moved into. It lists the groups of the
// face's device (without "Stranger" and group 4); after doneRequest with 1
// the opener reads m_SelGroupId. Without groups it shows notice 1314 and
// stays an empty dialog that only its frame can close.
class KTSelectFaceGroupDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    KTSelectFaceGroupDialog(QWidget *parent, DeviceIteminfo *device);
    ~KTSelectFaceGroupDialog() override;

    // The groups a chooser offers, in ascending Id order: (Id, name).
    static QList<QPair<qint64, QString>> choosableGroups(const QMap<qint64, QJsonObject> &groups);
    // Id of the first group, in ascending Id order, whose name is name; -1
    // when none. The Id is read in 64 bits, as a number or a digit string.
    static qint64 groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name);

    QComboBox *groupCombo() const { return m_pComboxGroup; }
    QPushButton *moveButton() const { return m_pBtnMoveto; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }

    // Id of the group chosen with the move button; -1 until then.
    qint64 m_SelGroupId = -1;

public slots:
    void moveToclicked();
    void cancelclicked();

private:
    void setupUi();

    QMap<qint64, QJsonObject> m_GroupMap;
    DeviceIteminfo *m_Device = nullptr;

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QComboBox *m_pComboxGroup = nullptr;
    QPushButton *m_pBtnMoveto = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
