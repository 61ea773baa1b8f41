/*
 * Asks for a password in one masked field and reports the outcome through doneRequest(). OK
 * compares the typed text with the one handed to the constructor, or takes any text when that one
 * is empty; Cancel ends with the cancelled result. The accepted text is stored before the signal
 * goes out, so the opener can read it while handling the signal. A mismatch emits nothing, so the
 * user can try again.
 */
#include "preview/checkcurrentpassword.h"

#include "core/languagetable.h"
#include "widgets/inputs/popupgeometry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

CheckCurrentPassword::CheckCurrentPassword(QWidget *parent, QString expected)
    : Widget_DialogBase(parent)
    , m_expected(std::move(expected))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CheckCurrentPassword"));
    resize(614, 179);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    // Nested layouts are created without a parent; addLayout() hands each to its outer layout,
    // which then owns it.
    auto *rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(rows);

    auto *fieldRow = new QHBoxLayout();
    fieldRow->setObjectName(QStringLiteral("horizontalLayout"));
    fieldRow->setSpacing(5);
    fieldRow->setContentsMargins(5, 5, 5, 5);
    m_label = new QLabel(LanguageTable::text(1265), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setMinimumSize(300, 25);
    fieldRow->addWidget(m_label);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_edit->setMinimumSize(200, 25);
    m_edit->setMaxLength(MaxPasswordLength);
    m_edit->setEchoMode(QLineEdit::Password);
    fieldRow->addWidget(m_edit);
    rows->addLayout(fieldRow);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setContentsMargins(20, 20, 15, 20);
    // The expanding spacer takes the spare width and pushes both buttons to the right.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOk = new QPushButton(LanguageTable::text(754), this);
    m_btnCancel = new QPushButton(LanguageTable::text(28), this);
    for (QPushButton *button : {m_btnOk, m_btnCancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(100, 25);
        buttonRow->addWidget(button);
    }
    rows->addLayout(buttonRow);

    connect(m_btnOk, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnOkClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnCancelClicked);

    // Runs last, because it scales the size set above; with no primary screen, 614 by 179 stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(PopupGeometry::rescaled(screen->size(), size()));
}

void CheckCurrentPassword::OnBtnOkClicked()
{
    const QString typed = m_edit->text();
    // Any text passes here, even an empty one, so judging it is left to the opener.
    if (m_expected.isEmpty()) {
        m_entered = typed;
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    if (typed == m_expected) {
        m_entered = typed;
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    // m_entered is left untouched on a mismatch.
    QToolTip::showText(m_edit->mapToGlobal(QPoint(0, 0)), LanguageTable::text(1264), m_edit);
}

void CheckCurrentPassword::OnBtnCancelClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}
