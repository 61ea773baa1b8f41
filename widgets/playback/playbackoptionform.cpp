/*
 * Builds the search option form inside a panel supplied by the caller and gives it its starting
 * values. build() must come first, since applyInitialState() and the time getters use the controls
 * it creates. Both steps take the same table of looks: build() reads names, rows and height policy
 * from it, applyInitialState() reads texts, colours and visibility, and the two match up by
 * position. followedBoxesState() stands apart and works on whatever list of boxes it gets.
 */
#include "widgets/playback/playbackoptionform.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The field shows hours and minutes only, but its value still holds seconds, which the text
// getters below write out.
QTimeEdit *makeOptionTimeEdit(const char *name, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(80, 22);
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    return edit;
}

} // namespace

// Meant to run once for a panel, because a widget takes only one top-level layout. looks must hold
// at least count entries.
void PlaybackOptionForm::build(QFrame *panel, const PlaybackOptionBoxLook *looks, int count)
{
    auto *verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pCbMainStreamType = new QRadioButton(panel);
    m_pCbMainStreamType->setObjectName(QStringLiteral("m_pCbMainStreamType"));
    m_pCbSubStreamType = new QRadioButton(panel);
    m_pCbSubStreamType->setObjectName(QStringLiteral("m_pCbSubStreamType"));
    horizontalLayout->addWidget(m_pCbMainStreamType);
    horizontalLayout->addWidget(m_pCbSubStreamType);
    verticalLayout->addLayout(horizontalLayout);

    m_pSearchConfigGroupBox = new QGroupBox(panel);
    m_pSearchConfigGroupBox->setObjectName(QStringLiteral("m_pSearchConfigGroupBox"));
    auto *gridLayout_3 = new QGridLayout(m_pSearchConfigGroupBox);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(2);
    gridLayout_3->setContentsMargins(3, 5, 3, 3);
    // Empties the list without deleting any box; the boxes belong to the group box that is their
    // parent.
    boxes.clear();
    for (int i = 0; i < count; ++i) {
        auto *box = new Widget_Playback_CheckBox(m_pSearchConfigGroupBox);
        box->setObjectName(QLatin1String(looks[i].objectName));
        box->setMinimumHeight(22);
        if (looks[i].fixedHeight)
            box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The row comes from the look and not from i, so a panel can order its boxes on screen
        // differently from their order in the list.
        gridLayout_3->addWidget(box, looks[i].gridRow, 0);
        boxes.append(box);
    }
    verticalLayout->addWidget(m_pSearchConfigGroupBox);

    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(panel);
    label->setObjectName(QStringLiteral("label"));
    m_pEditBeginTime = makeOptionTimeEdit("m_pEditBeginTime", panel);
    label_2 = new QLabel(panel);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_pEditEndTime = makeOptionTimeEdit("m_pEditEndTime", panel);
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addWidget(m_pEditBeginTime, 0, 1);
    gridLayout->addWidget(label_2, 1, 0);
    gridLayout->addWidget(m_pEditEndTime, 1, 1);
    verticalLayout->addLayout(gridLayout);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_SynchronousLab = new QLabel(panel);
    m_SynchronousLab->setObjectName(QStringLiteral("m_SynchronousLab"));
    m_pSynchronous = new KTSwitchControl(panel);
    m_pSynchronous->setObjectName(QStringLiteral("m_pSynchronous"));
    m_pSynchronous->setMinimumHeight(20);
    m_pSynchronous->setMaximumHeight(25);
    horizontalLayout_2->addWidget(m_SynchronousLab);
    horizontalLayout_2->addWidget(m_pSynchronous);
    verticalLayout->addLayout(horizontalLayout_2);

    // Takes up all spare height, so the controls stay together at the top when the panel grows.
    verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Replaces the texts, ticks and times in the form, so whatever the user had set is lost when it is
// called again.
void PlaybackOptionForm::applyInitialState(const PlaybackOptionBoxLook *looks, int count)
{
    m_pCbMainStreamType->setText(LanguageTable::text(839));
    m_pCbSubStreamType->setText(LanguageTable::text(840));
    label->setText(LanguageTable::text(798));
    label_2->setText(LanguageTable::text(799));
    m_SynchronousLab->setText(LanguageTable::text(842));
    m_pSynchronous->setImages(skinImagePath(QStringLiteral("common/switch_off")),
                              skinImagePath(QStringLiteral("common/switch_on")));
    // The style sheet addresses the group by this name.
    m_pSearchConfigGroupBox->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    m_pSearchConfigGroupBox->setTitle(LanguageTable::text(841));

    // Stops at the shorter of the table and the boxes built, so a larger count than build() got
    // does no harm to the list access. A look with textId 0 shows its fixedText, any other id is
    // looked up in the language table.
    for (int i = 0; i < count && i < boxes.size(); ++i) {
        const PlaybackOptionBoxLook &look = looks[i];
        const QString text = look.textId != 0 ? LanguageTable::text(look.textId)
                                              : QString::fromLatin1(look.fixedText);
        boxes[i]->setup(text, QColor(look.red, look.green, look.blue), i == 0);
        boxes[i]->setHidden(look.hidden);
        // Hidden boxes are ticked as well, so code that reads ticks must check for hidden boxes
        // itself, as followedBoxesState() does.
        boxes[i]->setChecked(true);
    }

    m_pEditBeginTime->setTime(QTime(0, 0, 0));
    // The 59 seconds are not visible in the field, yet endTimeText() returns "23:59:59" for the
    // untouched form, which covers the day's last minute.
    m_pEditEndTime->setTime(QTime(23, 59, 59));

    m_pSynchronous->setChecked(false, false);
    m_SynchronousLab->setHidden(true);
    m_pSynchronous->setHidden(true);
}

QString PlaybackOptionForm::startTimeText() const
{
    return m_pEditBeginTime->time().toString(QStringLiteral("hh:mm:ss"));
}

QString PlaybackOptionForm::endTimeText() const
{
    return m_pEditEndTime->time().toString(QStringLiteral("hh:mm:ss"));
}

Qt::CheckState followedBoxesState(const QList<Widget_Playback_CheckBox *> &boxes, Qt::CheckState emptyState)
{
    int shown = 0;
    int checked = 0;
    for (Widget_Playback_CheckBox *box : boxes) {
        // isHidden() tells whether the box itself was hidden. isVisible() would also be false for
        // each box while the panel is off screen, and the result would then wrongly be emptyState.
        if (box->isHidden())
            continue;
        ++shown;
        if (box->isChecked())
            ++checked;
    }
    // Has to come before the test for no ticks, which would otherwise answer Unchecked for an
    // empty set. With four boxes shown, four ticks give Checked, three give PartiallyChecked and
    // none gives Unchecked.
    if (shown == 0)
        return emptyState;
    if (checked == 0)
        return Qt::Unchecked;
    return checked == shown ? Qt::Checked : Qt::PartiallyChecked;
}
