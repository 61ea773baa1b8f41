/*
 * Runs one empty test slot, which passes without checking anything.
 */
#include <QtTest>
class tst_AttendanceLeaveSetup : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(tst_AttendanceLeaveSetup)
#include "tst_attendanceleavesetup.moc"
