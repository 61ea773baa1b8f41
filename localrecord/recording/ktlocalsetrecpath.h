#pragma once

#include "localrecord/recording/recorddisktable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

class QGridLayout;

// The record path dialog: the overwrite choice and the record disk table with
// Save. The main window shows it instead of the local recording window while
// no record disk is in use.
class ktLocalSetRecPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    struct Form : RecordDiskTable::DiskForm {
        QGridLayout *gridLayout = nullptr;
    };

    explicit ktLocalSetRecPath(QWidget *parent = nullptr);
    ~ktLocalSetRecPath() override;

    const Form &form() const { return m_form; }
    // Tests answer the folder dialog in place of the operator.
    void setFolderChooser(const RecordDiskTable::FolderChooser &chooser) { m_disk.chooseFolder = chooser; }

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
    RecordDiskTable::DiskParts m_disk;
};
