/*
 * Shows a caption and a close button in a frame and turns mouse events into two signals. Presses
 * and releases go through m_state, which keeps the "pressed" property and the armed flag and tells
 * whether a release completes a click; the close button bypasses it and is wired straight to
 * closeTabReq. Hover, pressed, selected and notCurrent are dynamic properties, and a change to one
 * needs the widget polished again before style sheet rules follow it. The caption's own colours
 * are chosen separately, from a table by brand.
 */
#include "widgets/buttons/ktfacedevbtn.h"

#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <iterator>

namespace {

// The name label's colours by build, in the order the brand flags are
// tested; the first flag that is set decides. A null text takes the default.
struct DevBtnLabelStyle
{
    const char *brand; // null: the default of every other build
    const char *selected;
    const char *unselected;
};
const DevBtnLabelStyle devBtnLabelStyles[] = {
    {Brands::token::darkStyle, "color: #1B2026;", "color: #414345;"},
    {Brands::token::redStyle,
     "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #971b2f",
     "color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: #BC8F8F"},
    {Brands::token::greenStyle, "color: #00b450;", "color: #a1c4ae;"},
    {Brands::token::customer003, "color: #16272f;", nullptr},
    {nullptr, "color: #336ed3;", "color: #4d6b7f;"},
};

// The loop ends at the first row whose flag is set, or at the last row, whose null brand skips the
// test. That row also fills gaps: customer003 has no unselected text, so its unselected caption
// gets #4d6b7f. The default row must therefore stay last.
QString devBtnLabelStyle(bool selected)
{
    const DevBtnLabelStyle &fallback = devBtnLabelStyles[std::size(devBtnLabelStyles) - 1];
    for (const DevBtnLabelStyle &row : devBtnLabelStyles) {
        if (row.brand && !LocalConfig::instance()->isBrand(QLatin1String(row.brand)))
            continue;
        const char *style = selected ? row.selected : row.unselected;
        return QLatin1String(style ? style : (selected ? fallback.selected : fallback.unselected));
    }
    return QString();
}

} // namespace

KTFaceDevBtn::KTFaceDevBtn(QWidget *parent)
    : QFrame(parent)
    , m_state(this, new QLabel(this))
{
    buildForm();

    // A style sheet selector such as [hover="false"] matches a dynamic property only once it has
    // been set, so all three get a value at the start.
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);

    // Replaces the 16 pixel width limits from buildForm, leaving 4 pixels beyond the icon's width.
    m_pBtnClose->setFixedWidth(20);
    m_pBtnClose->setIcon(QIcon(skinSvgPath(QStringLiteral("faceID/close"))));
    m_pBtnClose->setIconSize(QSize(16, 16));
    connect(m_pBtnClose, &SSToolButton::clicked, this, &KTFaceDevBtn::closeTabReq);

    m_selected = false;
    setSelectStatus(false, false);
}

void KTFaceDevBtn::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceDevBtn"));
    resize(159, 43);
    setWindowTitle(tr("Form"));

    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(10, 0, 10, 0);

    m_state.caption()->setObjectName(QStringLiteral("m_pLabName"));
    horizontalLayout->addWidget(m_state.caption());

    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setMinimumSize(16, 16);
    m_pBtnClose->setMaximumWidth(16);
    horizontalLayout->addWidget(m_pBtnClose);
}

void KTFaceDevBtn::setBtnName(const QString &name)
{
    m_state.setName(name);
}

void KTFaceDevBtn::updateBtnName(int total)
{
    m_state.showCount(total);
}

void KTFaceDevBtn::setSelectStatus(bool selected, bool force)
{
    m_selected = selected;
    m_state.showSelected(selected, force, devBtnLabelStyle(selected));
}

void KTFaceDevBtn::hideCloseBtn()
{
    m_pBtnClose->hide();
}

void KTFaceDevBtn::setWordWrap(bool on)
{
    m_state.caption()->setWordWrap(on);
}

void KTFaceDevBtn::setAlignment(Qt::Alignment alignment)
{
    m_state.caption()->setAlignment(alignment);
}

void KTFaceDevBtn::setNotCurrent(bool on, const QString &reason)
{
    QLabel *caption = m_state.caption();
    // Both tips are set before the early return, so a new reason replaces the old one even while
    // the state stays the same. The font and the restyling below are left for a real change.
    caption->setToolTip(on ? reason : QString());
    setToolTip(on ? reason : QString());
    if (isNotCurrent() == on)
        return;
    QFont font = caption->font();
    font.setItalic(on);
    caption->setFont(font);
    TabButtonState::setLook(this, "notCurrent", on);
}

void KTFaceDevBtn::mousePressEvent(QMouseEvent *event)
{
    if (m_state.press(event, &m_clickArmed))
        QFrame::mousePressEvent(event);
}

void KTFaceDevBtn::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler is passed in so that it runs after "pressed" is cleared and before
    // btnClicked goes out; listeners then find the button already released.
    if (m_state.release(event, &m_clickArmed, [this, event] { QFrame::mouseReleaseEvent(event); }))
        emit btnClicked();
}

void KTFaceDevBtn::enterEvent(QEvent *event)
{
    // Restyling unpolishes, polishes and repaints the widget, so a repeated enter event is dropped
    // while "hover" is already set.
    if (property("hover").toBool())
        return;
    TabButtonState::setLook(this, "hover", true);
    QFrame::enterEvent(event);
}

void KTFaceDevBtn::leaveEvent(QEvent *event)
{
    if (!property("hover").toBool())
        return;
    TabButtonState::setLook(this, "hover", false);
    QFrame::leaveEvent(event);
}
