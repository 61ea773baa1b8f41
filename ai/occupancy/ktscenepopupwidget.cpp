/*
 * Shows a popup list of check boxes with a select-all box and reports later changes of a box
 * through sendCboxReq. setPopupData sorts the items, rebuilds the boxes and counts the checked
 * ones; from then on itemToggled keeps m_checkedCount up to date. The count links the two
 * directions: updateSelectAll sets the select-all box from it, and selectAllToggled uses it to
 * tell a user's click from that automatic change. m_applyingSelectAll marks the time in which the
 * boxes are set in bulk.
 */
#include "ai/occupancy/ktscenepopupwidget.h"

#include "core/languagetable.h"

#include <QCheckBox>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace ScenePopupOrder {

// Compares local first, then group, number and text, lower values first. With the text last, items
// of equal number still have a fixed order.
struct Key
{
    int local;
    int group;
    int number;
    QString text;

    bool operator<(const Key &other) const
    {
        return std::tie(local, group, number, text)
               < std::tie(other.local, other.group, other.number, other.text);
    }
};

// The leading decimal number of text (0 when there is none).
int leadingNumber(const QString &text)
{
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    // No digits, or a number too big for int, gives 0.
    return text.leftRef(end).toInt();
}

// With "Channel" as channelWord, "Channel 2" gets number 2 and "Channel 10" gets 10, so 2 comes
// first, where plain text order would put 10 first. Items that start with the word are group 0,
// those that hold it further on group 1, the others 2.
Key keyOf(const QString &item, const QString &localWord, const QString &channelWord)
{
    Key key{1, 2, 0, item};
    // Qt finds an empty word in any text, so without this test an empty localWord would make every
    // item local.
    if (!localWord.isEmpty() && item.contains(localWord))
        key.local = 0;
    if (!channelWord.isEmpty() && item.startsWith(channelWord)) {
        key.group = 0;
        key.number = leadingNumber(item.mid(channelWord.size()).trimmed());
    } else if (!channelWord.isEmpty() && item.contains(channelWord)) {
        key.group = 1;
        const int arrow = item.indexOf(QLatin1Char('>'));
        key.number = arrow < 0 ? 0 : leadingNumber(item.mid(arrow + 1).trimmed());
    }
    return key;
}

} // namespace ScenePopupOrder

ktScenePopupWidget::ktScenePopupWidget(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ktScenePopupWidget"));
    resize(114, 184);
    setWindowTitle(QStringLiteral("Form"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(10, margins.top(), 10, margins.bottom());
    m_CheboxSelectall = new QCheckBox(LanguageTable::text(795), this);
    m_CheboxSelectall->setObjectName(QStringLiteral("m_CheboxSelectall"));
    m_CheboxSelectall->setTristate(false);
    layout->addWidget(m_CheboxSelectall);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_CheboxWidget = new QWidget();
    m_CheboxWidget->setObjectName(QStringLiteral("m_CheboxWidget"));
    m_CheboxWidget->setGeometry(0, 0, 92, 140);
    m_CheboxWidget->setContextMenuPolicy(Qt::NoContextMenu);
    m_CheboxWidget->setLayoutDirection(Qt::LeftToRight);
    m_CheboxWidget->setAutoFillBackground(true);
    m_CheboxLayout = new QVBoxLayout(m_CheboxWidget);
    m_CheboxLayout->setObjectName(QStringLiteral("m_CheboxLayout"));
    m_CheboxLayout->setContentsMargins(0, 6, 0, 0);
    // Boxes are inserted at index 0, so this spacer stays last and pushes them to the top.
    m_CheboxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // setWidget takes ownership of m_CheboxWidget, and Qt wants its layout in place before the
    // call.
    m_scrollArea->setWidget(m_CheboxWidget);
    layout->addWidget(m_scrollArea);

    connect(m_CheboxSelectall, &QCheckBox::stateChanged, this, &ktScenePopupWidget::selectAllToggled);
}

QStringList ktScenePopupWidget::sortedItems(QStringList items, const QString &localWord,
                                            const QString &channelWord)
{
    std::sort(items.begin(), items.end(), [&](const QString &a, const QString &b) {
        return ScenePopupOrder::keyOf(a, localWord, channelWord) < ScenePopupOrder::keyOf(b, localWord, channelWord);
    });
    return items;
}

void ktScenePopupWidget::setPopupData(QString name, QStringList items, QStringList checkedItems)
{
    m_fitWidth = true;
    m_checkedCount = 0;
    // Deleting a box also takes it out of the layout.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    if (items.isEmpty())
        return;
    const QStringList sorted = sortedItems(items, LanguageTable::text(1660), LanguageTable::text(1573));
    // Going backwards while inserting at index 0 puts the items in sorted order from the top.
    for (int i = sorted.size() - 1; i >= 0; --i) {
        auto *box = new QCheckBox(sorted.at(i), m_CheboxWidget);
        box->setTristate(false);
        // The boxes share this name, which itemToggled sends back with the text.
        box->setObjectName(name);
        if (checkedItems.contains(sorted.at(i))) {
            // Set before the connect below, so the starting state sends no sendCboxReq; the count
            // is therefore raised by hand.
            box->setChecked(true);
            ++m_checkedCount;
        }
        m_CheboxLayout->insertWidget(0, box);
        m_boxes.prepend(box);
        connect(box, &QCheckBox::stateChanged, this, [this, box](int state) { itemToggled(box, state); });
    }
}

void ktScenePopupWidget::hideSelectAll()
{
    m_CheboxSelectall->hide();
}

void ktScenePopupWidget::itemToggled(QCheckBox *box, int state)
{
    // Tristate is off, so a change is a full step of one up or down.
    m_checkedCount += state == Qt::Checked ? 1 : -1;
    emit sendCboxReq(box->objectName(), box->text(), state);
    if (!m_applyingSelectAll)
        updateSelectAll();
}

void ktScenePopupWidget::updateSelectAll()
{
    // Without the empty test, 0 == 0 would tick the box for an empty list.
    m_CheboxSelectall->setChecked(!m_boxes.isEmpty() && m_checkedCount == m_boxes.size());
}

void ktScenePopupWidget::selectAllToggled(int state)
{
    if (m_applyingSelectAll)
        return;
    // Turning off because one item was unchecked leaves the others alone.
    const bool allWereChecked = m_checkedCount == m_boxes.size();
    // With three boxes checked, unchecking one brings the count to 2 before updateSelectAll turns
    // this box off, so 2 against 3 ends the call here. A user's click on select-all finds 3
    // against 3 and goes on to uncheck them.
    if (state != Qt::Checked && !allWereChecked)
        return;
    m_applyingSelectAll = true;
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(state == Qt::Checked);
    m_applyingSelectAll = false;
    updateSelectAll();
}

void ktScenePopupWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass has to draw this itself for a style sheet background to show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
    if (!m_fitWidth)
        return;
    // Cleared before the width changes, because a resize brings another paint; the fit runs once
    // per setPopupData.
    m_fitWidth = false;
    if (m_boxes.isEmpty())
        return;
    // The select-all box is often the widest text ("Select all").
    int widest = m_CheboxSelectall->isHidden() ? 0 : m_CheboxSelectall->sizeHint().width();
    for (QCheckBox *box : qAsConst(m_boxes))
        widest = std::max(widest, box->sizeHint().width());
    setFixedWidth(widest + 40);
}
