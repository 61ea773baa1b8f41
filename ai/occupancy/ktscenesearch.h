#pragma once

#include "core/noticekind.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class KTXPComboBox;
class KtDateTimeEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QwtPlot;
class QwtPlotCurve;
class ktHollowPieChart;
class selfMultiBarChart;

// The statistics search page of the occupancy window (its search tab): asks
// the window's device for the enter, exit and stay counts of checked channels
// or groups over a day, week, month or year, shows one pie per count with a
// slice per channel or group, charts or tabulates the buckets of one of them
// and exports that table. The window hands it every real-time reply (the
// channel list follows them) and the usable replies of its own search.
class ktSceneSearch : public QWidget
{
    Q_OBJECT
public:
    struct Form
    {
        ktHollowPieChart *m_pWidEnter = nullptr;
        ktHollowPieChart *m_pWidExit = nullptr;
        ktHollowPieChart *m_pWidInside = nullptr;
        QTabWidget *tabWidget = nullptr;
        QListWidget *m_pListWidgetChannel = nullptr;
        QListWidget *m_pListWidgetGroup = nullptr;
        QLabel *m_pLabDate = nullptr;
        KTXPComboBox *m_pComDate = nullptr;
        KtDateTimeEdit *m_pDateTimeEdit = nullptr;
        QLabel *m_pLabType = nullptr;
        KTXPComboBox *m_pComType = nullptr;
        QPushButton *m_pBtnSearch = nullptr;
        QWidget *m_pColorList = nullptr;
        QLabel *m_pLabSelect = nullptr;
        KTXPComboBox *m_pComSelect = nullptr;
        QPushButton *m_pBtnBarChart = nullptr;
        QPushButton *m_pBtnLineChart = nullptr;
        QPushButton *m_pBtnTable = nullptr;
        QPushButton *m_pBtnExport = nullptr;
        QStackedWidget *stackedWidget = nullptr;
        QWidget *m_pWidBarChart = nullptr;
        QWidget *m_pWidLineChart = nullptr;
        QwtPlot *qwtPlotBar = nullptr;
        QwtPlot *qwtPlotLine = nullptr;
        QTableView *tableView = nullptr;
    };

    // The left axis of both charts: 0 to top in steps of step.
    struct Scale
    {
        int top = 1;
        int steps = 1;
        int step = 1;
    };

    explicit ktSceneSearch(QWidget *parent = nullptr);
    ~ktSceneSearch() override;

    // The device the searches go to; null until the window binds one, and
    // again when it is deleted (held guarded all the same).
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device.data(); }

    // Every reply of the real-time query, whatever its outcome.
    void onRealTimeReply(const QJsonObject &reply);
    // The reply of the page's own search (only usable ones reach it).
    void onStatisticsReply(const QJsonObject &reply);

    // The per-bucket average of a count summed over n buckets of the last search.
    double averageOver(double value, int n) const;
    static double averageOver(double value, int n, const QString &searchDate, const QDateTime &now);
    // The labels of the n buckets of the last search.
    QStringList bucketLabels(int n) const;
    static QStringList bucketLabels(int n, const QDate &date);
    // The labels of the first n buckets of the last search's period.
    QStringList seriesLabels(int n) const;
    // The left axis for the largest charted count.
    static Scale scaleFor(int largest);

    // Charts the buckets of this channel or group of the last reply.
    void loadSeries(qint64 id);
    void drawSeries(const QList<int> &enter, const QList<int> &exit, const QList<int> &stay);

    // The channel ids of the last real-time reply, in reply order.
    const QList<int> &channels() const { return m_channelIds; }
    const Form &form() const { return *m_form; }
    selfMultiBarChart *barChart() const { return m_barChart; }
    QwtPlotCurve *curve(int index) const { return m_curves[index]; }
    const QList<int> &enterSeries() const { return m_enterSeries; }
    const QList<int> &exitSeries() const { return m_exitSeries; }
    const QList<int> &staySeries() const { return m_staySeries; }
    int bucketCount() const { return m_bucketCount; }
    QString searchDate() const { return m_searchDate; }
    const QList<QColor> &pieColors() const { return m_pieColors; }
    static QList<QColor> seriesColors();

    // Tests: the clock of "today", where notices go, and the export's file
    // chooser (an empty answer is a cancelled dialog).
    void setClock(std::function<QDateTime()> clock);
    void setNoticeSink(std::function<void(const QString &)> sink);
    void setSavePathChooser(std::function<QString()> chooser);
    // The file an export to this chosen path writes.
    static QString exportPath(const QString &chosen);

public slots:
    void onSearchClicked();
    void onExportClicked();
    void selectChannelList(QListWidgetItem *item);
    void selectGroupList(QListWidgetItem *item);
    void curChartChnChange(QString str);
    void setAverageData(QMap<quint64, double> data, double total);

signals:
    void startWaitsig(QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void setUpPlots();
    void rebuildChannelList();
    void fitTableColumns();
    void showNotice(const QString &text, NoticeKind kind);
    QString chooseSavePath();
    QDateTime now() const;

    std::unique_ptr<Form> m_form;
    QPointer<DeviceIteminfo> m_device;
    QList<int> m_channelIds;
    QString m_searchDate;
    QMap<qint64, QJsonArray> m_channelStats;
    QMap<qint64, QJsonArray> m_groupStats;
    QList<int> m_enterSeries;
    QList<int> m_exitSeries;
    QList<int> m_staySeries;
    int m_bucketCount = 0;
    QList<QColor> m_pieColors;
    selfMultiBarChart *m_barChart = nullptr;
    QwtPlotCurve *m_curves[3] = {nullptr, nullptr, nullptr};
    QStandardItemModel *m_tableModel = nullptr;

    std::function<QDateTime()> m_clock;
    std::function<void(const QString &)> m_noticeSink;
    std::function<QString()> m_savePathChooser;
};
