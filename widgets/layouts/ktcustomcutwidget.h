#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QPoint>

class KTXPComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ktCustomScreen;

// The custom layout editor: the list of custom layouts at the left and, at the
// right, the grid of the current one, on which a drag selects cells that Merge
// makes one window and Unmerge splits again. The layouts themselves live in
// customLayoutList; the grid's changes reach its entry when another row is
// chosen, when a layout is added and when the editor closes
// (saveCurrentLayout).
class ktcustomcutwidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktcustomcutwidget(QWidget *parent = nullptr);

    // Stores the grid into the list entry of the current row.
    void saveCurrentLayout();
    void setEditingEnabled(bool on);
    // Answers the name and delete questions in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    ktCustomScreen *grid() const { return CustomWidget; }
    QListWidget *layoutList() const { return listWidget; }
    KTXPComboBox *gridSizeBox() const { return CutLayOutBox; }
    QLineEdit *nameField() const { return CutNameEdit; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *mergeButton() const { return m_mergeButton; }
    QPushButton *unmergeButton() const { return m_unmergeButton; }

public slots:
    void SwitchScreen(int index);
    void MergeScreen();
    void UnmergeScreen();
    void ChangeLayout(int index);
    void AddLayout();
    void DelLayout();
    void MoveWindow(QPoint point);
    void closeDialog();
    void onLayoutItemChanged(QListWidgetItem *current, QListWidgetItem *previous);

private:
    void storeGridInto(int position);
    void showGridSize(int rows);

    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *CutName = nullptr;
    QLineEdit *CutNameEdit = nullptr;
    KTXPComboBox *CutLayOutBox = nullptr;
    QPushButton *m_mergeButton = nullptr;
    QPushButton *m_unmergeButton = nullptr;
    ktCustomScreen *CustomWidget = nullptr;
    DialogRunner m_runDialog;
};
