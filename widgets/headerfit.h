#pragma once

class QTableView;

// Widens every column of table whose header text does not fit its width
// (in the header's font, with the style's section margins); never narrows
// one. For tables whose columns get fixed widths that a longer translation
// or a larger font would cut.
void widenColumnsToHeaders(QTableView *table);
