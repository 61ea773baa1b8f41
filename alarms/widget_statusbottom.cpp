/*
 * Creates the filter boxes in one loop, all checked, then hides those that do not apply to the
 * logged-in device or the brand. Hiding leaves a box checked, so code reading it still finds its
 * group selected.
 */
#include "alarms/widget_statusbottom.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QCheckBox>
#include <QHBoxLayout>

Widget_StatusBottom::Widget_StatusBottom(QWidget *parent)
    : QFrame(parent)
{
    // Parallel arrays: entry i gives the text and the member to fill, so both must keep the same
    // order and length 7.
    const int textIds[] = {148, 307, 62, 189, 5, 110, 1435};
    QCheckBox **boxes[] = {&motionBox, &humanBox, &unusedBox, &pirBox,
                           &alarmInputBox, &smartBox, &modelBox};
    m_layout = new QHBoxLayout(this);
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = new QCheckBox(LanguageTable::text(textIds[i]), this);
        (*boxes[i])->setChecked(true);
        m_layout->addWidget(*boxes[i]);
    }
    m_layout->addStretch();
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(10);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    unusedBox->hide();
    if (deviceLoginMode == 1) {
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        KTDevParamWrap *wrap = device ? device->m_ParamWrap : nullptr;
        // Without a parameter wrapper the alarm input box is hidden, while the human box then
        // needs only a device that is not an IPC.
        alarmInputBox->setVisible(wrap && wrap->supportAlarmInput());
        humanBox->setVisible(device && (!wrap || !wrap->isLowTypeSeries()) && !device->isIpc());
    }
    const bool brand001 = Brands::customer001();
    // Must follow the device check, which could show the human box again.
    if (brand001) {
        humanBox->hide();
        smartBox->hide();
    }
    // The one product model of that brand that reports this group is not
    // known yet, so the box stays hidden.
    modelBox->hide();
}
