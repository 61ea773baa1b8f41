#pragma once

// 1 while a device picture picker is open, else 0. Sent as "Engine" in the
// snapshot requests and read by the face tiles for their kind; the pickers'
// openers set it before and reset it after.
extern int g_faceSnapEngine;
