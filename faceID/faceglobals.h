#pragma once

// Process-wide state of the face pages (GUI thread only).

// 1 while a device picture picker is open (its openers set it before and
// reset it after), else 0. Sent as "Engine" in the snapshot requests by index
// and by id; it also picks the tile kind of the picture grid.
extern int g_faceSnapEngine;

// Sent as "MatchedFaces" in the snapshot request by index: 0 after a plain
// face search, 1 after a compare search.
extern int g_faceMatchedOnly;

// Gives every compare picture the face pages build its "UIid"; counts up
// from 0.
extern int g_compareFaceUIid;
