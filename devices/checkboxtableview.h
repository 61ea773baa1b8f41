#pragma once

#include "widgets/tables/tableview.h"

#include <QList>

#include <functional>

class CheckBoxHeaderView;
class ModelTablePushbuttonDelegate;
class ktChannelData;

// The channel table of device management: a TableView with a check-box
// header, state icons and an edit button per row. The source model behind the
// view's sort proxy keeps the rows' check states: the header box sets them all
// (an invokable setAllChecked(int)), the model reports its overall state back
// (a signal dataChangeToheader(Qt::CheckState)). The edit button opens the
// channel modify dialog for the channel shown in that row; the delete button
// deletes that channel once the operator confirmed it.
class CheckBoxTableView : public TableView
{
    Q_OBJECT
public:
    explicit CheckBoxTableView(QWidget *parent = nullptr);
    ~CheckBoxTableView() override;

    // Shows the sort proxy and takes a new cell delegate with that check column.
    void setTableModel(QAbstractItemModel *proxy, int checkColumn);
    CheckBoxHeaderView *checkBoxHeader() const { return m_checkBoxHeader; }
    ModelTablePushbuttonDelegate *buttonDelegate() const { return m_buttonDelegate; }

    // Runs a dialog content in a counted, modal frame with the title and
    // returns the frame's result (0 for yes of a confirm box). Tests replace it.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

public slots:
    // The user clicked the header box: every row takes that state.
    void checkStateChange(Qt::CheckState state);
    // The model's overall check state: the header shows it.
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    // The channel table model shows these channels.
    void ShowCurrentChannel(QList<ktChannelData *> m_chns);
    // The edit button of that view row: a notice for a channel without a
    // device, else the channel modify dialog; nothing for a row that maps to
    // no channel.
    void modifyChannelRow(int row);
    // The delete button of that view row (a channel with a device only): the
    // operator confirms, streams of the channel close when its device plays
    // any, then the channel table deletes the channel.
    void deleteChannelRow(int row);

private:
    int runDialog(QWidget *content, const QString &title);

    CheckBoxHeaderView *m_checkBoxHeader = nullptr;
    ModelTablePushbuttonDelegate *m_buttonDelegate = nullptr;
    DialogRunner m_runDialog;
};
