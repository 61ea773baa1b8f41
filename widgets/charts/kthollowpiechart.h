#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QRadioButton;

// A pie of one slice per key, painted in key order, with an optional legend
// beside it, a caption and a Total/Average switch. The owner answers
// getAverage by giving the chart the averaged values (keepSource false).
class ktHollowPieChart : public QWidget
{
    Q_OBJECT
public:
    explicit ktHollowPieChart(QWidget *parent = nullptr);
    ~ktHollowPieChart() override;

    void setPieData(QMap<quint64, double> data, double total, bool keepSource);
    void setColors(const QList<QColor> &colors);
    void setTitle(const QString &title);
    void setLegendVisible(bool visible);
    void hideModeButtons();
    // Hides Total and checks Average: the chart then shows what it is given.
    void hideTotalAverageSwitch();

    // Drawn in front of every legend line.
    QString m_legendPrefix;

    // What the chart shows; the tests read the painted geometry from these.
    const QMap<quint64, double> &shownData() const { return m_data; }
    qint64 total() const { return m_total; }
    const QMap<quint64, double> &sourceData() const { return m_sourceData; }
    double sourceTotal() const { return m_sourceTotal; }
    QRadioButton *totalButton() const { return m_pBtnTotal; }
    QRadioButton *averageButton() const { return m_pBtnAverage; }
    QLabel *titleLabel() const { return m_pLabTitle; }

    // Room kept above and below the pie when the chart's height limits it.
    static constexpr int pieMargin = 2;
    // The pie's square in a chart of this rectangle.
    static QRect pieRect(const QRect &chart, bool legend);
    struct Sector
    {
        int start = 0; // 1/16 degree, counter-clockwise from 3 o'clock
        int span = 0;
        int colorIndex = 0;
    };
    // The sectors of these values: a value truncated to 0 or below gets none;
    // an empty list means the plain disc.
    static QList<Sector> sectors(const QMap<quint64, double> &data);
    // The integer total of the shown values (negative values count as 0).
    static qint64 integerTotal(const QMap<quint64, double> &data);
    // The legend line of one entry, after the prefix.
    static QString legendText(quint64 key, double value);

public slots:
    void onTotalClicked();
    void onAverageClicked();
    void setMovepos();

signals:
    void getAverage(QMap<quint64, double> data, double total);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitTitle();

    QMap<quint64, double> m_data;
    qint64 m_total = 0;
    QMap<quint64, double> m_sourceData;
    double m_sourceTotal = 0;
    QList<QColor> m_colors;
    bool m_legendVisible = true;

    QWidget *m_pPieChart = nullptr;
    QWidget *m_widget = nullptr;
    QRadioButton *m_pBtnTotal = nullptr;
    QRadioButton *m_pBtnAverage = nullptr;
    QLabel *m_pLabTitle = nullptr;
};
