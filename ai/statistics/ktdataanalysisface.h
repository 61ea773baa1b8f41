#pragma once

#include "ai/statistics/ktdataanalysiscommon.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class AlarmGrpWidget;
class DeviceIteminfo;
class KTFaceStatisticsDelegate;
class KTXPComboBox;
class KtDateTimeEdit;
class KtTreeView;
class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QwtPlot;
class QwtPlotGrid;
class ktHollowPieChart;
class ktTreeModel;
class ktTreeModelProxy;
class selfMultiBarChart;

// The face statistics page: how many faces an AI device recognised per hour,
// day or month of a period, as bars, and per face group, as a pie with a
// legend; the bucket-by-group table goes to a workbook.
class ktDataAnalysisFace : public QWidget, public DataAnalysis::Hooks
{
    Q_OBJECT
public:
    struct Form
    {
        QLineEdit *m_FilterFaceEdit = nullptr;
        KtTreeView *m_pFaceTree = nullptr;
        KTXPComboBox *comboBox_FaceType = nullptr;
        QPushButton *m_btnGroup = nullptr;
        KtDateTimeEdit *dateTimeEdit_Face = nullptr;
        QPushButton *m_FaceSearch = nullptr;
        QPushButton *m_ExportFace = nullptr;
        QWidget *m_pFaceChart = nullptr;
        QwtPlot *qwtPlot = nullptr;
        QListWidget *m_pieListWidget = nullptr;
        ktHollowPieChart *m_pFacePieChart = nullptr;
    };

    explicit ktDataAnalysisFace(QWidget *parent = nullptr);
    ~ktDataAnalysisFace() override;

    const Form &form() const { return *m_form; }
    AlarmGrpWidget *groupChooser() const { return m_pGroupWidget; }
    DeviceIteminfo *currentDevice() const { return m_pCurDevice.data(); }
    DeviceIteminfo *searchedDevice() const { return m_pSearchDevice.data(); }
    const QList<QColor> &palette() const { return m_colors; }
    const QList<qint64> &bucketTotals() const { return m_bucketTotals; }
    const QList<QMap<qint64, int>> &bucketGroupCounts() const { return m_bucketGroups; }
    const QMap<qint64, int> &groupTotals() const { return m_groupTotals; }
    const QStringList &bucketLabels() const { return m_bucketLabels; }
    const QList<qint64> &selectedGroups() const { return m_selectedGroups; }
    int total() const { return m_total; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }
    // The legend rows in list order.
    QList<QWidget *> legendRows() const;

    // Sets what a search sets before the statistics reply comes: the device
    // it went to and the period; for the bench and the tests.
    void prepareResult(DeviceIteminfo *device, int type, const QDateTime &chosen);
    // Folds a statistics reply into the buckets and redraws; public for the bench.
    void analyzeFaceStatistics(const QJsonObject &reply);
    // The period searched for this type and date, with its bucket labels.
    static DataAnalysis::Period calcTimeRange(int type, const QDateTime &chosen);
    // Legend colour k.
    QColor legendColor(int k) const;

public slots:
    void FaceSearchRes();
    void recHttpResp(int index, QJsonObject obj, int res);
    void OnFaceBtnGroup();
    void getFaceGroupId(QList<QListWidgetItem *> list);
    void updateFaceGrpInfo(qulonglong id);
    void delFaceDevByIDRes(qulonglong id);
    void OnExportFacePie();
    void onFaceStatisticsDevice(DeviceIteminfo *device);

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

private:
    void buildForm();
    void filterTree();
    void requestGroups();
    void analyzeFaceSearch(const QJsonObject &reply);
    void requestFaceStatistics(int count);
    void updatePieChart();
    void drawBars();
    void bindHub(DeviceIteminfo *device, bool on);

    std::unique_ptr<Form> m_form;
    QList<QColor> m_colors;
    QList<qint64> m_bucketTotals;
    KTFaceStatisticsDelegate *m_pDelegate = nullptr;
    ktTreeModel *m_pTreeModel = nullptr;
    QList<QListWidgetItem *> m_rememberedItems;
    QString m_rememberedDevice;
    ktTreeModelProxy *m_pProxyModel = nullptr;
    QAction *m_pFilterAction = nullptr;
    AlarmGrpWidget *m_pGroupWidget = nullptr;
    QPointer<DeviceIteminfo> m_pCurDevice;
    QPointer<DeviceIteminfo> m_pSearchDevice;
    int m_periodType = 0;
    // Group ids stay 64-bit: a device may number its groups beyond 32 bits.
    QMap<qint64, int> m_groupTotals;
    int m_total = 0;
    QStringList m_bucketLabels;
    QList<QMap<qint64, int>> m_bucketGroups;
    QList<qint64> m_selectedGroups;
    QMap<QWidget *, QListWidgetItem *> m_legendRows;
    QList<QWidget *> m_legendOrder;
    DataAnalysis::Period m_period;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_grid = nullptr;
};
