#pragma once

#include "localrecord/files/widget_filesearch.h"

// The record tab: searches record files; a double-clicked one goes to the
// record-file player, which the main window owns.
class Widget_FileSearch_Video : public Widget_FileSearch
{
    Q_OBJECT

public:
    explicit Widget_FileSearch_Video(QWidget *parent = nullptr);

    void openFile(const QString &path) override;

signals:
    void openRecordFile(const QString &path);
};
