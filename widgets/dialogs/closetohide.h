#pragma once

class QCloseEvent;
class QWidget;

// The closeEvent of pop-ups that keep their state between uses (styled menus,
// check lists of channels, groups and object types): a close request only
// hides the widget, which stays alive with its check states.
void closeToHide(QWidget *widget, QCloseEvent *event);
