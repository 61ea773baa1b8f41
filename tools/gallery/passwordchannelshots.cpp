/*
 * Adds shots of password dialogs, a text field that can be cleared, the settings copy dialog and
 * the channel pickers. Builders fill the forms through the accessors of their fields and mostly
 * wrap them in a Dialog_Base; the pickers are shown as top-level widgets without a frame. Where
 * the telling state is a refusal, pressOk clicks the form's OK button once the frame is on screen.
 * Texts are taken from LanguageTable when a builder runs, so the table must be loaded before
 * photographing, though not before registering.
 */
#include "gallery.h"
#include "galleryareas.h"

#include "ai/library/ktclearlineedit.h"
#include "ai/occupancy/ktscenepopupwidget.h"
#include "ai/setup/ktsetupcopywidget.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "preview/checkcurrentpassword.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/inputs/selchannelwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace passwordChannelShots {

QWidget *currentPassword(const QString &typed)
{
    auto *prompt = new CheckCurrentPassword(nullptr, QStringLiteral("admin123"));
    // The text is only typed in and no button is pressed, so the shots show the prompt before any
    // check of the password.
    prompt->lineEdit()->setText(typed);
    auto *frame = new Dialog_Base(prompt, LanguageTable::text(1265), nullptr, false, 0);
    frame->move(80, 80);
    return frame;
}

// The form as the device table shows it: fixed size in a frame with no title.
// It keeps a device policy of its own for the rules shot.
QWidget *changePassword(const QString &newText, const QString &confirmText, bool withRules)
{
    auto *form = new widget_ChangePwd;
    form->setFixedSize(470, 430);
    if (withRules) {
        // The rules shot types "abcdefgh" twice. Its 8 characters meet the minimum length, but it
        // uses one kind of character, lower-case letters, where the rules ask for a combination of
        // 2.
        auto *policy = new DevicePasswordPolicy;
        policy->parseRules(QJsonObject{{"min_length", 8},
                                       {"max_length", 16},
                                       {"character_combinations_num", 2},
                                       {"character_combinations", QJsonArray{"digit", "alpha", "ALPHA"}}});
        form->setPasswordPolicy(policy);
        // The form does not free the policy, so this connection does. destroyed is emitted from
        // the QObject destructor, after the form's own destructor has run, so the policy outlives
        // any use the form makes of it. The pointer is copied into the lambda because the local
        // variable is gone by then.
        QObject::connect(form, &QObject::destroyed, [policy] { delete policy; });
    }
    form->newPasswordEdit()->setText(newText);
    form->confirmPasswordEdit()->setText(confirmText);
    auto *frame = new Dialog_Base(form, QString(), nullptr, false, 0);
    frame->move(60, 40);
    return frame;
}

QWidget *pressOk(QWidget *shown)
{
    // The argument is the frame, so the form is looked up by type inside it. The frame is
    // returned, and the picture therefore shows the whole dialog with the form's answer.
    auto *form = shown->findChild<widget_ChangePwd *>();
    form->okButton()->click();
    return shown;
}

QWidget *clearLineEdit()
{
    auto *backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("Mydialogwidget"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setFixedSize(240, 44);
    auto *layout = new QHBoxLayout(backdrop);
    auto *edit = new ktClearLineEdit(backdrop);
    edit->setText(QStringLiteral("Front door"));
    edit->setText(QStringLiteral("Front door camera"));
    // No alignment is given, so the field fills the width of the backdrop inside the layout's
    // margins.
    layout->addWidget(edit);
    return backdrop;
}

// The schedule page's copy dialog: Monday to Wednesday to two channels.
QWidget *copyDialog()
{
    auto *copy = new ktSetupCopyWidget;
    // The days and channels are set first because the check boxes are then fetched by position.
    copy->setDays({"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"});
    QStringList channels;
    for (int i = 1; i <= 10; ++i)
        channels << QStringLiteral("CH%1").arg(i);
    copy->setItems(channels, QStringLiteral("CH1"), QString());
    // Positions 0 to 2 are Monday to Wednesday in the list passed to setDays.
    for (int day = 0; day < 3; ++day)
        copy->dayBoxes().at(day)->setChecked(true);
    copy->targetBoxes().at(2)->setChecked(true);
    // Position 9 requires at least ten target boxes, so a shorter channel list would need a
    // smaller number here.
    copy->targetBoxes().at(9)->setChecked(true);
    auto *frame = new Dialog_Base(copy, QStringLiteral("Copy"), nullptr, false, 0);
    frame->move(60, 60);
    return frame;
}

QWidget *scenePopup(bool withSelectAll)
{
    auto *popup = new ktScenePopupWidget;
    // The names are given out of numeric order, with "CH10" ahead of "CH2" and "CH1". Both names
    // in the second list also occur in the first.
    popup->setPopupData(QStringLiteral("channel"), {"CH10", "CH2", "Local->1", "CH1", "IPCH1->2"},
                        {"CH2", "Local->1"});
    if (!withSelectAll)
        popup->hideSelectAll();
    popup->move(100, 100);
    return popup;
}

// The channel pop-up of a four-channel recorder, one channel unchecked. The
// gallery has no device tree, so the rows are laid as fillDeviceChannels lays them.
QWidget *channelPopup()
{
    auto *picker = new SelChannelWidget;
    PreviewDevList *list = picker->channelList();
    list->setIconSize(QSize(24, 24));
    const QIcon icon(skinSvgPath(QStringLiteral("model/ch_online")));
    for (int number = 0; number < 4; ++number) {
        // With a null parent the item joins no list until addItem, which then takes ownership, so
        // its flags and check state are complete when it arrives. The label and the item type
        // count from 1: number 0 gives "CH1" and type 1.
        auto *item = new QListWidgetItem(icon, QStringLiteral("CH%1").arg(number + 1), nullptr, number + 1);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
    }
    // Channels count from 0 here, so leaving out 2 leaves "CH3" unchecked. The call comes after
    // the loop because the rows must exist before they can be ticked.
    picker->setCheckedChannels({0, 1, 3});
    picker->move(100, 60);
    return picker;
}

} // namespace passwordChannelShots

void addPasswordAndChannelShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("current_password"), [] { return passwordChannelShots::currentPassword(QString()); });
    gallery.add(QStringLiteral("current_password_typed"),
                [] { return passwordChannelShots::currentPassword(QStringLiteral("admin")); });
    gallery.add(QStringLiteral("change_password"),
                [] { return passwordChannelShots::changePassword(QString(), QString(), false); });
    // The two texts differ and no rules are set, so pressing OK shows how the form answers a
    // mismatch alone.
    gallery.add(QStringLiteral("change_password_mismatch"),
                [] { return passwordChannelShots::changePassword(QStringLiteral("abcd1234"), QStringLiteral("abcd"), false); },
                passwordChannelShots::pressOk);
    // Here both texts are equal, which rules out a mismatch and leaves the password rules as the
    // reason for the refusal.
    gallery.add(QStringLiteral("change_password_rules_refused"),
                [] { return passwordChannelShots::changePassword(QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), true); },
                passwordChannelShots::pressOk);
    gallery.add(QStringLiteral("clear_line_edit"), [] { return passwordChannelShots::clearLineEdit(); });
    gallery.add(QStringLiteral("settings_copy"), [] { return passwordChannelShots::copyDialog(); });
    gallery.add(QStringLiteral("scene_popup"), [] { return passwordChannelShots::scenePopup(true); });
    gallery.add(QStringLiteral("scene_popup_no_select_all"), [] { return passwordChannelShots::scenePopup(false); });
    gallery.add(QStringLiteral("channel_popup"), [] { return passwordChannelShots::channelPopup(); });
}
