#pragma once

#include "localrecord/recording/recorddisktable.h"
#include "widgets/dialog_base.h"
#include "widgets/widget_dialogbase.h"

class KTEquipmentHeadView;
class KTXPComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class ktLocalRecDiskModel;
class ktlocaldiskdelegate;

// The record path dialog: the overwrite choice and the record disk table with
// Save. The main window shows it instead of the local recording window while
// no record disk is in use.
class ktLocalSetRecPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    struct Form {
        QGridLayout *gridLayout = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *m_pLabOverWrite = nullptr;
        KTXPComboBox *m_pComOverWrite = nullptr;
        QPushButton *m_btnSaveDiskInfo = nullptr;
        QTableView *m_pTableDisk = nullptr;
    };

    explicit ktLocalSetRecPath(QWidget *parent = nullptr);
    ~ktLocalSetRecPath() override;

    const Form &form() const { return m_form; }
    // Tests answer the folder dialog in place of the operator.
    void setFolderChooser(const RecordDiskTable::FolderChooser &chooser) { m_chooseFolder = chooser; }

    // Before the local recording window opens: true when a record disk is in
    // use, else the answer of this dialog (1) run through runner, titled with
    // its UI text, modal.
    static bool recordPathReady(const DialogRunner &runner);

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Form m_form;
    KTEquipmentHeadView *m_diskHeader = nullptr;
    ktLocalRecDiskModel *m_diskModel = nullptr;
    ktlocaldiskdelegate *m_diskDelegate = nullptr;
    RecordDiskTable::FolderChooser m_chooseFolder;
};
