#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

// One row of a chart's outside legend: colour swatch, name, and for a full
// row the share and the count.
class KTPieProportionItem : public QWidget
{
    Q_OBJECT
public:
    KTPieProportionItem(const QColor &color, const QString &name, double ratio, int count,
                        QWidget *parent = nullptr);
    KTPieProportionItem(const QColor &color, const QString &name, QWidget *parent = nullptr);
    ~KTPieProportionItem() override;

    QLabel *labColor = nullptr;
    QLabel *labGroupName = nullptr;
    QLabel *labPercentage = nullptr;
    QLabel *labCount = nullptr;

    static QString swatchStyle(const QColor &color);
    static QString percentageText(double ratio);

private:
    void buildForm(const QColor &color, const QString &name);
};
