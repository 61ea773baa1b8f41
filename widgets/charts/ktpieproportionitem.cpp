#include "widgets/charts/ktpieproportionitem.h"

#include <QGridLayout>
#include <QLabel>

KTPieProportionItem::KTPieProportionItem(const QColor &color, const QString &name, double ratio, int count,
                                         QWidget *parent)
    : QWidget(parent)
{
    buildForm(color, name);
    labPercentage->setText(percentageText(ratio));
    labCount->setNum(count);
    setMaximumWidth(300);
}

KTPieProportionItem::KTPieProportionItem(const QColor &color, const QString &name, QWidget *parent)
    : QWidget(parent)
{
    buildForm(color, name);
    labPercentage->hide();
    labCount->hide();
}

KTPieProportionItem::~KTPieProportionItem() = default;

QString KTPieProportionItem::swatchStyle(const QColor &color)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString KTPieProportionItem::percentageText(double ratio)
{
    return QStringLiteral("%1%").arg(ratio * 100, 0, 'f', 2);
}

void KTPieProportionItem::buildForm(const QColor &color, const QString &name)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTPieProportionItem"));
    resize(400, 30);
    setMinimumHeight(30);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    labColor = new QLabel(this);
    labColor->setObjectName(QStringLiteral("labColor"));
    labColor->setFixedSize(25, 25);
    labGroupName = new QLabel(this);
    labGroupName->setObjectName(QStringLiteral("labGroupName"));
    labPercentage = new QLabel(this);
    labPercentage->setObjectName(QStringLiteral("labPercentage"));
    labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    layout->addWidget(labColor, 0, 0);
    layout->addWidget(labGroupName, 0, 1);
    layout->addWidget(labPercentage, 0, 2);
    layout->addWidget(labCount, 0, 3);
    labColor->setStyleSheet(swatchStyle(color));
    labGroupName->setText(name);
}
