#include "gallery.h"
#include "galleryareas.h"

#include "core/languagetable.h"
#include "devices/devicepasswordpolicy.h"
#include "widgets/checkcurrentpassword.h"
#include "widgets/dialog_base.h"
#include "widgets/ktclearlineedit.h"
#include "widgets/ktlineedit.h"
#include "widgets/widget_changepwd.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace passwordChannelShots {

QWidget *currentPassword(const QString &typed)
{
    auto *prompt = new CheckCurrentPassword(nullptr, QStringLiteral("admin123"));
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
        auto *policy = new DevicePasswordPolicy;
        policy->parseRules(QJsonObject{{"min_length", 8},
                                       {"max_length", 16},
                                       {"character_combinations_num", 2},
                                       {"character_combinations", QJsonArray{"digit", "alpha", "ALPHA"}}});
        form->setPasswordPolicy(policy);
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
    layout->addWidget(edit);
    return backdrop;
}

} // namespace passwordChannelShots

void addPasswordAndChannelShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("current_password"), [] { return passwordChannelShots::currentPassword(QString()); });
    gallery.add(QStringLiteral("current_password_typed"),
                [] { return passwordChannelShots::currentPassword(QStringLiteral("admin")); });
    gallery.add(QStringLiteral("change_password"),
                [] { return passwordChannelShots::changePassword(QString(), QString(), false); });
    gallery.add(QStringLiteral("change_password_mismatch"),
                [] { return passwordChannelShots::changePassword(QStringLiteral("abcd1234"), QStringLiteral("abcd"), false); },
                passwordChannelShots::pressOk);
    gallery.add(QStringLiteral("change_password_rules_refused"),
                [] { return passwordChannelShots::changePassword(QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), true); },
                passwordChannelShots::pressOk);
    gallery.add(QStringLiteral("clear_line_edit"), [] { return passwordChannelShots::clearLineEdit(); });
}
