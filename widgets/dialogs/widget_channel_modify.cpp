/*
 * Edits a channel's name and icon type and carries a saved change to the other places that need
 * it. The constructor fills the widgets from the channel; save then validates the name, changes
 * the channel object, stores its record and only afterwards informs the device and the registered
 * log function. A bad name gives a hint and leaves the dialog open, while a failed store restores
 * the object and ends the dialog. The log function is one static pointer shared by all instances.
 */
#include "widgets/dialogs/widget_channel_modify.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolTip>

namespace ChannelModifyLog {

// Holds a plain function pointer that is null until setModifiedLog is called, so save tests it
// before the call.
widget_channel_modify::ModifiedLog &registered()
{
    static widget_channel_modify::ModifiedLog log = nullptr;
    return log;
}

} // namespace ChannelModifyLog

// The channel is not owned and has to outlive the dialog. It may be null: the name then stays
// empty, neither icon type is selected and save does nothing.
widget_channel_modify::widget_channel_modify(ktChannelData *channel, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_channel(channel)
{
    setObjectName(QStringLiteral("widget_channel_modify"));
    resize(323, 241);
    setMinimumSize(300, 120);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    outer->addItem(new QSpacerItem(25, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    outer->addItem(new QSpacerItem(26, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(20);
    outer->addLayout(grid, 1, 1);

    auto *nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(10);
    auto *nameLabel = new QLabel(LanguageTable::text(490), this);
    nameLabel->setObjectName(QStringLiteral("label"));
    nameRow->addWidget(nameLabel);
    m_plinedit = new QLineEdit(this);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    m_plinedit->setMinimumWidth(150);
    nameRow->addWidget(m_plinedit);
    grid->addLayout(nameRow, 0, 0, 1, 3);

    auto *iconLabel = new QLabel(LanguageTable::text(1172), this);
    iconLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(iconLabel, 1, 0);
    // The two radio buttons have the same parent widget, which makes them exclusive: checking one
    // clears the other without a button group.
    m_radiogun = new QRadioButton(this);
    m_radiogun->setObjectName(QStringLiteral("m_radiogun"));
    grid->addWidget(m_radiogun, 1, 1);
    auto *bulletPicture = new QLabel(this);
    bulletPicture->setObjectName(QStringLiteral("label_3"));
    bulletPicture->setPixmap(
        QPixmap(skinImagePath(QStringLiteral("model/ch_online"), true, QStringLiteral("svg"))));
    grid->addWidget(bulletPicture, 1, 2);
    m_radioball = new QRadioButton(this);
    m_radioball->setObjectName(QStringLiteral("m_radioball"));
    grid->addWidget(m_radioball, 2, 1);
    auto *domePicture = new QLabel(this);
    domePicture->setObjectName(QStringLiteral("label_4"));
    domePicture->setPixmap(QPixmap(
        skinImagePath(QStringLiteral("model/Ball_machine/ch_online"), true, QStringLiteral("svg"))));
    grid->addWidget(domePicture, 2, 2);

    m_btnSave = new QPushButton(LanguageTable::text(224), this);
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnSave->setFixedSize(75, 23);
    grid->addWidget(m_btnSave, 3, 2);

    if (m_channel != nullptr) {
        m_plinedit->setText(m_channel->name());
        // Every nonzero flag shows as a dome, but save writes back only 0 or 1; a stored 2 would
        // open as a dome and be saved as 1.
        if (m_channel->m_domeFlag != 0)
            m_radioball->setChecked(true);
        else
            m_radiogun->setChecked(true);
    }
    connect(m_btnSave, &QPushButton::clicked, this, &widget_channel_modify::save);
    // Replaces the object name given at the top of the constructor, so style sheets and lookups by
    // name see this one.
    setObjectName(QStringLiteral("Mydialogwidget"));
}

void widget_channel_modify::setModifiedLog(ModifiedLog log)
{
    ChannelModifyLog::registered() = log;
}

bool widget_channel_modify::renamesOnDevice(int previewStatus)
{
    return previewStatus == 1 || previewStatus == 4 || previewStatus == 6;
}

// QToolTip expects screen coordinates, hence the mapping of the field's top left corner. The
// dialog is not ended, so the user can correct the name.
void widget_channel_modify::showHint(int textId)
{
    QToolTip::showText(m_plinedit->mapToGlobal(QPoint(0, 0)), LanguageTable::text(textId), m_plinedit);
}

void widget_channel_modify::save()
{
    if (m_channel == nullptr)
        return;
    // Trimming serves only the emptiness test. The name is compared and stored as typed, so "Gate"
    // and "Gate " count as different names.
    const QString name = m_plinedit->text();
    // Blanks alone count as no name: the device would show none.
    if (name.trimmed().isEmpty()) {
        showHint(578);
        return;
    }
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Without a tree the duplicate search is skipped, but the store step below then counts as
    // failed, so no unchecked name gets through.
    if (tree != nullptr) {
        const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
        for (const ktChannelData *other : channels) {
            // The channel's own id is left out; otherwise changing just the icon type would be
            // refused because the name is already in use, by itself.
            if (other != nullptr && other->id() != m_channel->id() && other->name() == name) {
                showHint(579);
                return;
            }
        }
    }

    // saveChannelRecord receives the channel object itself, so the new values must be in it before
    // the call. The old ones are kept to undo the change if storing fails.
    const QString oldName = m_channel->name();
    const int oldDomeFlag = m_channel->m_domeFlag;
    m_channel->setName(name);
    m_channel->m_domeFlag = m_radiogun->isChecked() ? 0 : 1;

    // The record first: the device and the log learn only of a stored change.
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    // The null test comes first and short-circuits, so a missing tree takes the same rollback path
    // as a refused store.
    if (tree == nullptr || !tree->saveChannelRecord(m_channel)) {
        m_channel->setName(oldName);
        m_channel->m_domeFlag = oldDomeFlag;
        if (notices != nullptr)
            notices->showResultMessage(LanguageTable::text(1171), NoticeKind::Failure);
        emit doneRequest(ResultCancelled, nullptr);
        return;
    }

    DeviceIteminfo *device = m_channel->device();
    if (device != nullptr && renamesOnDevice(m_channel->m_previewStatus)) {
        // Assignment replaces whatever the list held, leaving this one channel in it, and it must
        // happen before queryChannelNames is called.
        device->m_RenameChnList = {m_channel};
        device->queryChannelNames(0);
    }
    if (notices != nullptr)
        notices->showMessage(LanguageTable::text(225), NoticeKind::Success);
    if (ChannelModifyLog::registered() != nullptr)
        ChannelModifyLog::registered()(m_channel);
    // Emitted last, since receivers may end the dialog, and the code above still uses its members.
    emit doneRequest(ResultAccepted, nullptr);
}
