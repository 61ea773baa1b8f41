/*
 * Keeps one table row per area of the widget kit and calls the rows' functions in turn on the same
 * gallery. The order of the rows is therefore the order in which shots are listed and
 * photographed.
 */
#include "galleryareas.h"

#include "gallery.h"

namespace galleryAreaTable {

struct Area
{
    const char *name;
    void (*addShots)(Gallery &gallery);
};

// Each row needs its function declared in galleryareas.h with the signature of addShots.
const Area areas[] = {
    {"dialog kit: frame, confirm box, waiting dialog, file dialog", addDialogKitShots},
    {"switches, slider, styled menu, cell editors", addControlShots},
    {"header views and cell delegates", addHeaderAndDelegateShots},
    {"channel tables, device tree, channel modify dialog", addTableAndTreeShots},
    {"month calendar, date-time pickers, record-type filters, schedule grids", addPickerShots},
    {"password prompt and form, channel pickers, settings copy", addPasswordAndChannelShots},
    {"alarm dock: status bar, alarm panel, urgent-alarm bar", addAlarmDockShots},
};

} // namespace galleryAreaTable

void addGalleryAreas(Gallery &gallery)
{
    for (const galleryAreaTable::Area &area : galleryAreaTable::areas)
        area.addShots(gallery);
}
