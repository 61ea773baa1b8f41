#pragma once

// Process-wide state of the face pages.

// 1 while a device picture picker is open (its openers set and reset it),
// else 0. Sent as "Engine" with the snapshot requests; the picture grid
// makes kind-2 tiles (no similarity line) while it is set.
extern int g_faceSnapEngine;
// Sent as "MatchedFaces" with the snapshot request by index: 0 after a plain
// face search, 1 after a compare search.
extern int g_faceMatchedOnly;
// Counter that gives every compare picture of the face pages its "UIid".
extern int g_compareFaceUIid;
