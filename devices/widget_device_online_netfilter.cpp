#include "devices/widget_device_online_netfilter.h"

#include "core/languagetable.h"
#include "devices/onlinedialogtexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace OnlineNetFilterForm {

// Dotted IPv4 addresses, parts 0 to 255 without leading zeros.
const char *const AddressPattern =
    "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}"
    "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])";

QLineEdit *addressEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumSize(125, 23);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1String(AddressPattern)), edit));
    return edit;
}

QLabel *label(const char *objectName, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMinimumSize(125, 23);
    return label;
}

} // namespace OnlineNetFilterForm

Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(425, 110);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_labelStart = OnlineNetFilterForm::label("label_start", 789, this);
    m_labelEnd = OnlineNetFilterForm::label("label_end", 790, this);
    m_lineEditStart = OnlineNetFilterForm::addressEdit("lineEdit_start", this);
    m_lineEditEnd = OnlineNetFilterForm::addressEdit("lineEdit_end", this);
    grid->addWidget(m_labelStart, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(m_lineEditStart, 0, 2);
    grid->addWidget(m_labelEnd, 1, 0);
    grid->addItem(new QSpacerItem(48, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    grid->addWidget(m_lineEditEnd, 1, 2);
    outer->addLayout(grid);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(164, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSearch = new QPushButton(LanguageTable::text(764), this);
    m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnSearch->setMinimumSize(75, 25);
    m_pBtnSearch->setMaximumHeight(25);
    buttonRow->addWidget(m_pBtnSearch);
    outer->addLayout(buttonRow);

    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_Device_Online_NetFilter::onSearchClicked);
}

void Widget_Device_Online_NetFilter::onSearchClicked()
{
    const QString start = m_lineEditStart->text();
    const QString end = m_lineEditEnd->text();
    if (start.isEmpty() || end.isEmpty())
        return;
    emit doneRequest(ResultAccepted, new OnlineDialogTexts(start, end));
}
