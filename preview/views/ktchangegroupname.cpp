#include "preview/views/ktchangegroupname.h"

#include "core/languagetable.h"
#include "preview/views/treenameentry.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace

KTChangeGroupName::KTChangeGroupName(QString name, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_initialName(name)
{
    setObjectName(QStringLiteral("KTChangeGroupName"));
    setMinimumSize(300, 100);
    setMaximumSize(300, 100);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(7, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);

    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *label = new QLabel(LanguageTable::text(761), this);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumSize(80, 23);
    QFont font = label->font();
    font.setPointSize(11);
    label->setFont(font);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setMinimumSize(160, 23);
    nameRow->addWidget(label);
    nameRow->addWidget(m_edit);
    column->addLayout(nameRow);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *ok = new QPushButton(LanguageTable::text(754), this);
    ok->setObjectName(QStringLiteral("m_btnOk"));
    ok->setFixedSize(60, 23);
    auto *cancel = new QPushButton(LanguageTable::text(755), this);
    cancel->setObjectName(QStringLiteral("m_btnCancel"));
    cancel->setFixedSize(60, 23);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    column->addLayout(buttonRow);
    grid->addLayout(column, 1, 1);
    grid->addItem(new QSpacerItem(7, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    QMetaObject::connectSlotsByName(this);
    // The shared button look selects on this name.
    ok->setObjectName(QStringLiteral("tablebtn"));
    cancel->setObjectName(QStringLiteral("tablebtn"));

    m_edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[A-Za-z0-9]+$")), m_edit));
    m_edit->setText(name);
}

void KTChangeGroupName::on_m_btnOk_clicked()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        notice(1372, NoticeKind::Failure);
        return;
    }
    if (text != m_initialName) {
        for (const TreeNameEntry *entry : qAsConst(usedNames)) {
            if (entry != nullptr && entry->name == text) {
                notice(1373, NoticeKind::Failure);
                return;
            }
        }
    }
    usedNames.append(new TreeNameEntry{text, m_parentId});
    m_name = text;
    emit doneRequest(ResultAccepted, nullptr);
}

void KTChangeGroupName::on_m_btnCancel_clicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}
