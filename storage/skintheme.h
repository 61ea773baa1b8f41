#pragma once

// The light-grey theme flag of the settings store: true while the light-grey
// skin is active. Kept out of LocalConfig's widely included header; the skin
// start-up sets it, the widgets that pick dark fills by theme read it.
bool lightGreyThemeActive();
void setLightGreyThemeActive(bool active);
