#pragma once

#include "ai/statistics/ktdataanalysiscommon.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class DeviceIteminfo;
class KTFaceStatisticsDelegate;
class KtDateTimeEdit;
class KtTreeView;
class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QwtPlot;
class QwtPlotGrid;
class ktTreeModel;
class ktTreeModelProxy;
class selfMultiBarChart;

// The pop-up check list of the object types the human and vehicle page
// counts, with an "all" row on top.
class ktIntelligentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktIntelligentWidget(QWidget *parent = nullptr);
    ~ktIntelligentWidget() override;

    void setTypes(const QMap<QString, qint64> &types);
    QListWidget *list() const { return m_pList; }

public slots:
    void OnListItemClicked(QListWidgetItem *item);

signals:
    void clickedGroup(QMap<QString, qint64> types);

protected:
    // Closing only hides, so the list can be shown again as it was.
    void closeEvent(QCloseEvent *event) override;

private:
    QListWidget *m_pList = nullptr;
    QMap<QListWidgetItem *, qint64> m_values;
    int m_allState = Qt::Checked;
};

// The human and vehicle statistics page: the objects of the chosen types an
// AI device detected on the checked channels per hour, day or month of a
// period, as bars and as a workbook.
class ktDataAnalysisHumanVehicle : public QWidget, public DataAnalysis::Hooks
{
    Q_OBJECT
public:
    struct Form
    {
        QLineEdit *m_FilterVehicleEdit = nullptr;
        KtTreeView *m_pVehicleTree = nullptr;
        QComboBox *comboBox_VehicleType = nullptr;
        QPushButton *m_btnVehicleIntelligent = nullptr;
        KtDateTimeEdit *dateTimeEdit_Vehicle = nullptr;
        QPushButton *m_BtnVehicleSearch = nullptr;
        QPushButton *m_ExportVehicle = nullptr;
        QWidget *m_pHumanChart = nullptr;
        QwtPlot *qwtPlot = nullptr;
    };

    explicit ktDataAnalysisHumanVehicle(QWidget *parent = nullptr);
    ~ktDataAnalysisHumanVehicle() override;

    const Form &form() const { return *m_form; }
    ktIntelligentWidget *typePopup() const { return m_pIntelligent; }
    DeviceIteminfo *currentDevice() const { return m_pCurDevice.data(); }
    DeviceIteminfo *boundDevice() const { return m_pBoundDevice.data(); }
    const QMap<QString, qint64> &selectedTypes() const { return m_types; }
    const QStringList &labels() const { return m_labels; }
    const QList<qint64> &counts() const { return m_counts; }
    selfMultiBarChart *barChart() const { return m_pBarChart; }

public slots:
    void VehicleSearchRes();
    void OnExportVehicle();
    void OnFaceBtnIntelligent();
    void getIntelligentType(QMap<QString, qint64> list);
    void recHttpResp(int index, QJsonObject obj, int res);
    void onFaceStatisticsDevice(DeviceIteminfo *device);

signals:
    void startWaitsig(QWidget *parent = nullptr);
    void stopWaitsig();

private:
    void buildForm();
    void initWidgets();
    void initObjectTypes();
    void filterTree();
    void showObjectStatistics(const QJsonObject &reply);

    std::unique_ptr<Form> m_form;
    ktTreeModelProxy *m_pProxyModel = nullptr;
    KTFaceStatisticsDelegate *m_pDelegate = nullptr;
    ktIntelligentWidget *m_pIntelligent = nullptr;
    QAction *m_pFilterAction = nullptr;
    QMap<QString, qint64> m_types;
    DataAnalysis::Period m_period;
    QStringList m_labels;
    QList<qint64> m_counts;
    QPointer<DeviceIteminfo> m_pCurDevice;
    QPointer<DeviceIteminfo> m_pBoundDevice;
    QString m_deviceName;
    ktTreeModel *m_pTreeModel = nullptr;
    selfMultiBarChart *m_pBarChart = nullptr;
    QwtPlotGrid *m_grid = nullptr;
};
