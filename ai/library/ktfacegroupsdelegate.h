#pragma once

#include "widgets/tables/hovercursordelegate.h"

#include <QStyledItemDelegate>

class CellButtonHover;
class KTAlarmConfigBtn;
class QPushButton;
class SSPushButton;

// Delegate of the face-group table: column 0 a square coloured by the group's
// policy that a click toggles between allow and deny (deletable groups only),
// column 1 a name editor, column 2 a delete button (deletable groups only),
// column 3 an edit button (not for the stranger policy), column 4 the
// group's enabled switch. The buttons are 25 x 25 and centred in their cells;
// letting the left button go inside one acts.
class KTFaceGroupsDelegate : public QStyledItemDelegate, public HoverCursorDelegate
{
    Q_OBJECT
public:
    enum Roles {
        PolicyRole = 1280,
        CanDelRole = 1281,
        EditPolicyRole = 1282,
        EnabledRole = 1283,
        GroupIdRole = 1284,
    };
    static constexpr int PolicyColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int DeleteColumn = 2;
    static constexpr int EditColumn = 3;
    static constexpr int EnabledColumn = 4;
    static constexpr int ButtonSize = 25;

    explicit KTFaceGroupsDelegate(QObject *parent = nullptr);
    ~KTFaceGroupsDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool restoreCursor() override;

    // The square or button of a cell.
    static QRect buttonRect(const QRect &cell);
    // The policy square's style sheet for a policy value.
    static QString policyStyle(int policy);

signals:
    void DeleteGroupFace(int);
    void EditFGroupFace(int, QString);
    void setModelDatesig(KTAlarmConfigBtn *btn);

public slots:
    void setModelDateslot(bool);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool iconCellEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

    SSPushButton *m_deleteButton = nullptr;
    SSPushButton *m_editButton = nullptr;
    QPushButton *m_policyButton = nullptr;
    CellButtonHover *m_hover = nullptr;
};
