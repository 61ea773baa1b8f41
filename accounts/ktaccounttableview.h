#pragma once

#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/tableview.h"

class KTUser;
class QCheckBox;
class QSortFilterProxyModel;
class ktAccountTableBtnDelegate;
class ktAccountTableModel;

// The account list's table: the shared table as it is (hover and wheel
// handling, one whole row selected at a time, sortable, the last section
// stretched).
class KTAccountTableView : public TableView
{
    Q_OBJECT
public:
    explicit KTAccountTableView(QWidget *parent = nullptr);
    ~KTAccountTableView() override;
};

// Header of the account table: the check section (4) shows only a 13 x 13
// check-all box 3 pixels after the end of section 3; a press on the box
// flips it between unchecked and checked and reports it (checkStateChange,
// then checkState). The table pushes its rows' overall state back through
// setCheckState.
class AccountCheckBoxHeaderView : public CheckBoxHeaderView
{
    Q_OBJECT
public:
    explicit AccountCheckBoxHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~AccountCheckBoxHeaderView() override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    // Never shown: carries the "HeadercheckBox" style-sheet rules of the box.
    QCheckBox *m_styleBox = nullptr;
};

// The account table with its check-all header and row buttons. The model
// behind the sort proxy is the account model: the header box checks every
// row that may be deleted, the model's summary comes back to the header, and
// the row buttons ask for the editing or deletion of the account a view row
// shows (editAccountRequest, deleteAccountRequest, with the view row).
class AccountCheckBoxTableView : public KTAccountTableView
{
    Q_OBJECT
public:
    explicit AccountCheckBoxTableView(QWidget *parent = nullptr);
    ~AccountCheckBoxTableView() override;

    // Shows the proxy, takes a new row delegate for that check column and
    // wires the header to the model behind the proxy.
    void setTableModel(QSortFilterProxyModel *proxy, int checkColumn);

    AccountCheckBoxHeaderView *checkBoxHeader() const { return m_header; }
    ktAccountTableBtnDelegate *buttonDelegate() const { return m_delegate; }
    ktAccountTableModel *accountModel() const;
    // The model row of a view row (the table may be sorted); -1 for none.
    int sourceRowOf(int viewRow) const;
    // The account a view row shows; null for none.
    KTUser *accountAt(int viewRow) const;

public slots:
    // The header box was pressed: the rows take its state.
    void checkStateChange(Qt::CheckState state);
    // The rows' overall state: the header shows it.
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    // Shows the accounts afresh.
    void ShowCurrentChannel();

signals:
    void editAccountRequest(int viewRow);
    void deleteAccountRequest(int viewRow);

private:
    AccountCheckBoxHeaderView *m_header = nullptr;
    ktAccountTableBtnDelegate *m_delegate = nullptr;
};
