/*
 * Shows one recording tag and lets the user edit its name, as the content of a dialog that some
 * runner puts on screen. The constructor builds the form and wires it; setTagInfo() fills it, and
 * limitName() shortens the name whenever it grows too long. The form never closes anything itself:
 * it emits doneRequest with a result code, and askNewName() turns that result into a bool and the
 * typed text. An empty name is held back in save(), so a confirmed result always comes with some
 * text.
 */
#include "widgets/playback/kttagwidget.h"

#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

KTTagWidget::KTTagWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KTTagWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto *channelRow = new QHBoxLayout;
    channelRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *channelLabel = new QLabel(this);
    channelLabel->setObjectName(QStringLiteral("label"));
    lab_ChaName = new QLabel(this);
    lab_ChaName->setObjectName(QStringLiteral("lab_ChaName"));
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(lab_ChaName);
    grid->addLayout(channelRow, 0, 1);

    auto *timeRow = new QHBoxLayout;
    timeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("label_3"));
    lab_Time = new QLabel(this);
    lab_Time->setObjectName(QStringLiteral("lab_Time"));
    timeRow->addWidget(timeLabel);
    timeRow->addWidget(lab_Time);
    grid->addLayout(timeRow, 1, 1);

    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto *nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("label_5"));
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("m_pLineEdit"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_pLineEdit);
    grid->addLayout(nameRow, 2, 1);

    // The expanding spacers at both ends share the spare width, which keeps the two buttons
    // centred.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pbtnok = new QPushButton(tr("Save"), this);
    m_pbtnCancel = new QPushButton(tr("Cancel"), this);
    buttonRow->addWidget(m_pbtnok);
    buttonRow->addWidget(m_pbtnCancel);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttonRow, 3, 1);

    // These spacers stand in the columns left and right of the form, so each side keeps at least
    // 20 pixels; they also let rows 1 and 2 take the spare height.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);

    channelLabel->setText(LanguageTable::text(1572));
    timeLabel->setText(LanguageTable::text(1836));
    nameLabel->setText(LanguageTable::text(1826));
    // Both buttons take the style sheet's table-button look.
    m_pbtnok->setObjectName(QStringLiteral("tablebtn"));
    m_pbtnCancel->setObjectName(QStringLiteral("tablebtn"));

    connect(m_pLineEdit, &QLineEdit::textChanged, this, &KTTagWidget::limitName);
    connect(m_pbtnok, &QPushButton::clicked, this, &KTTagWidget::save);
    connect(m_pbtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

KTTagWidget::~KTTagWidget() = default;

// Filling the field reports a change too, so a given name longer than MaxNameLength is cut here
// just like typed text.
void KTTagWidget::setTagInfo(const QString &channel, const QString &time, const QString &name)
{
    lab_ChaName->setText(channel);
    lab_Time->setText(time);
    m_pLineEdit->setText(name);
}

QString KTTagWidget::tagName() const
{
    return m_pLineEdit->text();
}

// Each setText() here enters this slot again with one character less: a paste of 23 characters
// passes through 22 and 21 and rests at 20. The length counts UTF-16 units, so a character that
// needs a surrogate pair uses two of the 20.
void KTTagWidget::limitName(const QString &text)
{
    // Setting the text reports a change again, so the field settles at the
    // first MaxNameLength characters whatever was pasted.
    if (text.size() > MaxNameLength)
        m_pLineEdit->setText(text.left(text.size() - 1));
}

void KTTagWidget::save()
{
    // No doneRequest goes out on this path, so the dialog stays open for another try; only the
    // notice depends on the message helper being there.
    if (m_pLineEdit->text().isEmpty()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1835), NoticeKind::Failure);
        return;
    }
    emit doneRequest(ResultConfirmed, nullptr);
}

bool KTTagWidget::askNewName(const DialogRunner &runner, const QString &channel, const QString &time,
                             const QString &name, QString *newName)
{
    auto *editor = new KTTagWidget;
    editor->setTagInfo(channel, time, name);
    QString typed;
    // The name is taken at the moment the editor reports its result, so nothing has to be read
    // from it after the run. This also fires on cancel, but then typed is dropped and *newName
    // keeps its old value.
    connect(editor, &Widget_DialogBase::doneRequest, editor, [editor, &typed] { typed = editor->tagName(); });
    if (runDialogContent(runner, editor, LanguageTable::text(1829)) != ResultConfirmed)
        return false;
    *newName = typed;
    return true;
}
