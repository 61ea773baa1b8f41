#pragma once

#include "localrecord/recording/recorddisktable.h"

#include <QWidget>

class KTEquipmentHeadView;
class LocalRecDelegate;
class LocalRecOperatModel;
class QHBoxLayout;
class QPushButton;
class QTableView;

// The recording manager, first tab of the local recording window: the
// overwrite choice and the record disk table with Save, the channels that have
// a recording strategy, and Start / Stop of the checked channels.
class ktLocalRecManger : public QWidget
{
    Q_OBJECT
public:
    struct Form : RecordDiskTable::DiskForm {
        QTableView *m_pTableRecord = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QPushButton *m_pStartRecord = nullptr;
        QPushButton *m_pStopRecord = nullptr;
    };

    explicit ktLocalRecManger(QWidget *parent = nullptr);
    ~ktLocalRecManger() override;

    const Form &form() const { return m_form; }
    void setFolderChooser(const RecordDiskTable::FolderChooser &chooser) { m_disk.chooseFolder = chooser; }

    // For the local recording window's hot key.
    bool hasChannels() const;
    void setAllRecording(bool start);

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();
    void OnStartCheckedRecord();
    void OnStopCheckedRecord();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Form m_form;
    KTEquipmentHeadView *m_recordHeader = nullptr;
    LocalRecOperatModel *m_operatModel = nullptr;
    LocalRecDelegate *m_recordDelegate = nullptr;
    RecordDiskTable::DiskParts m_disk;
};
