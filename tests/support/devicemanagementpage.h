#pragma once

// The device management page of the real client on the maximised 1920 x 1080
// main window, for tests that delete a demo device as an operator does.

#include "support/clientdriver.h"
#include "support/clientscreen.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

namespace DeviceManagementPage {

// The home page's tile of the page.
const QPoint tile(447, 651);
// The table of devices, sorted by name: the names' column and the delete
// button of a row (from 0).
const QRect deviceNames(90, 178, 280, 400);
inline QPoint rowDelete(int row)
{
    return QPoint(1878, 189 + 28 * row);
}
// The confirm box and, from its top left corner, its Yes button.
const QByteArray confirmBox("330x150");
const QPoint confirmYes(198, 122);

// Clicks the delete button of a row and Yes in the question that follows;
// true when the question came and went.
inline bool deleteRow(const ClientDriver &driver, const ClientScreen &screen, int row)
{
    if (!screen.click(rowDelete(row)))
        return false;
    QString question;
    if (!QTest::qWaitFor([&] { return !(question = driver.findWindow(confirmBox)).isEmpty(); },
                         TestTimeScale::ms(30000)))
        return false;
    return screen.click(screen.windowPosition(question) + confirmYes) && driver.waitGone(question);
}

} // namespace DeviceManagementPage
