#pragma once

#include "ai/statistics/ktdataanalysiscommon.h"
#include "model/ktchanneldata.h"

#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class DeviceIteminfo;
class KTXPComboBox;
class KtDateTimeEdit;
class KtTreeView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;
class ktTreeModelProxy;
class selfMultiBarChart;

// The cross-counting statistics page: the line crossings one AI channel
// counted per hour, day or month of a day, week, month or year, as a bar or
// line chart, a table and a workbook. The channel's device is first asked
// whether the channel counts crossings at all.
class ktDataAnalysisCross : public QWidget, public DataAnalysis::Hooks
{
    Q_OBJECT
public:
    struct Form
    {
        QLineEdit *m_FilterHeapEdit = nullptr;
        KtTreeView *m_pGrpTree = nullptr;
        QLabel *m_labChartType = nullptr;
        KTXPComboBox *comboBox_5 = nullptr;
        QLabel *m_labType = nullptr;
        KTXPComboBox *comboBox = nullptr;
        QLabel *m_labDetectionType = nullptr;
        KTXPComboBox *comboBox_3 = nullptr;
        QLabel *m_labCrossType = nullptr;
        KTXPComboBox *comboBox_4 = nullptr;
        QLabel *m_labTime = nullptr;
        KtDateTimeEdit *dateTimeEdit = nullptr;
        QPushButton *m_SearchBtn = nullptr;
        QPushButton *m_ExportBtn = nullptr;
        QWidget *m_pheatMapChart = nullptr;
        QStackedWidget *stackedWidget = nullptr;
        QwtPlot *qwtPlotBar = nullptr;
        QwtPlot *qwtPlotLine = nullptr;
        QTableView *tableView = nullptr;
    };

    explicit ktDataAnalysisCross(QWidget *parent = nullptr);
    ~ktDataAnalysisCross() override;

    const Form &form() const { return *m_form; }
    DeviceIteminfo *device() const { return m_pDevice.data(); }
    ktChannelData *channel() const { return m_pChannel.data(); }
    const QList<qint64> &counts() const { return m_countList; }
    const QStringList &timeLabels() const { return m_timeLabels; }
    QStandardItemModel *tableModel() const { return m_pTableModel; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }
    QwtPlotCurve *lineCurve() const { return m_pLineCurve; }

    // The time text of table row i for the report type and date.
    static QString tableTimeText(int reportType, const QDate &date, int i);

public slots:
    void onSreachClicked();
    void recHttpResp(int index, QJsonObject obj, int res);
    void OnBtnExportClick();
    void corssChartChange(int index);
    void heatMapTimeChange(int index);
    void onTreeViewDoubleClicked(QModelIndex index);
    // The tree's tick of a channel for this page changed.
    void onCrossCheckChanged(ktChannelData *channel, bool on);

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

private:
    void buildForm();
    void filterTree();
    void bindDevice(DeviceIteminfo *device);
    void handleConfigReply(const QJsonObject &reply);
    void requestStatistics();
    void handleStatisticsReply(const QJsonObject &reply);
    void drawChart();
    void fillTable();
    void buildTimeLabels(int reportType, const QDateTime &dateTime);
    void setResultVisible(bool visible);

    std::unique_ptr<Form> m_form;
    QPointer<DeviceIteminfo> m_pDevice;
    QPointer<ktChannelData> m_pChannel;
    QList<qint64> m_countList;
    QStringList m_timeLabels;
    QStandardItemModel *m_pTableModel = nullptr;
    ktTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pSearchAction = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotCurve *m_pLineCurve = nullptr;
    QwtPlotGrid *m_barGrid = nullptr;
    QwtPlotGrid *m_lineGrid = nullptr;
};
