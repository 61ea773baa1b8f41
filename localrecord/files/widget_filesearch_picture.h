#pragma once

#include "localrecord/files/widget_filesearch.h"
#include "widgets/dialogs/dialog_base.h"

// The picture tab: searches snapshots and opens one in the picture window.
class Widget_FileSearch_Picture : public Widget_FileSearch
{
    Q_OBJECT

public:
    explicit Widget_FileSearch_Picture(QWidget *parent = nullptr);

    // Tests answer the picture window in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    void openFile(const QString &path) override;

private:
    DialogRunner m_runDialog;
};
