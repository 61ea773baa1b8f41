#include "playback/widget_playback_ui.h"

#include <QFrame>

namespace Ui {

void Widget_Playback::setupUi(QFrame *)
{
}

void Widget_Playback::retranslateUi(QFrame *)
{
}

} // namespace Ui
