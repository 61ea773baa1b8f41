#pragma once

#include "switch/ktswitchsettinglogmodel.h"
#include "widgets/dialogs/savefilequestion.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>

class KtDateTimeEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The "Log" tab of the remote switch configuration: searches the switch's
// own log by main type and time range, lists the entries and exports them
// to a workbook. The configuration window posts the search body this page
// builds and hands it the replies.
class ktRemoteSwitchSettingLog : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingLog(QWidget *parent = nullptr);

    // The export's save dialog and the question asked before replacing a
    // file the dialog did not show, replaceable by tests. The chooser returns
    // the chosen path, empty when cancelled; the question returns true when
    // the file may be replaced.
    using FileChooser = SaveFileQuestion::FileChooser;
    using OverwriteQuestion = SaveFileQuestion::OverwriteQuestion;
    void setSaveFileChooser(FileChooser chooser) { m_exportFile.setChooser(std::move(chooser)); }
    void setOverwriteQuestion(OverwriteQuestion question) { m_exportFile.setQuestion(std::move(question)); }

    // {"data": {"start_date", "end_date", "start_time", "end_time", "main_type"}}
    // from the two date-time edits and the main type box.
    QJsonObject searchBody() const;
    // Fills the table from a log search reply.
    void AnalysisSwitchLog(const QJsonObject &reply);

    // The entries of a search reply's "data"/"log" array, in array order.
    static QList<SwitchLogRecord> logRecords(const QJsonObject &reply);
    // The file an export writes for the chosen path: the file name is cut at
    // its first dot and ".xlsx" appended; dots of folders do not count.
    static QString exportFilePath(const QString &chosen);
    // Writes the header and one row per record; false when the file could
    // not be written.
    static bool writeWorkbook(const QString &path, const QList<SwitchLogRecord> &records);

    const QList<SwitchLogRecord> &logList() const { return m_logList; }
    KTSwitchSettingLogModel *model() const { return m_model; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    QPushButton *exportButton() const { return m_btnexport; }

signals:
    void SearchSwitchLogReq();

public slots:
    void exportSwitchLog();

private:
    void buildForm();

    QComboBox *m_pComMainType = nullptr;
    KtDateTimeEdit *m_pDateTimeEditStart = nullptr;
    KtDateTimeEdit *m_pDateTimeEditEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_btnexport = nullptr;
    QLineEdit *m_linePath = nullptr;
    QTableView *m_pTableViewLog = nullptr;
    KTSwitchSettingLogModel *m_model = nullptr;
    QList<SwitchLogRecord> m_logList;
    SaveFileQuestion m_exportFile;
};
