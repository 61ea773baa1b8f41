#include "accounts/ktcombobox.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

KTComboBoxItem::KTComboBoxItem(QString text, qlonglong id, QWidget *parent, bool removable)
    : QWidget(parent)
    , m_id(id)
{
    m_label = new QLabel(text, this);
    m_removeButton = new SSToolButton(this);
    m_removeButton->setObjectName(QStringLiteral("KTComboBoxItemRemove"));
    m_removeButton->setFixedSize(16, 16);
    m_removeButton->setIconSize(QSize(16, 16));
    m_removeButton->setStyleSheet(QStringLiteral("background:transparent;"));
    m_removeButton->setStateImage(skinImagePath(QStringLiteral("common/tab_close"), true, QStringLiteral("svg")),
                                  3, 16, 6, 0);
    m_removeButton->setFocusPolicy(Qt::NoFocus);
    m_removeButton->setVisible(removable);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(5);
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_removeButton);

    connect(m_removeButton, &QToolButton::clicked, this, [this] { emit SignalRemoveItem(m_id); });
}

QString KTComboBoxItem::text() const
{
    return m_label->text();
}

void KTComboBoxItem::mousePressEvent(QMouseEvent *event)
{
    // The row is chosen here; the list behind it never sees the press.
    emit SignalShowItem(m_id);
    event->accept();
}

KTComboBox::KTComboBox(QWidget *parent)
    : QComboBox(parent)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("KTComboBoxList"));
    setModel(m_list->model());
    setView(m_list);
}

void KTComboBox::addEntry(const QString &text, qlonglong id, bool removable)
{
    auto *item = new QListWidgetItem(m_list);
    auto *row = new KTComboBoxItem(text, id, m_list, removable);
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
    connect(row, &KTComboBoxItem::SignalRemoveItem, this, &KTComboBox::SlotRemoveItem);
    connect(row, &KTComboBoxItem::SignalShowItem, this, &KTComboBox::SlotShowItem);
}

KTComboBoxItem *KTComboBox::rowWidget(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? qobject_cast<KTComboBoxItem *>(m_list->itemWidget(item)) : nullptr;
}

int KTComboBox::rowOfId(qlonglong id) const
{
    for (int row = 0; row < m_list->count(); ++row) {
        const KTComboBoxItem *widget = rowWidget(row);
        if (widget && widget->id() == id)
            return row;
    }
    return -1;
}

QString KTComboBox::itemTextById(qlonglong id) const
{
    const int row = rowOfId(id);
    return row < 0 ? QString() : rowWidget(row)->text();
}

void KTComboBox::setCurrentRow(int row)
{
    setCurrentIndex(row);
    if (row < 0)
        return;
    if (const KTComboBoxItem *widget = rowWidget(row))
        setEditText(widget->text());
    hidePopup();
}

void KTComboBox::SlotShowItem(qlonglong id)
{
    int row = rowOfId(id);
    QString text;
    if (row < 0)
        row = 0;
    else
        text = rowWidget(row)->text();
    m_list->setCurrentRow(row);
    setCurrentIndex(row);
    setEditText(text);
    hidePopup();
}

int KTComboBox::runDialog(QWidget *content, const QString &title)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        delete content;
        return result;
    }
    Dialog_Base frame(content, title, window(), true);
    return frame.exec();
}

void KTComboBox::SlotRemoveItem(qlonglong id)
{
    // Closing the pop-up puts the current row's own (empty) item text into
    // the field: the text shown stays what it was.
    const QString shown = currentText();
    hidePopup();
    setEditText(shown);
    const bool confirmed =
        runDialog(new Widget_ConfirmBox(LanguageTable::text(21)), LanguageTable::text(108)) == ResultConfirmed;
    const int row = rowOfId(id);
    if (!confirmed || row < 0) {
        setEditText(shown);
        return;
    }
    emit removeItemReq(id);
    // The owner has forgotten the entry: the row leaves without choosing
    // another one in its place.
    const bool wasCurrent = currentIndex() == row;
    const QSignalBlocker blocker(this);
    QListWidgetItem *item = m_list->item(row);
    QWidget *widget = m_list->itemWidget(item);
    m_list->removeItemWidget(item);
    if (widget)
        widget->deleteLater();
    delete m_list->takeItem(row);
    if (wasCurrent) {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

void KTComboBox::showPopup()
{
    QComboBox::showPopup();
    m_list->scrollToTop();
    m_list->setCurrentRow(currentIndex());
}

void KTComboBox::hidePopup()
{
    m_list->scrollToTop();
    QComboBox::hidePopup();
}
