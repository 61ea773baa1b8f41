#pragma once

// Ends every LAN search and tunnel of the library (KTNetRelease).
void ktLanRelease();
