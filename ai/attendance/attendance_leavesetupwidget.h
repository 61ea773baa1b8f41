#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

class KTLeaveTypeHeaderView;
class QLineEdit;
class QListView;
class QTableView;
class QToolButton;
class ktLeaveTypeDelegate;
class ktLeaveTypeListWidgetDelegate;

// The leave type names of the left list. The names are painted by the list
// delegate from role 257; no display role is given.
class ktLeaveTypeListWidgetModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit ktLeaveTypeListWidgetModel(QObject *parent = nullptr);
    ~ktLeaveTypeListWidgetModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void appendType(const QString &name);
    void removeTypeAt(int row);
    QString typeAt(int row) const;
    void setTypes(const QStringList &types);
    QStringList types() const { return m_types; }
    void refreshRows();

signals:
    void closeEditor(int row);

private:
    QStringList m_types;
};

// The sub-types of one leave type: a check column (role 1280), the name and
// the modify button. Deleting removes exactly the checked rows.
class ktLeaveTypeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int CheckRole = Qt::UserRole + 1024;

    explicit ktLeaveTypeModel(QObject *parent = nullptr);
    ~ktLeaveTypeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void appendItem(const QString &name);
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    void deleteChecked();
    QList<int> checkedRows() const { return m_checkedRows; }

signals:
    void changeCheckBox(Qt::CheckState state);
    void deleteBtnEnableSig(bool enable);

public slots:
    void changeSubCheckBox(Qt::CheckState state);

private:
    void updateCheckState();

    QStringList m_headers;
    QStringList m_items;
    QList<int> m_checkedRows;
};

// The leave page of the attendance rules: leave types on the left (add,
// delete, rename in place, search), the sub-types of the selected type on the
// right. The page keeps the working copy; the rules tab loads and stores it.
class Attendance_LeaveSetupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit Attendance_LeaveSetupWidget(QWidget *parent = nullptr);
    ~Attendance_LeaveSetupWidget() override;

    void setLeaveData(const QStringList &names, const QMap<QString, QStringList> &types);
    QStringList leaveTypeList();
    QMap<QString, QStringList> typeAssignments();

    ktLeaveTypeListWidgetModel *listModel() const { return m_listModel; }
    ktLeaveTypeModel *typeModel() const { return m_typeModel; }
    QListView *groupView() const { return m_GroupView; }
    QTableView *chirdView() const { return m_ChirdView; }

public slots:
    void SearchGroupClicked();
    void setTypeData(QModelIndex current);
    void GroupViewInit();

private slots:
    void addLeaveType();
    void deleteLeaveType();
    void openTypeEditor(int row);
    void closeTypeEditors();
    void openSubTypeEditor(int row, int column);
    void closeSubTypeEditor(int row, int column);

private:
    void initUi();
    void createConnect();
    // Files the table's sub-types under the current type (step 1 of a selection).
    void storeCurrentItems();

    QStringList m_names;
    QMap<QString, QStringList> m_types;
    int m_currentRow = -1;
    QString m_editName;
    QList<int> m_openTypeEditors;

    ktLeaveTypeListWidgetModel *m_listModel = nullptr;
    ktLeaveTypeModel *m_typeModel = nullptr;
    ktLeaveTypeListWidgetDelegate *m_listDelegate = nullptr;
    ktLeaveTypeDelegate *m_typeDelegate = nullptr;
    KTLeaveTypeHeaderView *m_header = nullptr;

    QToolButton *m_BtnGroupAdd = nullptr;
    QToolButton *m_BtnGroupDel = nullptr;
    QLineEdit *m_LinEditSearch = nullptr;
    QListView *m_GroupView = nullptr;
    QToolButton *m_BtnChirdAdd = nullptr;
    QToolButton *m_BtnChirdDel = nullptr;
    QTableView *m_ChirdView = nullptr;
};
