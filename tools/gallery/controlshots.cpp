/*
 * Adds shots of small controls to the gallery: switches, sliders, a menu with checkable entries,
 * cell editors, a search box, video surfaces and volume strips. Registering only stores lambdas;
 * the widgets are made when Gallery::photograph runs them, which matters because main registers
 * the shots before QApplication exists. A builder puts a new control into one state and, in most
 * cases, centres it on a fixed-size backdrop, which becomes the top-level widget that the gallery
 * shows and deletes. The menu shot works in two steps: its builder makes a label, and openMenu,
 * run once that label is on screen, returns the opened menu as the widget to photograph.
 */
#include "gallery.h"
#include "galleryareas.h"

#include "ai/alarms/ktfacealarmenable.h"
#include "ai/alarms/ktfacealarmsimilarity.h"
#include "playback/widget_searchbox.h"
#include "preview/ktslider.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/widget_video.h"

#include "core/skinresource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace controlShots {

// A small backdrop, so that a tiny control is seen on the dialog colour.
QWidget *onBackdrop(QWidget *control, QSize size)
{
    auto *backdrop = new QWidget;
    // Style sheet rules that select by object name find the backdrop through this name, so
    // changing it can change the colour behind the control.
    backdrop->setObjectName(QStringLiteral("Mydialogwidget"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setFixedSize(size);
    auto *layout = new QHBoxLayout(backdrop);
    // A layout has margins of its own by default. Without them the control can use the full
    // backdrop, which is only 40 pixels high for some shots.
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the control to the layout makes the backdrop its parent, so deleting the backdrop
    // deletes both. The centre alignment keeps the control at its own size instead of stretching
    // it over the cell.
    layout->addWidget(control, 0, Qt::AlignCenter);
    return backdrop;
}

QWidget *alarmSwitch(bool on, bool enabled)
{
    auto *button = new KTAlarmConfigBtn;
    // The on state is set before the button is disabled, so the disabled shots also come in an on
    // and an off form.
    button->setStatus(on);
    if (!enabled)
        button->setBtnEnabled(false);
    return onBackdrop(button, QSize(87, 40));
}

QWidget *slider(int value, bool enabled)
{
    auto *bar = new ktSlider;
    bar->setOrientation(Qt::Horizontal);
    // The range comes before the value, so that 40 and 70 are placed on a scale from 0 to 100.
    bar->setRange(0, 100);
    bar->setValue(value);
    bar->setFixedWidth(220);
    bar->setEnabled(enabled);
    return onBackdrop(bar, QSize(260, 40));
}

// Pose step for the menu shot. It must run after the label is shown, because the menu's place is
// worked out from the label's position on screen.
QWidget *openMenu(QWidget *shown)
{
    auto *menu = new ktPopMenuWidget(shown);
    for (const char *text : {"Person", "Vehicle", "Non-motor vehicle"}) {
        QAction *action = menu->addAction(QLatin1String(text));
        action->setCheckable(true);
        // Only "Person" begins with P, so the menu opens with one checked and two unchecked
        // entries.
        action->setChecked(text[0] == 'P');
    }
    // popup() returns at once, where exec() would wait for the menu to close and the picture would
    // never be taken. The point (10, 30) lies on the lower edge of the 30-pixel-high label, so the
    // menu hangs just below it.
    menu->popup(shown->mapToGlobal(QPoint(10, 30)));
    Gallery::settle();
    return menu;
}

QWidget *pictureSwitch(bool on)
{
    auto *control = new KTSwitchControl;
    // The picture for off goes first and the one for on second; swapping them would make the two
    // picture_switch shots show the opposite state.
    control->setImages(skinImagePath(QStringLiteral("common/switch_off"), true, QStringLiteral("svg")),
                       skinImagePath(QStringLiteral("common/switch_on"), true, QStringLiteral("svg")));
    control->setChecked(on, false);
    return onBackdrop(control, QSize(80, 40));
}

} // namespace controlShots

void addControlShots(Gallery &gallery)
{
    // The first argument is the on state, the second whether the button is enabled; the four
    // switch shots cover the four combinations.
    gallery.add(QStringLiteral("switch_off"), [] { return controlShots::alarmSwitch(false, true); });
    gallery.add(QStringLiteral("switch_on"), [] { return controlShots::alarmSwitch(true, true); });
    gallery.add(QStringLiteral("switch_disabled_off"), [] { return controlShots::alarmSwitch(false, false); });
    gallery.add(QStringLiteral("switch_disabled_on"), [] { return controlShots::alarmSwitch(true, false); });
    gallery.add(QStringLiteral("slider"), [] { return controlShots::slider(40, true); });
    gallery.add(QStringLiteral("slider_disabled"), [] { return controlShots::slider(70, false); });
    gallery.add(QStringLiteral("pop_menu"),
                [] {
                    // The label is returned without a backdrop, so openMenu receives the label
                    // itself. Its height of 30 goes with the offset used there.
                    auto *anchor = new QLabel(QStringLiteral("Object type"));
                    anchor->setFixedSize(160, 30);
                    return anchor;
                },
                controlShots::openMenu);
    gallery.add(QStringLiteral("face_alarm_enable"), [] {
        auto *editor = new ktFaceAlarmEnable;
        editor->switchButton()->setStatus(true);
        return controlShots::onBackdrop(editor, QSize(120, 40));
    });
    gallery.add(QStringLiteral("face_alarm_similarity"), [] {
        auto *editor = new KTFaceAlarmSimilarity;
        editor->prefixLabel()->setText(QStringLiteral(">="));
        editor->suffixLabel()->setText(QStringLiteral("%"));
        // A spin box limits a value to its range, so 85 appears only while the editor's range
        // includes it.
        editor->spinBox()->setValue(85);
        return controlShots::onBackdrop(editor, QSize(150, 44));
    });
    gallery.add(QStringLiteral("picture_switch_off"), [] { return controlShots::pictureSwitch(false); });
    gallery.add(QStringLiteral("picture_switch_on"), [] { return controlShots::pictureSwitch(true); });
    gallery.add(QStringLiteral("search_box_placeholder"), [] {
        auto *box = new Widget_SearchBox;
        box->setFixedWidth(205);
        return controlShots::onBackdrop(box, QSize(225, 44));
    });
    // Left idle (its own colour), right while a player draws (nothing of its own).
    gallery.add(QStringLiteral("video_surface_idle_and_rendering"), [] {
        // The pair is laid out here because onBackdrop takes a single control. It has no fixed
        // size, so the layout makes it wide enough for two surfaces of 160 by 90 plus margins and
        // spacing.
        auto *pair = new QWidget;
        pair->setObjectName(QStringLiteral("Mydialogwidget"));
        pair->setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QHBoxLayout(pair);
        auto *idle = new Widget_Video;
        idle->setFixedSize(160, 90);
        auto *rendering = new Widget_Video;
        rendering->setFixedSize(160, 90);
        rendering->setRendering(true);
        layout->addWidget(idle);
        layout->addWidget(rendering);
        return pair;
    });
    // Three types times two states give six shots. Type 1 with on set, for example, is named
    // "volume_light_on". The type is also the index into names, so a further type needs a further
    // name.
    for (int type : {0, 1, 2}) {
        for (bool on : {false, true}) {
            const char *names[] = {"sound", "light", "siren"};
            // The lambda copies type and on, since it runs long after both loop variables are
            // gone.
            gallery.add(QStringLiteral("volume_%1_%2").arg(QLatin1String(names[type]), on ? "on" : "off"), [type, on] {
                auto *strip = new KtVolumeWidget;
                strip->setType(type);
                strip->setSoundState(on, on ? 60 : 0, 0, 100);
                return controlShots::onBackdrop(strip, QSize(200, 32));
            });
        }
    }
    gallery.add(QStringLiteral("volume_sprite_on"), [] {
        auto *strip = new KtVolumeWidget;
        strip->setSpriteMode(true);
        strip->setOn(true);
        return controlShots::onBackdrop(strip, QSize(200, 40));
    });
}
