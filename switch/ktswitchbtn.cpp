#include "switch/ktswitchbtn.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

const char *const SwitchBtnSelected = "color: #336ed3;";
const char *const SwitchBtnDeselected = "color: #9fc3d6;background-color: rgba(0, 0, 0, 0);";
const char *const SwitchBtnHovered = "color: #5c9ae0;background-color: rgba(0, 0, 0, 0);";
// Slightly different from the deselected colour, as the window has always shown it.
const char *const SwitchBtnLeft = "color: #9fc3dc;background-color: rgba(0, 0, 0, 0);";

} // namespace

ktSwitchBtn::ktSwitchBtn(QWidget *parent)
    : QFrame(parent)
    , m_state(this, new QLabel(this))
{
    buildForm();

    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
}

void ktSwitchBtn::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSwitchBtn"));
    resize(155, 35);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_state.caption()->setObjectName(QStringLiteral("m_pLabName"));
    gridLayout->addWidget(m_state.caption(), 0, 0);
}

void ktSwitchBtn::setBtnName(const QString &name)
{
    m_state.setName(name);
}

void ktSwitchBtn::updateBtnName(int total)
{
    m_state.showCount(total);
}

void ktSwitchBtn::setTextColorMode(bool on)
{
    m_textColorMode = on;
}

void ktSwitchBtn::setSelectStatus(bool selected, bool force)
{
    m_selected = selected;
    m_state.showSelected(selected, force, QLatin1String(selected ? SwitchBtnSelected : SwitchBtnDeselected));
}

void ktSwitchBtn::mousePressEvent(QMouseEvent *event)
{
    if (m_state.press(event, &m_pressed))
        QFrame::mousePressEvent(event);
}

void ktSwitchBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_state.release(event, &m_pressed, [this, event] { QFrame::mouseReleaseEvent(event); }))
        emit btnClicked();
}

void ktSwitchBtn::enterEvent(QEvent *event)
{
    // Text colour mode shows the hover by the caption's colour (a selected
    // caption keeps its own); otherwise the style sheet shows "hover".
    if (!m_textColorMode) {
        if (property("hover").toBool())
            return;
        setProperty("hover", true);
    } else if (!m_selected) {
        m_state.caption()->setStyleSheet(QLatin1String(SwitchBtnHovered));
    }
    TabButtonState::restyle(this);
    QFrame::enterEvent(event);
}

void ktSwitchBtn::leaveEvent(QEvent *event)
{
    if (!m_textColorMode || m_selected) {
        if (!property("hover").toBool())
            return;
        setProperty("hover", false);
    } else {
        m_state.caption()->setStyleSheet(QLatin1String(SwitchBtnLeft));
    }
    TabButtonState::restyle(this);
    QFrame::leaveEvent(event);
}
