// The read-only person detail form: every field shows its share of the person
// record, the sex reads female only for 1, the group name comes from the
// person's device (none when the device or the group is gone), and no field
// takes input.
#include "ai/library/ktfacedetailinfoobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class tst_KTFaceDetailinfoObj : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fields_data();
    void fields();
};

void tst_KTFaceDetailinfoObj::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {1017, 1018, 1346})
        QVERIFY(!LanguageTable::text(id).isEmpty());
}

void tst_KTFaceDetailinfoObj::fields_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<qulonglong>("deviceId");
    QTest::addColumn<qint64>("groupId");
    QTest::addColumn<int>("sexText");
    QTest::addColumn<QString>("groupName");

    const qint64 bigGroup = (qint64(1) << 35) + 3;
    QTest::newRow("female, group found") << 1 << qulonglong(7) << bigGroup << 1018 << "Night shift";
    QTest::newRow("male") << 0 << qulonglong(7) << qint64(2) << 1017 << "Staff";
    QTest::newRow("unknown sex value") << 5 << qulonglong(7) << qint64(2) << 1017 << "Staff";
    QTest::newRow("group gone") << 0 << qulonglong(7) << qint64(9) << 1017 << "";
    QTest::newRow("device deleted") << 1 << qulonglong(8) << qint64(2) << 1018 << "";
}

void tst_KTFaceDetailinfoObj::fields()
{
    QFETCH(int, sex);
    QFETCH(qulonglong, deviceId);
    QFETCH(qint64, groupId);
    QFETCH(int, sexText);
    QFETCH(QString, groupName);

    DeviceIteminfo device(false, nullptr);
    device.ID = 7;
    device.faceGroups = {{2, QJsonObject{{"Id", 2}, {"Name", "Staff"}}},
                         {(qint64(1) << 35) + 3, QJsonObject{{"Id", double((qint64(1) << 35) + 3)}, {"Name", "Night shift"}}}};

    FaceDetailPerson person;
    person.name = "Ada Byron";
    person.grpId = groupId;
    person.sex = sex;
    person.age = 36;
    person.idCode = "1815121";
    person.phone = "5550100";
    person.deviceId = deviceId;
    person.country = "UK";
    person.nation = "English";
    person.job = "Analyst";
    person.domicile = "London";
    person.nativePlace = "Marylebone";
    person.email = "ada@example.org";
    person.remark = "Visitor badge";
    KTFaceDetailinfoObj form(person, nullptr, [&](qulonglong id) { return id == device.ID ? &device : nullptr; });

    const QMap<QString, QString> expected{{"m_pLineName", "Ada Byron"},
                                          {"m_pLineGroupName", groupName},
                                          {"m_pComboSexEditPage", LanguageTable::text(sexText)},
                                          {"m_pLineAge", "36"},
                                          {"m_pLineCountry", "UK"},
                                          {"m_pLineNation", "English"},
                                          {"m_pLineNative", "Marylebone"},
                                          {"m_pLineIDcode", "1815121"},
                                          {"m_pLineOccupation", "Analyst"},
                                          {"m_pLinePhone", "5550100"},
                                          {"m_pLineEmail", "ada@example.org"},
                                          {"m_pLineResidence", "London"},
                                          {"m_pTextRemark", "Visitor badge"}};
    const QList<QLineEdit *> fields = form.findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), expected.size());
    for (QLineEdit *field : fields) {
        QVERIFY2(expected.contains(field->objectName()), qPrintable(field->objectName()));
        QCOMPARE(field->text(), expected.value(field->objectName()));
        QVERIFY(field->isReadOnly());
    }
    QCOMPARE(form.findChild<QLabel *>("m_labMresidence")->text(), LanguageTable::text(1346));
    QCOMPARE(form.objectName(), QStringLiteral("KTFaceDetailinfoObj"));
}

QTEST_MAIN(tst_KTFaceDetailinfoObj)
#include "tst_ktfacedetailinfoobj.moc"
