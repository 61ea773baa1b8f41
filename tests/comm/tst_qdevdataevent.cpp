/*
 * Checks that a QDevDataEvent keeps its own copy of what it's given, with the right length and
 * closing zeros, and that P2P progress messages travel as such events. The first three tests build
 * events directly and read them back. The last one needs no network: the registration function
 * defined below stores the callback in globals, and the test calls it from a second thread as the
 * library would. The events then reach an EventCatcher once the event loop runs.
 */
#include "comm/devglobal.h"
#include "comm/qdevdataevent.h"

#include <ktnet/ktnet.h>

#include <QtTest>

#include <cstring>
#include <thread>
#include <vector>

// The network library's P2P registration, caught here: this executable's
// definition is the one the client library binds to.
static KTNetP2PProcessCallback g_p2pCallback = nullptr;
static void *g_p2pUser = nullptr;
// Counts the calls, so that a repeated registration by the client library would be noticed.
static int g_p2pRegistrations = 0;

// The C linkage keeps the symbol name plain, so that it matches the one the client library looks
// for. The 0 reports success.
extern "C" int32_t KTNetRegisterP2PProcessCallback(KTNetP2PProcessCallback callback, void *user)
{
    g_p2pCallback = callback;
    g_p2pUser = user;
    ++g_p2pRegistrations;
    return 0;
}

class EventCatcher : public QObject
{
public:
    QStringList texts;
    QList<int> types;

protected:
    // Qt delivers events with a type of 1000 and above here, which covers the codes used in this
    // test. P2P messages carry their words in text() and must have no data.
    void customEvent(QEvent *event) override
    {
        types << int(event->type());
        if (auto *e = dynamic_cast<QDevDataEvent *>(event)) {
            texts << e->text();
            QVERIFY(e->data() == nullptr);
        }
    }
};

class tst_QDevDataEvent : public QObject
{
    Q_OBJECT
private slots:
    void copiesEndInTwoZeroBytes_data();
    void copiesEndInTwoZeroBytes();
    void unterminatedTextIsCutAtTheBound();
    void constructorsFillTheirFields();
    void p2pMessagesReachTheReceiverUntilCleared();
};

void tst_QDevDataEvent::copiesEndInTwoZeroBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("null");
    // Null and empty are kept apart: null gives no buffer at all, while empty gives a length of 0
    // and a buffer holding just the two zeros.
    QTest::newRow("null text has no buffer") << QByteArray() << true;
    QTest::newRow("empty text has two zero bytes") << QByteArray("") << false;
    QTest::newRow("plain text") << QByteArray("{\"status\":\"open stream success\"}") << false;
}

void tst_QDevDataEvent::copiesEndInTwoZeroBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, null);
    // The range leaves out the terminator, so it's added by hand on the next line.
    std::vector<char> source(text.constData(), text.constData() + text.size());
    source.push_back('\0');
    QDevDataEvent event(1003, null ? nullptr : source.data(), nullptr);
    // The source buffer may be reused once the event exists.
    std::fill(source.begin(), source.end(), 'z');
    if (null) {
        QVERIFY(event.data() == nullptr);
        QCOMPARE(event.length(), 0);
        return;
    }
    QCOMPARE(event.length(), text.size());
    QCOMPARE(QByteArray(event.data(), event.length()), text);
    QCOMPARE(event.data()[event.length()], '\0');
    QCOMPARE(event.data()[event.length() + 1], '\0');
}

void tst_QDevDataEvent::unterminatedTextIsCutAtTheBound()
{
    // No zero anywhere, so looking for the end without a bound would run past the vector.
    std::vector<char> big(size_t(QDevDataEvent::MaxTextBytes) + 64, 'x');
    QDevDataEvent event(1027, 7, 0, big.data(), nullptr);
    QCOMPARE(event.length(), QDevDataEvent::MaxTextBytes);
    QCOMPARE(event.data()[event.length()], '\0');
}

void tst_QDevDataEvent::constructorsFillTheirFields()
{
    int user = 0;
    QDevDataEvent reply(1027, 615, -3, "{}", &user);
    QCOMPARE(int(reply.type()), 1027);
    QCOMPARE(reply.msgId(), 615);
    QCOMPARE(reply.result(), -3);
    QCOMPARE(reply.user(), static_cast<void *>(&user));

    const unsigned char jpeg[] = {0xFF, 0xD8, 0x00, 0xFF, 0xD9};
    // The length is passed explicitly. Read as a C string, these five bytes would end after two.
    QDevDataEvent named(1033, "face", jpeg, int(sizeof jpeg), nullptr);
    QCOMPARE(named.text(), QStringLiteral("face"));
    QCOMPARE(named.length(), 5);
    QVERIFY(std::memcmp(named.data(), jpeg, sizeof jpeg) == 0); // embedded zero kept
    // A constructor that isn't given a result sets -1.
    QCOMPARE(named.result(), -1);

    QDevDataEvent noBytes(1034, jpeg, 0, nullptr);
    QVERIFY(noBytes.data() == nullptr);

    QDevDataEvent message(1043, "KTSDKChannelStatusEx", "{\"ch\":1}", nullptr);
    QCOMPARE(message.text(), QStringLiteral("KTSDKChannelStatusEx"));
    QCOMPARE(QByteArray(message.data()), QByteArray("{\"ch\":1}"));
}

void tst_QDevDataEvent::p2pMessagesReachTheReceiverUntilCleared()
{
    EventCatcher receiver;
    devRegisterP2pProcessCallback(&receiver);
    // The second call must not register with the network library again, as the count of 1 shows.
    devRegisterP2pProcessCallback(&receiver);
    QVERIFY(g_p2pCallback != nullptr);
    QCOMPARE(g_p2pRegistrations, 1);

    // The library calls from a thread of its own.
    std::thread library([] {
        g_p2pCallback("p2p server start", g_p2pUser);
        g_p2pCallback("p2p server success", g_p2pUser);
    });
    // Both calls are over here, but their events wait in the receiver's queue until QTRY_COMPARE
    // runs the event loop.
    library.join();
    QTRY_COMPARE(receiver.texts.size(), 2);
    QCOMPARE(receiver.texts, QStringList({"p2p server start", "p2p server success"}));
    QCOMPARE(receiver.types, QList<int>({1051, 1051}));

    devRegisterP2pProcessCallback(nullptr);
    // The network library still holds the callback after clearing, so a late call has to be
    // dropped quietly.
    g_p2pCallback("late", g_p2pUser);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.texts.size(), 2);
}

QTEST_GUILESS_MAIN(tst_QDevDataEvent)
#include "tst_qdevdataevent.moc"
