#pragma once

#include "localrecord/recording/recorddisktable.h"

#include <QWidget>

class KTEquipmentHeadView;
class KTXPComboBox;
class LocalRecDelegate;
class LocalRecOperatModel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class ktLocalRecDiskModel;
class ktlocaldiskdelegate;

// The recording manager, first tab of the local recording window: the
// overwrite choice and the record disk table with Save, the channels that have
// a recording strategy, and Start / Stop of the checked channels.
class ktLocalRecManger : public QWidget
{
    Q_OBJECT
public:
    struct Form {
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *m_pLabOverWrite = nullptr;
        KTXPComboBox *m_pComOverWrite = nullptr;
        QPushButton *m_btnSaveDiskInfo = nullptr;
        QTableView *m_pTableDisk = nullptr;
        QTableView *m_pTableRecord = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QPushButton *m_pStartRecord = nullptr;
        QPushButton *m_pStopRecord = nullptr;
    };

    explicit ktLocalRecManger(QWidget *parent = nullptr);
    ~ktLocalRecManger() override;

    const Form &form() const { return m_form; }
    void setFolderChooser(const RecordDiskTable::FolderChooser &chooser) { m_chooseFolder = chooser; }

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
    KTEquipmentHeadView *m_diskHeader = nullptr;
    ktLocalRecDiskModel *m_diskModel = nullptr;
    ktlocaldiskdelegate *m_diskDelegate = nullptr;
    RecordDiskTable::FolderChooser m_chooseFolder;
};
