#include "accounts/widget_register_wizard.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>

namespace {

constexpr int kWizardDotStep = 6;
constexpr int kWizardIconWidth = 44;
constexpr int kWizardIconHeight = 32;

QVector<int> wizardDots(int firstX, int count)
{
    QVector<int> dots;
    for (int i = 0; i < count; ++i)
        dots.append(firstX + kWizardDotStep * i);
    return dots;
}

void drawWizardDots(QPainter &painter, const QVector<int> &xs, qreal y)
{
    for (int x : xs)
        painter.drawPoint(QPointF(x, y));
}

void renderWizardIcon(QPainter &painter, QSvgRenderer *renderer, const QString &name, const QRect &rect)
{
    // Loaded on every paint, so that a skin change shows at the next repaint.
    if (renderer->load(skinSvgPath(name)))
        renderer->render(&painter, rect);
}

} // namespace

Widget_Register_Wizard::Widget_Register_Wizard(QWidget *parent)
    : QWidget(parent),
      m_firstIcon(new QSvgRenderer(this)),
      m_secondIcon(new QSvgRenderer(this))
{
    setMinimumSize(640, 100);
}

void Widget_Register_Wizard::setStep(int step)
{
    m_step = step;
    update();
}

Widget_Register_Wizard::Layout Widget_Register_Wizard::layoutFor(int width, int height)
{
    Layout layout;
    const int x1 = width * 140 / 640;
    const int x2 = width * 460 / 640;
    const int iconY = height * 28 / 100;
    layout.icon1 = QRect(x1, iconY, kWizardIconWidth, kWizardIconHeight);
    layout.icon2 = QRect(x2, iconY, kWizardIconWidth, kWizardIconHeight);
    layout.dotY = height * 44.0 / 100;
    const int outerCount = (width - 88) * 140 / 3312;
    const int middleCount = (width - 88) * 272 / 3312;
    layout.leadingDots = wizardDots(4, outerCount);
    layout.middleDots = wizardDots(x1 + 48, middleCount);
    layout.trailingDots = wizardDots(x2 + 48, outerCount);
    const int labelY = height * 60 / 100;
    const int labelHeight = height * 40 / 100;
    layout.label1 = QRect(0, labelY, width / 2, labelHeight);
    layout.label2 = QRect(width / 2 + 1, labelY, width / 2, labelHeight);
    return layout;
}

Widget_Register_Wizard::Colours Widget_Register_Wizard::brandColours()
{
    Colours colours;
    if (Brands::greenColours()) {
        colours.pen = QColor(0, 180, 80);
        colours.background = QColor(211, 229, 218);
    } else if (Brands::darkStyle()) {
        colours.pen = QColor(0, 180, 80);
        colours.background = QColor(129, 130, 132);
    } else if (Brands::redStyle()) {
        colours.pen = QColor(152, 27, 47);
        colours.background = QColor(QStringLiteral("#f6f4f4"));
    } else {
        colours.pen = QColor(94, 165, 210);
        colours.background = QColor(213, 230, 239);
    }

    if (Brands::greenColours()) {
        colours.label1 = QColor(0, 180, 80);
        colours.label2Pending = QColor(122, 153, 135);
    } else if (Brands::customer003()) {
        colours.label1 = QColor(0, 0, 0);
        colours.label2Pending = QColor(0, 0, 0);
    } else if (Brands::redStyle()) {
        colours.label1 = QColor(152, 27, 47);
        colours.label2Pending = QColor(152, 27, 47);
    } else {
        colours.label1 = QColor(59, 146, 201);
        colours.label2Pending = QColor(159, 195, 214);
    }
    return colours;
}

void Widget_Register_Wizard::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const Colours colours = brandColours();
    const Layout layout = layoutFor(width(), height());
    const bool secondStep = m_step == 1;

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.background);
    painter.drawRect(rect());
    painter.setBrush(Qt::NoBrush);

    QPen pen(colours.pen, 2);
    painter.setPen(pen);
    drawWizardDots(painter, layout.leadingDots, layout.dotY);
    if (secondStep) {
        renderWizardIcon(painter, m_firstIcon, QStringLiteral("login/finished"), layout.icon1);
        drawWizardDots(painter, layout.middleDots, layout.dotY);
        renderWizardIcon(painter, m_secondIcon, QStringLiteral("login/ongoing"), layout.icon2);
        pen.setColor(pendingDotColour());
        painter.setPen(pen);
    } else {
        renderWizardIcon(painter, m_firstIcon, QStringLiteral("login/ongoing"), layout.icon1);
        pen.setColor(pendingDotColour());
        painter.setPen(pen);
        drawWizardDots(painter, layout.middleDots, layout.dotY);
        renderWizardIcon(painter, m_secondIcon, QStringLiteral("login/unfinished"), layout.icon2);
    }
    drawWizardDots(painter, layout.trailingDots, layout.dotY);

    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(colours.label1);
    painter.drawText(layout.label1, Qt::AlignCenter, LanguageTable::text(944));
    painter.setPen(secondStep ? colours.label1 : colours.label2Pending);
    painter.drawText(layout.label2, Qt::AlignCenter, LanguageTable::text(945));
}
