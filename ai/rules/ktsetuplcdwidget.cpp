#include "ai/rules/ktsetuplcdwidget.h"

#include "ai/occupancy/ktsceneccountwidget.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>

#include <climits>

namespace {

// Edits under way on the lines (dragMode values of this page).
constexpr int LcdNewLine = 0;
constexpr int LcdDragEnd1 = 1;
constexpr int LcdDragEnd2 = 2;
constexpr int LcdMoveLine = 3;

QPoint lcdShifted(QPoint point, QPoint shift)
{
    return QPoint(int(qBound<qint64>(INT_MIN, qint64(point.x()) + shift.x(), INT_MAX)),
                  int(qBound<qint64>(INT_MIN, qint64(point.y()) + shift.y(), INT_MAX)));
}

// pixel + shift within [1, width] x [1, height].
bool lcdInsideAfterShift(QPoint pixel, QPoint shift, const QSize &picture)
{
    const qint64 x = qint64(pixel.x()) + shift.x();
    const qint64 y = qint64(pixel.y()) + shift.y();
    return x >= 1 && x <= picture.width() && y >= 1 && y <= picture.height();
}

} // namespace

ktSetupLcdWidget::ktSetupLcdWidget(QWidget *parent)
    : QWidget(parent)
    , m_rules(this, "rule_line", QStringLiteral("chn_lcd"))
{
    m_rules.build(QStringLiteral("ktSetupLcdWidget"), QSize(783, 519));
    makeConnections();
}

ktSetupLcdWidget::~ktSetupLcdWidget() = default;

void ktSetupLcdWidget::makeConnections()
{
    NumberedRuleForm &f = m_rules.form();
    connect(f.m_BtnEnable, &KTAlarmConfigBtn::statusChange, this, &ktSetupLcdWidget::OnEnableBtnClicked);
    connect(f.m_ComboxRNumber, &QComboBox::textActivated, this, &ktSetupLcdWidget::rNumberItemChange);
    connect(f.m_ComboxRType, &QComboBox::textActivated, this, &ktSetupLcdWidget::rTypeChange);
    connect(f.m_BtnDelete, &QPushButton::clicked, this, &ktSetupLcdWidget::OnDeleteBtnClicked);
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &ktSetupLcdWidget::OnDeleteAllBtnClicked);
    connect(f.m_ComboxChannel, &QComboBox::textActivated, this, &ktSetupLcdWidget::curChannelChange);
    connect(f.m_BtnRefresh, &QPushButton::clicked, this, &ktSetupLcdWidget::refreshReq);
    connect(f.m_BtnSave, &QPushButton::clicked, this, [this] {
        m_rules.storeForm(m_rules.currentChannel);
        emit saveReq();
    });
}

void ktSetupLcdWidget::clearChannelMaps()
{
    m_rules.clearChannelMaps();
}

void ktSetupLcdWidget::parseRangeReply(const QJsonObject &reply)
{
    m_rules.parseRangeReply(reply);
}

void ktSetupLcdWidget::parseGetReply(const QJsonObject &reply)
{
    m_rules.parseGetReply(reply);
}

void ktSetupLcdWidget::fillForm(const QString &channel)
{
    if (m_rules.fillForm(channel))
        emit channelChange(m_rules.currentChannel);
}

QJsonObject ktSetupLcdWidget::buildSetBody() const
{
    return m_rules.buildSetBody();
}

void ktSetupLcdWidget::showFailureHint()
{
    m_rules.showFailureHint();
}

void ktSetupLcdWidget::setPicture(const QPixmap &picture)
{
    m_rules.setPicture(picture);
}

void ktSetupLcdWidget::OnEnableBtnClicked(bool state)
{
    m_rules.enableControls(state);
}

void ktSetupLcdWidget::curChannelChange(const QString &curChannel)
{
    m_rules.storeForm(m_rules.currentChannel);
    fillForm(curChannel);
}

void ktSetupLcdWidget::OnDeleteBtnClicked()
{
    m_rules.deleteSelected();
}

void ktSetupLcdWidget::OnDeleteAllBtnClicked()
{
    m_rules.deleteAll();
}

void ktSetupLcdWidget::rNumberItemChange(const QString &curItem)
{
    m_rules.ruleNumberChosen(curItem);
}

void ktSetupLcdWidget::rTypeChange(const QString &curType)
{
    m_rules.ruleTypeChosen(curType);
}

void ktSetupLcdWidget::paintEvent(QPaintEvent *)
{
    NumberedRulePage &r = m_rules;
    if (!r.getMap.contains(r.currentChannel) || !r.rangeMap.contains(r.currentChannel))
        return;
    r.canvas.pictureOrigin = r.pictureOriginNow();
    QPainter painter(this);
    r.canvas.beginPaint(painter, r.picture);
    const int shownRule = r.currentRule();
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        const RuleFrame frame = r.frameOf(n);
        if (!frame.usable())
            continue;
        const QJsonObject rule = r.ruleOf(n);
        const RuleLine line = RuleLine::of(rule);
        if (line.absent())
            continue;
        const QPoint p1 = frame.toPicture(line.a);
        const QPoint p2 = frame.toPicture(line.b);
        painter.setPen(QPen(r.ruleSelected[n] ? QColor(255, 0, 0) : QColor(255, 255, 0), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(p1, p2);
        if (r.ruleSelected[n]) {
            painter.save();
            RuleCanvas::paintHandle(painter, p1);
            RuleCanvas::paintHandle(painter, p2);
            painter.restore();
        }
        NumberedRulePage::paintEdgeMarks(
            painter, NumberedRules::edgeMarks(p1, p2, rule.value(QLatin1String("rule_type")).toString(), true));
        // The line being drawn has no select box yet, and the lines above
        // it wait for the drag to end.
        if (n == shownRule && r.canvas.drawingNew)
            break;
        r.paintBadge(painter, n, p1);
    }
}

void ktSetupLcdWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    NumberedRulePage &r = m_rules;
    RuleCanvas &c = r.canvas;
    const QPoint p = event->pos() - c.pictureOrigin;
    const RuleFrame picture{0, 0, r.picture.size()};
    if (!picture.holds(p) || !r.getMap.contains(r.currentChannel))
        return;
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        const RuleFrame frame = r.frameOf(n);
        if (!r.ruleComplete[n] || !frame.usable())
            continue;
        if (r.selectBox[n].isValid() && r.selectBox[n].contains(p)) {
            r.toggleSelection(n);
            update();
            return;
        }
        if (!r.ruleSelected[n])
            continue;
        const RuleLine line = RuleLine::of(r.ruleOf(n));
        const QPoint p1 = frame.toPicture(line.a);
        const QPoint p2 = frame.toPicture(line.b);
        const std::array<QPoint, 4> band = RuleLine::band(p1, p2);
        if (RuleCanvas::handleSquare(p1).contains(p))
            c.dragMode = LcdDragEnd1;
        else if (RuleCanvas::handleSquare(p2).contains(p))
            c.dragMode = LcdDragEnd2;
        else if (ktSceneCCountWidget::isPointInQuad(p, band[0], band[1], band[2], band[3]))
            c.dragMode = LcdMoveLine;
    }
    // A new line only under a rule the channel offers, never over a line
    // already shown under it, and not while a line is selected.
    const int shownRule = r.currentRule();
    if (c.dragMode == -1 && shownRule != 0 && !r.ruleComplete[shownRule] && !r.anySelected()
        && r.frameOf(shownRule).usable()) {
        c.drawingNew = true;
        c.dragMode = LcdNewLine;
    }
    if (c.dragMode != -1) {
        c.pressPoint = p;
        c.lastPoint = p;
    }
}

void ktSetupLcdWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    NumberedRulePage &r = m_rules;
    const QPoint p = event->pos() - r.canvas.pictureOrigin;
    const RuleFrame picture{0, 0, r.picture.size()};
    if (!picture.holds(p) || !r.canvas.track(p) || !r.getMap.contains(r.currentChannel))
        return;
    dragLines(p);
    // Also after a refused shift, so that the line does not catch up when
    // the mouse comes back.
    r.canvas.lastPoint = r.canvas.currentPoint;
    update();
}

void ktSetupLcdWidget::dragLines(QPoint p)
{
    NumberedRulePage &r = m_rules;
    const RuleCanvas &c = r.canvas;
    if (c.dragMode == LcdNewLine) {
        const int n = r.currentRule();
        const RuleFrame frame = r.frameOf(n);
        if (n == 0 || !frame.usable())
            return;
        RuleLine line;
        line.a = frame.toDevice(c.pressPoint);
        line.b = frame.toDevice(p);
        r.writeBack(n, line.appliedTo(r.ruleOf(n)));
        return;
    }
    if (c.dragMode < LcdDragEnd1 || c.dragMode > LcdMoveLine)
        return;
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        const RuleFrame frame = r.frameOf(n);
        if (!r.ruleSelected[n] || !frame.usable())
            continue;
        const QJsonObject rule = r.ruleOf(n);
        RuleLine line = RuleLine::of(rule);
        if (c.dragMode == LcdDragEnd1) {
            // Ends on one point would read as no line at all.
            line.a = frame.toDevice(p);
            if (line.a == line.b)
                line.a = lcdShifted(line.a, QPoint(1, 1));
        } else if (c.dragMode == LcdDragEnd2) {
            line.b = frame.toDevice(p);
            if (line.b == line.a)
                line.b = lcdShifted(line.b, QPoint(1, 1));
        } else {
            const QPoint shift = p - c.lastPoint;
            if (!lcdInsideAfterShift(frame.toPicture(line.a), shift, frame.picture)
                || !lcdInsideAfterShift(frame.toPicture(line.b), shift, frame.picture))
                continue;
            const QPoint deviceShift = frame.shiftToDevice(shift);
            line.a = lcdShifted(line.a, deviceShift);
            line.b = lcdShifted(line.b, deviceShift);
        }
        r.writeBack(n, line.appliedTo(rule));
    }
}

void ktSetupLcdWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    NumberedRulePage &r = m_rules;
    const int n = r.currentRule();
    if (r.canvas.dragMode == LcdNewLine && n != 0 && r.getMap.contains(r.currentChannel)) {
        // A press without a processed move leaves no line.
        const QJsonObject rule = r.ruleOf(n);
        const RuleLine line = RuleLine::of(rule);
        if (line.absent() && !line.a.isNull())
            r.writeBack(n, RuleLine().appliedTo(rule));
    }
    r.canvas.drawingNew = false;
    r.canvas.dragMode = -1;
}
