#pragma once

#include <QStyledItemDelegate>

// Check boxes of the tree model's check roles in a tree or table: kind 1 the
// alarm-configuration copy check, kind 2 the custom channel-group check, any
// other kind the local recording schedule check. A left press in the box
// toggles the value (0 or 1 to 2, 2 to 0) and emits the kind's signal.
class KTAlarmConfigDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    KTAlarmConfigDelege(int kind, QObject *parent = nullptr);
    ~KTAlarmConfigDelege() override;

    static int checkRole(int kind);

signals:
    void UpDateConfigView();
    void UpDateCustomGroupView();
    void UpDatascheduleView();

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    qint32 m_kind = 0;
};
