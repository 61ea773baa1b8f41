/*
 * Lets the user draw four-cornered areas over a channel picture, with the form, channel maps and
 * stored rules kept in m_rules. Parsed replies land there, fillForm() shows one channel, and
 * storeForm() copies the controls back before a save or a channel change. Mouse input is steered
 * by the canvas's dragMode: -1 is idle, 0 places corners, 1 to 4 drag one corner and 5 is a press
 * inside a selected area. An edit reads the rule as a RuleQuad, changes it and writes it back, and
 * painting reads the same rules.
 */
#include "ai/rules/ktsetuppidwidget.h"

#include "ai/occupancy/ktsceneccountwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>

ktSetupPidWidget::ktSetupPidWidget(QWidget *parent)
    : QWidget(parent)
    , m_rules(this, "rule_rect", QStringLiteral("chn_pid"), &RuleQuad::forDevice)
{
    // The form has to exist before makeConnections(), which takes its controls from
    // m_rules.form().
    m_rules.build(QStringLiteral("ktSetupPidWidget"), QSize(836, 554));
    // Moves must arrive with no button held, or the edge being placed would not follow the pointer
    // between two corner clicks.
    setMouseTracking(true);
    makeConnections();
}

ktSetupPidWidget::~ktSetupPidWidget() = default;

// textActivated fires on the user's choice only, so refilling the boxes from code triggers no
// store or channel change.
void ktSetupPidWidget::makeConnections()
{
    NumberedRuleForm &f = m_rules.form();
    connect(f.m_BtnEnable, &KTAlarmConfigBtn::statusChange, this, &ktSetupPidWidget::OnEnableBtnClicked);
    connect(f.m_ComboxRNumber, &QComboBox::textActivated, this, &ktSetupPidWidget::rNumberItemChange);
    connect(f.m_ComboxRType, &QComboBox::textActivated, this, &ktSetupPidWidget::rTypeChange);
    connect(f.m_BtnDelete, &QPushButton::clicked, this, &ktSetupPidWidget::OnDeleteBtnClicked);
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &ktSetupPidWidget::OnDeleteAllBtnClicked);
    connect(f.m_ComboxChannel, &QComboBox::textActivated, this, &ktSetupPidWidget::curChannelChange);
    connect(f.m_BtnRefresh, &QPushButton::clicked, this, &ktSetupPidWidget::refreshReq);
    connect(f.m_BtnSave, &QPushButton::clicked, this, [this] {
        // Copied into the rules before the signal, so a receiver that builds the Set body at once
        // gets the values on screen.
        m_rules.storeForm(m_rules.currentChannel);
        emit saveReq();
    });
}

void ktSetupPidWidget::clearChannelMaps()
{
    m_rules.clearChannelMaps();
}

void ktSetupPidWidget::parseRangeReply(const QJsonObject &reply)
{
    m_rules.parseRangeReply(reply);
}

void ktSetupPidWidget::parseGetReply(const QJsonObject &reply)
{
    m_rules.parseGetReply(reply);
}

void ktSetupPidWidget::fillForm(const QString &channel)
{
    // The signal goes out only when m_rules reports success, and carries the channel it holds
    // afterwards instead of the argument.
    if (m_rules.fillForm(channel))
        emit channelChange(m_rules.currentChannel);
}

QJsonObject ktSetupPidWidget::buildSetBody() const
{
    return m_rules.buildSetBody();
}

void ktSetupPidWidget::showFailureHint()
{
    m_rules.showFailureHint();
}

void ktSetupPidWidget::setPicture(const QPixmap &picture)
{
    m_rules.setPicture(picture);
}

void ktSetupPidWidget::OnEnableBtnClicked(bool state)
{
    m_rules.enableControls(state);
}

void ktSetupPidWidget::curChannelChange(const QString &curChannel)
{
    // The controls still show the old channel here; after fillForm() its unsaved edits would be
    // gone.
    m_rules.storeForm(m_rules.currentChannel);
    fillForm(curChannel);
}

void ktSetupPidWidget::OnDeleteBtnClicked()
{
    m_rules.deleteSelected();
}

void ktSetupPidWidget::OnDeleteAllBtnClicked()
{
    m_rules.deleteAll();
}

void ktSetupPidWidget::rNumberItemChange(const QString &curItem)
{
    m_rules.ruleNumberChosen(curItem);
}

void ktSetupPidWidget::rTypeChange(const QString &curType)
{
    m_rules.ruleTypeChosen(curType);
}

void ktSetupPidWidget::paintEvent(QPaintEvent *)
{
    NumberedRulePage &r = m_rules;
    if (!r.getMap.contains(r.currentChannel) || !r.rangeMap.contains(r.currentChannel))
        return;
    // Taken afresh at each paint. The mouse handlers subtract this origin to get picture pixels,
    // so a press is measured against what was last painted.
    r.canvas.pictureOrigin = r.pictureOriginNow();
    QPainter painter(this);
    r.canvas.beginPaint(painter, r.picture);
    const int shownRule = r.currentRule();
    for (int n = 1; n <= NumberedRules::RuleCount; ++n)
        paintArea(painter, n, shownRule);
}

void ktSetupPidWidget::paintArea(QPainter &painter, int n, int shownRule)
{
    NumberedRulePage &r = m_rules;
    const RuleFrame frame = r.frameOf(n);
    if (!frame.usable())
        return;
    const QJsonObject rule = r.ruleOf(n);
    const RuleQuad quad = RuleQuad::of(rule);
    if (quad.absent())
        return;
    std::array<QPoint, 4> pixels;
    for (int k = 0; k < 4; ++k)
        pixels[k] = frame.toPicture(quad.corners[k]);

    painter.setPen(QPen(r.ruleSelected[n] ? QColor(255, 0, 0) : QColor(255, 255, 0), 1));
    painter.setBrush(Qt::NoBrush);
    int edges = 0;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        // During a placement a null next corner ends the outline: with corners 0, 1 and 2 set and
        // 3 null, edges 0-1 and 1-2 are drawn and edges stays at 2.
        if (r.canvas.drawingNew && quad.corners[next].isNull())
            break;
        // Outside a placement one null corner is accepted, because (0, 0) is also a real position;
        // two null neighbours end the outline.
        if (quad.corners[k].isNull() && quad.corners[next].isNull())
            break;
        painter.drawLine(pixels[k], pixels[next]);
        if (r.ruleSelected[n]) {
            // Keeps this area's pen and brush for the next edge, whatever the handle is painted
            // with.
            painter.save();
            RuleCanvas::paintHandle(painter, pixels[k]);
            painter.restore();
        }
        ++edges;
    }
    // The area being placed shows its edges only, until its fourth corner
    // is down.
    if (edges < 4 || (n == shownRule && r.canvas.drawingNew))
        return;
    r.paintBadge(painter, n, pixels[0]);
    const QString direction = rule.value(QLatin1String("rule_type")).toString();
    for (int k = 0; k < 4; ++k)
        NumberedRulePage::paintEdgeMarks(painter, NumberedRules::edgeMarks(pixels[k], pixels[(k + 1) % 4], direction, false));
    if (!quad.convex()) {
        painter.save();
        // The text for an area that is not convex is confined to the 30 pixels above y = 0, so it
        // cannot run over the picture.
        painter.setClipRect(QRect(0, -30, 500, 30));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawText(0, -5, LanguageTable::text(1636));
        painter.restore();
    }
}

void ktSetupPidWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    NumberedRulePage &r = m_rules;
    RuleCanvas &c = r.canvas;
    const QPoint p = event->pos() - c.pictureOrigin;
    const RuleFrame picture{0, 0, r.picture.size()};
    if (!picture.holds(p) || !r.getMap.contains(r.currentChannel))
        return;
    const int shownRule = r.currentRule();
    if (c.dragMode != -1) {
        // A placement goes on under the rule number chosen now; with none
        // the channel offers, the press places nothing.
        if (c.dragMode == 0 && (shownRule == 0 || !r.frameOf(shownRule).usable()))
            return;
        c.pressPoint = p;
        c.lastPoint = p;
    } else {
        for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
            const RuleFrame frame = r.frameOf(n);
            if (!r.ruleComplete[n] || !frame.usable())
                continue;
            // A click on the select box toggles the selection and returns, so the same press does
            // not go on to place a corner.
            if (r.selectBox[n].isValid() && r.selectBox[n].contains(p)) {
                r.toggleSelection(n);
                update();
                return;
            }
            if (!r.ruleSelected[n])
                continue;
            const RuleQuad quad = RuleQuad::of(r.ruleOf(n));
            std::array<QPoint, 4> pixels;
            for (int k = 0; k < 4; ++k)
                pixels[k] = frame.toPicture(quad.corners[k]);
            // Corners are tested before the inside because handles overlap the area. Corner k
            // gives dragMode k + 1, so corner 0 gives 1 and corner 3 gives 4.
            for (int k = 0; k < 4 && c.dragMode == -1; ++k) {
                if (RuleCanvas::handleSquare(pixels[k]).contains(p))
                    c.dragMode = k + 1;
            }
            if (c.dragMode == -1 && ktSceneCCountWidget::isPointInQuad(p, pixels[0], pixels[1], pixels[2], pixels[3]))
                c.dragMode = 5;
        }
        // A new area starts only if nothing was grabbed, the chosen number has no complete area
        // yet and no area is selected. The block further down then places its first corner with
        // this same press.
        if (c.dragMode == -1 && shownRule != 0 && !r.ruleComplete[shownRule] && !r.anySelected()
            && r.frameOf(shownRule).usable()) {
            c.drawingNew = true;
            c.cornerCount = 0;
            c.dragMode = 0;
        }
        if (c.dragMode != -1) {
            c.pressPoint = p;
            c.lastPoint = p;
        }
    }
    // A press without a release between (a second button) must not place a
    // fifth corner.
    if (c.dragMode == 0 && c.cornerCount < 4) {
        const RuleFrame frame = r.frameOf(shownRule);
        const QJsonObject rule = r.ruleOf(shownRule);
        RuleQuad quad = RuleQuad::of(rule);
        ++c.cornerCount;
        // Corners are stored in device coordinates and converted back to pixels for painting and
        // hit tests.
        quad.corners[c.cornerCount - 1] = frame.toDevice(p);
        c.firstCornerPlaced();
        r.writeBack(shownRule, quad.appliedTo(rule));
    }
    update();
}

void ktSetupPidWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    NumberedRulePage &r = m_rules;
    const QPoint p = event->pos() - r.canvas.pictureOrigin;
    const RuleFrame picture{0, 0, r.picture.size()};
    // The picture test comes before track(), so a position outside the picture is not passed to
    // the canvas.
    if (!picture.holds(p) || !r.canvas.track(p) || !r.getMap.contains(r.currentChannel))
        return;
    dragAreas();
    r.canvas.lastPoint = r.canvas.currentPoint;
    update();
}

void ktSetupPidWidget::dragAreas()
{
    NumberedRulePage &r = m_rules;
    RuleCanvas &c = r.canvas;
    const int mode = c.dragMode;
    if (mode < 0 || mode > 5)
        return;
    // The rubber band follows under the rule number chosen now; a drag or
    // move acts on the selected area.
    for (int n = 1; n <= NumberedRules::RuleCount; ++n) {
        const bool edited = mode == 0 ? n == r.currentRule() : r.ruleSelected[n];
        const RuleFrame frame = r.frameOf(n);
        if (!edited || !frame.usable())
            continue;
        const QJsonObject rule = r.ruleOf(n);
        RuleQuad quad = RuleQuad::of(rule);
        // With two areas selected, both must move by the same step. If the first drag() left its
        // advanced last point, the second area would see no movement.
        const QPoint last = c.lastPoint;
        c.drag(quad, frame);
        // drag() advances the last point; the caller does so once for all.
        c.lastPoint = last;
        r.writeBack(n, quad.appliedTo(rule));
    }
}

void ktSetupPidWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_rules.canvas.release();
    update();
}
