#pragma once

#include "ai/statistics/ktdataanalysiscommon.h"
#include "model/ktchanneldata.h"

#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QVector>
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
class QTableView;
class QwtPlot;
class QwtPlotGrid;
class ktHeatMapViewer;
class ktTreeModelProxy;
class selfMultiBarChart;

// The heat-map statistics page: for one AI channel either a space map (the
// channel's picture with the crowded places coloured) or a time map (counts
// per hour, day or month as bars, exportable to a workbook).
class ktDataAnalysisHeatMap : public QWidget, public DataAnalysis::Hooks
{
    Q_OBJECT
public:
    struct Form
    {
        QLineEdit *m_FilterHeapEdit = nullptr;
        KtTreeView *m_pGrpTree = nullptr;
        QLabel *m_labType = nullptr;
        KTXPComboBox *comboBox = nullptr;
        QLabel *m_labMapType = nullptr;
        KTXPComboBox *comboBox_2 = nullptr;
        QLabel *m_labDetectionType = nullptr;
        KTXPComboBox *comboBox_3 = nullptr;
        QLabel *m_labTime = nullptr;
        KtDateTimeEdit *dateTimeEdit = nullptr;
        QLabel *m_labStartTime = nullptr;
        QLineEdit *m_LineStartTime = nullptr;
        QLabel *m_labEndTime = nullptr;
        QLineEdit *m_LineEndTime = nullptr;
        QPushButton *m_SearchHeatMapBtn = nullptr;
        QStackedWidget *stackedWidget = nullptr;
        QPushButton *m_ExportBtn = nullptr;
        QWidget *m_pheatMapChart = nullptr;
        QwtPlot *qwtPlot = nullptr;
        QTableView *tableView = nullptr;
        ktHeatMapViewer *m_pheatMapWidget = nullptr;
    };

    explicit ktDataAnalysisHeatMap(QWidget *parent = nullptr);
    ~ktDataAnalysisHeatMap() override;

    const Form &form() const { return *m_form; }
    DeviceIteminfo *device() const { return m_pCurDevice.data(); }
    ktChannelData *channel() const { return m_pCurChannel.data(); }
    const QStringList &timeLabels() const { return m_timeLabels; }
    const QList<qint64> &timeCounts() const { return m_timeCounts; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }

public slots:
    void SearchHeatMap();
    void recHttpResp(int index, QJsonObject obj, int res);
    void curHeatTypeChange(int index);
    void heatMapTimeChange(int index);
    void OnBtnExportClick();
    void onTreeViewDoubleClicked(QModelIndex index);
    void onHeatMapCheckChanged(ktChannelData *channel, bool on);

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

private:
    void buildForm();
    void initUi();
    void filterChannelTree();
    void setHourFieldsVisible(bool visible);
    void requestStatistics();
    void handleChannelConfigReply(const QJsonObject &reply);
    void handleStatisticsReply(const QJsonObject &reply);
    void drawTimeChart();

    std::unique_ptr<Form> m_form;
    QPointer<ktChannelData> m_pCurChannel;
    QPointer<DeviceIteminfo> m_pCurDevice;
    QStringList m_timeLabels;
    QList<qint64> m_timeCounts;
    ktTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pFilterAction = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_grid = nullptr;
};
