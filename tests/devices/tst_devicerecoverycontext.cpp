/*
 * Hands DeviceRecoveryContext the option objects of a device and checks which recovery means,
 * answer limits and question slots come out, then seals answers for a curvebox context in the
 * device's role. Several tests parse twice on one context, because what survives from the earlier
 * call is part of the contract: flags and limits stay when their keys are absent, while a question
 * list overwrites all slots. clear() resets flags and limits but not the slots. Sealing needs
 * setPeerKey first and gives an empty string when it cannot be done.
 */
#include "curvebox/curvebox.h"
#include "services/devicepassword/devicerecoverycontext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// What a device offers for storing the means of a later password recovery,
// and the answers sealed so that only the device can open them.
class tst_DeviceRecoveryContext : public QObject
{
    Q_OBJECT

private slots:
    void meansAllowedByPresence_data();
    void meansAllowedByPresence();
    void answerLimits_data();
    void answerLimits();
    void questionSlots_data();
    void questionSlots();
    void clearKeepsSlots();
    void sealedAnswerOpensForTheDevice();
    void failedSealingGivesNothing();

private:
    // Builds the nesting in which parseOptions looks for limits, {"enc_answers": {"items":
    // [first]}}, with the given object as the only item.
    static QJsonObject limitsItem(const QJsonObject &first)
    {
        return QJsonObject{{"enc_answers", QJsonObject{{"items", QJsonArray{first}}}}};
    }
};

void tst_DeviceRecoveryContext::meansAllowedByPresence_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<bool>("superCode");
    QTest::newRow("all three true") << QJsonObject{{"answer_flag", true}, {"certificate_flag", true}, {"super_pwd_flag", true}}
                                    << true << true << true;
    // The presence of the key decides and its value is not read: false and even the number 0 allow
    // the means. super_pwd_flag is left out, so that flag stays false.
    QTest::newRow("false still allows")
        << QJsonObject{{"answer_flag", false}, {"certificate_flag", 0}} << true << true << false;
    QTest::newRow("none present") << QJsonObject{{"other", true}} << false << false << false;
}

void tst_DeviceRecoveryContext::meansAllowedByPresence()
{
    QFETCH(QJsonObject, data);
    QFETCH(bool, answer);
    QFETCH(bool, certificate);
    QFETCH(bool, superCode);
    DeviceRecoveryContext context;
    context.parseOptions(data);
    QCOMPARE(context.answerAllowed, answer);
    QCOMPARE(context.certificateAllowed, certificate);
    QCOMPARE(context.superCodeAllowed, superCode);
    // An absent key leaves a flag as it was.
    context.superCodeAllowed = true;
    // The flag was set by hand, so in the rows where the data left it false this shows that a
    // missing key does not switch it off.
    context.parseOptions(QJsonObject());
    QVERIFY(context.superCodeAllowed);
    QCOMPARE(context.answerAllowed, answer);
}

void tst_DeviceRecoveryContext::answerLimits_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("minLength");
    // Rows start from the limits 64 and 4 of an earlier reply.
    QTest::newRow("both given") << limitsItem(QJsonObject{{"max_len", 32}, {"min_len", 1}}) << 32 << 1;
    // The limits are taken only as a pair. Half a pair changes neither value, which keeps a new
    // minimum from being combined with the maximum of an earlier reply.
    QTest::newRow("min_len alone leaves both") << limitsItem(QJsonObject{{"min_len", 1}}) << 64 << 4;
    QTest::newRow("max_len alone leaves both") << limitsItem(QJsonObject{{"max_len", 12}}) << 64 << 4;
    QTest::newRow("empty item list") << QJsonObject{{"enc_answers", QJsonObject{{"items", QJsonArray()}}}} << 64 << 4;
    QTest::newRow("no enc_answers") << QJsonObject() << 64 << 4;
    // The first item lacks max_len and so counts as incomplete. The second is complete with 9 and
    // 3, but parsing does not move on to it, and 64 and 4 remain.
    QTest::newRow("only the first item counts")
        << QJsonObject{{"enc_answers", QJsonObject{{"items", QJsonArray{QJsonObject{{"min_len", 2}},
                                                                        QJsonObject{{"max_len", 9}, {"min_len", 3}}}}}}}
        << 64 << 4;
}

void tst_DeviceRecoveryContext::answerLimits()
{
    QFETCH(QJsonObject, data);
    QFETCH(int, maxLength);
    QFETCH(int, minLength);
    DeviceRecoveryContext context;
    context.parseOptions(limitsItem(QJsonObject{{"max_len", 64}, {"min_len", 4}}));
    context.parseOptions(data);
    QCOMPARE(context.answerMaxLength, maxLength);
    QCOMPARE(context.answerMinLength, minLength);

    // After a clear, a reply without limits leaves both at 0.
    context.clear();
    context.parseOptions(QJsonObject());
    QCOMPARE(context.answerMaxLength, 0);
    QCOMPARE(context.answerMinLength, 0);
}

void tst_DeviceRecoveryContext::questionSlots_data()
{
    QTest::addColumn<QJsonArray>("ids");
    QTest::addColumn<QList<int>>("expected");
    QJsonArray seventeen;
    QList<int> fifteen;
    // Seventeen ids go in and the first fifteen are expected back; 16 and 17 find no slot and are
    // dropped.
    for (int i = 1; i <= 17; ++i) {
        seventeen.append(i);
        if (i <= 15)
            fifteen << i;
    }
    QTest::newRow("more than 15 fill 15") << seventeen << fifteen;
    QTest::newRow("three ids, the rest empty")
        << QJsonArray{1, 2, 5} << QList<int>{1, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A skipped value takes no slot: 4 moves up to the second place instead of keeping the fourth,
    // and 0 marks the unused slots behind it.
    QTest::newRow("values that are no ids are skipped")
        << QJsonArray{1, "2", 3.5, 4} << QList<int>{1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // An empty id list still overwrites the slots, so fifteen zeros are expected and none of the
    // 9s set beforehand.
    QTest::newRow("none") << QJsonArray() << QVector<int>(15, 0).toList();
}

void tst_DeviceRecoveryContext::questionSlots()
{
    QFETCH(QJsonArray, ids);
    QFETCH(QList<int>, expected);
    DeviceRecoveryContext context;
    // Slots of an earlier device are not offered again.
    context.questionSlots.fill(9);
    // The ids lie two levels deep, in the "items" of the first entry of questions.items.
    context.parseOptions(QJsonObject{{"questions", QJsonObject{{"items", QJsonArray{QJsonObject{{"items", ids}}}}}}});
    QList<int> got;
    // Copied into a list so that QCOMPARE can set it against the expected QList<int>.
    for (qint32 slot : context.questionSlots)
        got << slot;
    QCOMPARE(got, expected);
}

void tst_DeviceRecoveryContext::clearKeepsSlots()
{
    DeviceRecoveryContext context;
    context.parseOptions(QJsonObject{{"answer_flag", true},
                                     {"questions", QJsonObject{{"items", QJsonArray{QJsonObject{{"items", QJsonArray{4, 7}}}}}}}});
    // Flags go back to false here, but the slots keep 4 and 7. They change when a later reply
    // brings its own question list, so code that reuses a context cannot count on clear() to empty
    // them.
    context.clear();
    QVERIFY(!context.answerAllowed);
    QCOMPARE(context.questionSlots[0], 4);
    QCOMPARE(context.questionSlots[1], 7);
}

void tst_DeviceRecoveryContext::sealedAnswerOpensForTheDevice()
{
    void *device = createCurvebox();
    DeviceRecoveryContext context;
    QCOMPARE(context.ownPublicKey().size(), size_t(45));
    context.setPeerKey(getPublicKey(device, true), 31);
    // The sequence number is kept beside the key, so the sealed answer can be sent with the number
    // of the key it was made for.
    QCOMPARE(context.keySeq, 31);
    const std::string sealed = context.encryptText("my first pet");
    QVERIFY(!sealed.empty());
    std::string opened;
    // Decrypting takes the context's own public key as the sender, the same exchange a device has
    // to make with what it receives.
    QVERIFY(decrypt(device, context.ownPublicKey(), sealed, opened));
    QCOMPARE(opened, std::string("my first pet"));
    destroyCurvebox(device);
}

void tst_DeviceRecoveryContext::failedSealingGivesNothing()
{
    void *device = createCurvebox();
    DeviceRecoveryContext context;
    QVERIFY(context.encryptText("answer").empty());
    context.setPeerKey(getPublicKey(device, true), 1);
    QVERIFY(!context.encryptText("answer").empty());
    context.setPeerKey("0broken", 2);
    // After a successful sealing, an unusable key must give nothing rather than a text made with
    // the key before it.
    QVERIFY(context.encryptText("answer").empty());
    destroyCurvebox(device);
}

QTEST_MAIN(tst_DeviceRecoveryContext)
#include "tst_devicerecoverycontext.moc"
