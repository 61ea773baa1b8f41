#pragma once

class Gallery;

// Each area of the widget kit adds the shots of its widgets. To show a new
// widget, add a shot to its area's function; a new area is one more function
// here and one more row in galleryAreas() (galleryareas.cpp).
void addDialogKitShots(Gallery &gallery);
void addControlShots(Gallery &gallery);
void addHeaderAndDelegateShots(Gallery &gallery);
void addTableAndTreeShots(Gallery &gallery);
void addPickerShots(Gallery &gallery);
void addPasswordAndChannelShots(Gallery &gallery);
void addAlarmDockShots(Gallery &gallery);

// Fills the gallery with every area's shots, in the order of the area table.
void addGalleryAreas(Gallery &gallery);
