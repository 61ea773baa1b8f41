#pragma once

// The device management page of the real client on the maximised 1920 x 1080
// main window, for tests that delete a demo device as an operator does.

#include "support/clientdriver.h"
#include "support/clientscreen.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QVector>
#include <QPoint>
#include <QRect>
#include <QString>

namespace DeviceManagementPage {

// The home page's tile of the page.
const QPoint tile(447, 651);
// The table of devices, sorted by name: the names' column and the rows' centre
// line (from 0).
const QRect deviceNames(90, 178, 280, 400);
inline int rowCentre(int row)
{
    return 189 + 28 * row;
}
// The delete button of a row while no row of the table has an upgrade button.
inline QPoint rowDelete(int row)
{
    return QPoint(1878, rowCentre(row));
}

// The centres of the operation buttons drawn in a row, left to right (edit,
// remote, delete, then the upgrade and recovery buttons the row has), read
// from the screen: the operations column is as wide as its fullest row, so
// a firmware offer in one row moves the buttons of every row. A button is a
// light glyph on the dark row; the buttons stand 30 pixels apart, the P2P
// id glyph before them twice as far. Empty when no button is seen.
inline QList<int> operationCentres(const QImage &shot, int row)
{
    const QImage gray = shot.convertToFormat(QImage::Format_Grayscale8);
    const int y = rowCentre(row);
    if (gray.isNull() || y + 9 >= gray.height())
        return {};
    const int left = 1600;
    QVector<bool> ink(qMax(0, gray.width() - left));
    for (int x = 0; x < ink.size(); ++x) {
        for (int dy = -9; dy <= 9 && !ink[x]; ++dy)
            ink[x] = gray.constScanLine(y + dy)[left + x] > 60;
    }
    // Glyphs, gaps of less than 4 pixels inside one not counted.
    QList<int> centres;
    for (int x = 0; x < ink.size();) {
        if (!ink[x]) {
            ++x;
            continue;
        }
        int last = x;
        for (int k = x + 1; k < ink.size() && k <= last + 4; ++k) {
            if (ink[k])
                last = k;
        }
        centres.append(left + (x + last) / 2);
        x = last + 1;
    }
    // The chain of buttons that ends at the rightmost glyph.
    QList<int> chain;
    for (int i = centres.size() - 1; i >= 0; --i) {
        const int gap = chain.isEmpty() ? 30 : chain.first() - centres.at(i);
        if (gap < 24 || gap > 36)
            break;
        chain.prepend(centres.at(i));
    }
    return chain;
}

// The confirm box and, from its top left corner, its Yes button.
const QByteArray confirmBox("330x150");
const QPoint confirmYes(198, 122);

// Clicks the delete button of a row and Yes in the question that follows;
// true when the question came and went.
inline bool deleteRow(const ClientDriver &driver, const ClientScreen &screen, int row)
{
    QList<int> buttons;
    if (!QTest::qWaitFor([&] { return (buttons = operationCentres(screen.grab(), row)).size() >= 3; },
                         TestTimeScale::ms(30000)))
        return false;
    if (!screen.click(QPoint(buttons.at(2), rowCentre(row))))
        return false;
    QString question;
    if (!QTest::qWaitFor([&] { return !(question = driver.findWindow(confirmBox)).isEmpty(); },
                         TestTimeScale::ms(30000)))
        return false;
    return screen.click(screen.windowPosition(question) + confirmYes) && driver.waitGone(question);
}

} // namespace DeviceManagementPage
