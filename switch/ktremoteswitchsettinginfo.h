#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The "Information" tab of a switch's configuration window: the switch's
// model, ports, firmware and MAC with the name editable, and a read-only table
// of its ports. The window reads and posts; this page shows the replies it is
// handed and builds the body of a save.
class ktRemoteSwitchSettingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingInfo(QWidget *parent = nullptr);

    // The reply of the general read.
    void setDeviceBasInfo(const QJsonObject &reply);
    // The reply of the port information read.
    void setPortInfo(const QJsonObject &reply);
    // The body of the general write: the values shown, with the typed name.
    QJsonObject deviceInfoBody() const;

    // The text of a port's type in the table.
    static QString portTypeText(int portType);

signals:
    void SaveDevInfoSig();
    void refreshDeviceInfo();

private:
    void setColumnWidths();

    bool m_refreshPending = false;
    QLabel *m_pLabModel = nullptr;
    QLabel *m_pLabPortNum = nullptr;
    QLabel *m_pLabSerNum = nullptr;
    QLabel *m_pLabVersion = nullptr;
    QLabel *m_pLabMac = nullptr;
    QLineEdit *m_pLineName = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
};
