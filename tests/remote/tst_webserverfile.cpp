// The two local helpers of the built-in device pages: the picture server
// (requests, its token, stream header, JPEG parts, slow and replaced
// clients, other local clients that never take the page's stream, loopback
// only) and the file bridge (IP-camera parameter export and import, its
// limits, one operation at a time, its stop).
#include <QtTest>

#include "comm/ktdev.h"
#include "comm/qdevdataevent.h"
#include "remote/ktwebserver.h"
#include "remote/webstreamrequest.h"
#include "remote/webwritefile.h"
#include "support/mjpegstreamclient.h"
#include "sdk/wrapper_api.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Data that does not decode gives QSize(), which is -1 x -1 and equals no expected size, so a
// broken JPEG fails the size comparison that uses it without a check of its own.
QSize jpegSize(const QByteArray &jpeg)
{
    QImage image;
    return image.loadFromData(jpeg, "JPG") ? image.size() : QSize();
}

// A picture as the device sends it; noisy, so that it does not shrink to
// nothing as a JPEG.
QByteArray devicePicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The seed comes from the size, so one size gives the same picture in each run: 300 x 250
    // seeds with 300 * 7919 + 250 = 2375950. A picture's size is therefore enough to tell it from
    // another in a stream.
    QRandomGenerator random(uint(size.width() * 7919 + size.height()));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Format_RGB32 expects the top byte of each pixel to be 0xFF, so the random value only
        // supplies the three colour bytes.
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
}

// The stream path the page is given, token and all.
QByteArray streamPath(const ktWebServer &server)
{
    // QUrl drops scheme, host and port here, which leaves "/<token>/action", the form a request
    // line needs.
    return QUrl(server.streamUrl()).path().toLatin1();
}

// Values is the bare list after the question mark, such as
// "ch=2,streamType=1,w=300,h=250,t=1,end". The blank line is included, so the server gets a whole
// request in one send.
QByteArray pageRequest(const ktWebServer &server, const QByteArray &values)
{
    return "GET " + streamPath(server) + "?" + values + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The status line of a refusal; empty while the server has not answered.
QByteArray statusLine(const QByteArray &received)
{
    const int end = received.indexOf("\r\n");
    return end < 0 ? QByteArray() : received.left(end);
}

// The accepted sockets are found as descendants of the server object. The result is null until the
// event loop has accepted the client, so callers poll for it first. With several clients it would
// be the first connected one found, so it suits tests with a single client.
QTcpSocket *serverSide(ktWebServer &server)
{
    const QList<QTcpSocket *> sockets = server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            return socket;
    }
    return nullptr;
}

// Text that does not parse comes back as a JSON string holding that text, so a failed comparison
// shows what was really received.
Json::Value parseJson(const QByteArray &text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.constData(), text.constData() + text.size(), &value, &errors))
        return Json::Value("unparsed: " + text.toStdString());
    return value;
}

QByteArray compact(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // Empty indentation puts the value on one line. jsoncpp keeps object members sorted by key,
    // capitals before small letters, so the expected texts of this file list "Failed" before
    // "Success" and "Status" before "result", whatever order the bridge filled them in.
    builder["indentation"] = "";
    return QByteArray::fromStdString(Json::writeString(builder, value));
}

// Turns one emission of sendResultSig into a text like "140 {\"Exporting\":[3]}": the number the
// operation was started with, then the JSON value. Putting both into one text lets a single
// comparison cover them and print them on failure.
QByteArray resultText(const QList<QVariant> &emitted)
{
    return QByteArray::number(emitted.at(0).toInt()) + " " + compact(qvariant_cast<Json::Value>(emitted.at(1)));
}

// Keeps the order of emission, so comparing the whole list also checks that progress reports come
// before the closing result.
QByteArrayList resultTexts(const QSignalSpy &spy)
{
    QByteArrayList texts;
    for (const QList<QVariant> &emitted : spy)
        texts << resultText(emitted);
    return texts;
}

// The device's parameter reads of an export, as the request thread serves
// them: a reply text per channel, or a failure for a channel without one,
// posted to the asker from another thread; held back until answer() when told.
struct ParamDevice
{
    struct Read
    {
        // Not owned. answer() posts to it without a check, so the object must still exist when
        // held reads are answered.
        QObject *receiver;
        int message;
        int channel;
    };
    // Maps a channel to the complete reply text. A channel missing here is answered with status -1
    // and a null text, which is how a test makes a read fail.
    QMap<int, QByteArray> replies;
    bool holdAnswers = false;
    // Every request text in the order asked. Answering does not shorten this list, unlike the
    // waiting one, so its size tells how many channels were read in all.
    QList<QByteArray> requests;
    QList<Read> waiting;

    webWriteFile::ParamRequest request()
    {
        // The function captures this object, so a ParamDevice has to outlive the bridge that holds
        // the function; the tests declare the device before the bridge for that. The request nests
        // JSON in JSON: the outer "data" is a string, which must be parsed again to reach
        // data.Channel. Its first entry is the channel of this read.
        return [this](void *, int message, const QString &text, QObject *receiver) {
            requests << text.toUtf8();
            const Json::Value outer = parseJson(text.toUtf8());
            const Json::Value inner = parseJson(QByteArray::fromStdString(outer["data"].asString()));
            waiting << Read{receiver, message, inner["data"]["Channel"][0].asInt()};
            if (!holdAnswers)
                answer();
        };
    }
    void answer()
    {
        // The list is copied and emptied before anything is posted, so a later call answers new
        // reads and does not repeat old ones.
        const QList<Read> reads = waiting;
        waiting.clear();
        for (const Read &read : reads) {
            const bool known = replies.contains(read.channel);
            const QByteArray reply = replies.value(read.channel);
            // The lambda holds references to locals of this loop pass, which is sound because the
            // thread is joined before the pass ends. Joining also keeps the replies in the order
            // of the reads. Posting queues the event, so the receiver sees it once its own event
            // loop runs, not inside answer().
            std::thread thread([&read, known, &reply] {
                QCoreApplication::postEvent(read.receiver, new QDevDataEvent(1027, read.message, known ? 0 : -1,
                                                                             reply.constData(), nullptr));
            });
            thread.join();
        }
    }
};

// A device object of the maker's kind whose asynchronous JSON requests are
// recorded and answered by the test.
class ImportDevice : public ktDev
{
public:
    // The value 0 is the vendor that importFile() pairs with this class; its row for another
    // vendor uses a plain ktDev(1) and expects no request at all.
    ImportDevice() : ktDev(0) {}
    // Copies the text by its given length, as the buffer belongs to the caller, and keeps callback
    // and user for a later reply(). The returned 7 is the request's handle, and the tests expect
    // exactly this number back in stopAsyncParamJson().
    int asyncQueryParamJson(AsyncJsonParamRequest *request) override
    {
        text = QByteArray(request->data, request->length);
        callback = request->callback;
        user = request->user;
        return 7;
    }
    // Records the handle and leaves callback and user in place on purpose of the tests that
    // follow: they can still send a reply after the request was stopped and check that it has no
    // effect.
    int stopAsyncParamJson(int handle) override
    {
        stopped << handle;
        return 0;
    }
    // Needs a request to have arrived, since callback is null before that; the tests wait for it
    // first. The thread is joined before returning, so json stays valid during the callback, while
    // a result handed on through an event still needs the event loop.
    void reply(const QByteArray &json)
    {
        // From another thread, as the SDK answers.
        std::thread sdk([this, json] { callback(json.constData(), user); });
        sdk.join();
    }

    QByteArray text;
    WrapperStatusCallback callback = nullptr;
    void *user = nullptr;
    QList<int> stopped;
};

// Info is pasted in as raw JSON: "[1,2,255]" gives an array, and a text must bring its own quotes.
// Extra goes between two members of the data object and so must start with a comma, as in
// ",\"InfoType\":\"hex\"".
QByteArray infoReply(const QByteArray &info, const QByteArray &extra = QByteArray())
{
    return "{\"data\":{\"result\":\"success\"" + extra + ",\"Param\":[{\"Info\":" + info + "}]}}";
}

// Channels and names belong together by position, but their lengths may differ, which one export
// row uses to leave a channel without a name. Creating both as arrayValue keeps an empty list an
// empty array instead of null.
Json::Value exportRequest(const QString &folder, const QList<int> &channels, const QStringList &names)
{
    Json::Value data(Json::objectValue);
    data["Channel"] = Json::Value(Json::arrayValue);
    for (int channel : channels)
        data["Channel"].append(channel);
    data["filePath"] = folder.toStdString();
    data["fileName"] = Json::Value(Json::arrayValue);
    for (const QString &name : names)
        data["fileName"].append(name.toStdString());
    Json::Value request(Json::objectValue);
    request["data"] = data;
    return request;
}

// Here filePath is the path of the file itself, whereas in an export request it is the folder, and
// the channels are under "ChArr" instead of "Channel". An empty path gives two empty strings.
Json::Value importRequest(const QString &path, const QList<int> &channels)
{
    Json::Value data(Json::objectValue);
    data["filePath"] = path.toStdString();
    data["fileName"] = QFileInfo(path).fileName().toStdString();
    data["ChArr"] = Json::Value(Json::arrayValue);
    for (int channel : channels)
        data["ChArr"].append(channel);
    Json::Value request(Json::objectValue);
    request["data"] = data;
    return request;
}

// Lists relative paths, sorted because the iterator promises no order. Hidden and system files are
// included so that a left-over temporary file would show up too. Folders are not listed, so an
// empty one does not count.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// QtTest runs the slots in the order declared and calls a test once per row of the slot with the
// same name and "_data". Each test creates its own server or bridge, so no token, stored size or
// busy state passes from one row to the next.
class tst_WebServerFile : public QObject
{
    Q_OBJECT
private slots:
    void listensOnLoopbackOnly();
    void streamUrlCarriesAToken();
    void peerCheck_data();
    void peerCheck();
    void requestLine_data();
    void requestLine();
    void otherClientsLeaveThePageItsStream();
    void requestReaderEdges_data();
    void requestReaderEdges();
    void pictureParts_data();
    void pictureParts();
    void keepAlivePictures();
    void slowReaderSkipsPictures_data();
    void slowReaderSkipsPictures();
    void secondClientTakesOver();

    void exportChannels_data();
    void exportChannels();
    void exportAsksLaterChannelsWithoutAsync();
    void exportThroughTheRequestThread();
    void importFile_data();
    void importFile();
    void oneOperationAtATime();
    void stopEndsImportBeforeTheBridgeGoes();
    void importEndsWhenTheDeviceGoes();
    void stopDuringExportDeliversNothingLater();
};

void tst_WebServerFile::listensOnLoopbackOnly()
{
    ktWebServer server;
    // Port 0 would mean that the server is not listening, and the address check below would then
    // say nothing about a real listener.
    QVERIFY(server.port() != 0);
    auto *listener = server.findChild<QTcpServer *>();
    QVERIFY(listener);
    QCOMPARE(listener->serverAddress(), QHostAddress(QHostAddress::LocalHost));
}

void tst_WebServerFile::streamUrlCarriesAToken()
{
    ktWebServer server;
    ktWebServer another;
    // http://127.0.0.1:<port>/<32 hex digits: 128 random bits>/action
    const QRegularExpression form(QStringLiteral("^http://127\\.0\\.0\\.1:%1/([0-9a-f]{32})/action$").arg(server.port()));
    const QRegularExpressionMatch match = form.match(server.streamUrl());
    QVERIFY2(match.hasMatch(), qPrintable(server.streamUrl()));
    const QRegularExpressionMatch otherMatch =
        QRegularExpression(QStringLiteral("/([0-9a-f]{32})/action$")).match(another.streamUrl());
    QVERIFY(otherMatch.hasMatch());
    // Every start draws its own.
    QVERIFY(match.captured(1) != otherMatch.captured(1));
}

void tst_WebServerFile::peerCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
    QTest::newRow("another loopback address") << "127.0.0.2" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("documentation network") << "192.0.2.7" << false;
    QTest::newRow("IPv6 global") << "2001:db8::1" << false;
    QTest::newRow("any address") << "0.0.0.0" << false;
    // An empty text makes a null QHostAddress, the value a socket without a known peer reports; it
    // has to be refused as well.
    QTest::newRow("no address") << "" << false;
}

void tst_WebServerFile::peerCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    // The check takes a plain address, so foreign peers can be tried here although the listener,
    // bound to loopback, would not let such a connection be made in a test.
    QCOMPARE(ktWebServer::acceptsPeer(QHostAddress(address)), accepted);
}

void tst_WebServerFile::requestLine_data()
{
    // "@path" stands for the stream path with the server's token, "@token"
    // for the token alone.
    QTest::addColumn<QByteArray>("request");
    // Empty: accepted; "wait": not answered yet (the rest of the request
    // follows and is accepted); else the status line of the refusal.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("maximum");
    // The picture limit of a server that has not accepted a request yet. Each row gets a new
    // server, so a refusal must leave exactly this size, and an accepted request keeps it for a
    // side that is out of range.
    const QSize stored(352, 288);
    // Completes a target to a whole request. Rows that need a broken or partial request write the
    // bytes themselves.
    const auto request = [](const QByteArray &target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; };
    QTest::newRow("page's request") << request("@path?ch=2,streamType=1,w=300,h=250,t=1700000000000,end")
                                    << QByteArray() << 2 << 1 << QSize(300, 250);
    QTest::newRow("zero size keeps the stored one")
        << request("@path?ch=0,streamType=0,w=0,h=0,t=1,end") << QByteArray() << 0 << 0 << stored;
    QTest::newRow("largest size accepted")
        << request("@path?ch=1,streamType=0,w=1920,h=1080,t=1,end") << QByteArray() << 1 << 0 << QSize(1920, 1080);
    QTest::newRow("huge size keeps the stored one")
        << request("@path?ch=1,streamType=0,w=100000,h=100000,t=1,end") << QByteArray() << 1 << 0 << stored;
    // Width and height are judged separately: 1921 is one over the limit, so 352 stays, while 1080
    // is just within it and is taken. The result 352 x 1080 is a mix of both.
    QTest::newRow("width over the limit, height kept")
        << request("@path?ch=1,streamType=0,w=1921,h=1080,t=1,end") << QByteArray() << 1 << 0 << QSize(352, 1080);
    QTest::newRow("negative size keeps the stored one")
        << request("@path?ch=1,streamType=0,w=-300,h=-250,t=1,end") << QByteArray() << 1 << 0 << stored;
    // The names differ from the page's, yet the first value is the channel, the second the type,
    // the third the width and the fourth the height.
    QTest::newRow("values by position, not name")
        << request("@path?x=3,y=2,z=200,q=100,end") << QByteArray() << 3 << 2 << QSize(200, 100);
    QTest::newRow("not a number reads 0")
        << request("@path?ch=abc,streamType=1,w=300,h=250,t=1,end") << QByteArray() << 0 << 1 << QSize(300, 250);
    QTest::newRow("request line in pieces")
        << QByteArray("GET @path?ch=1,streamType=0,w=3,h=2,end") << QByteArray("wait") << 1 << 0 << QSize(3, 2);

    // "/action" without the right token is 403, while "/index.html" is 404 although it carries no
    // token either. A path that does not end in the action is thus reported as unknown, with or
    // without the token.
    const QByteArray forbidden = "HTTP/1.1 403 Forbidden";
    QTest::newRow("no token") << request("/action?ch=1,streamType=0,w=300,h=250,t=1,end") << forbidden << 0 << 0
                              << stored;
    QTest::newRow("wrong token") << request("/0123456789abcdef0123456789abcdef/action?ch=1,streamType=0,w=3,h=2,end")
                                 << forbidden << 0 << 0 << stored;
    // 31 of the 32 digits, so a comparison of only as many digits as were sent would wrongly
    // match.
    QTest::newRow("token cut short") << request("/@short/action?ch=1,streamType=0,w=3,h=2,end") << forbidden << 0 << 0
                                     << stored;
    QTest::newRow("token one level deeper") << request("/x/@token/action?ch=1,streamType=0,w=3,h=2,end") << forbidden
                                            << 0 << 0 << stored;
    QTest::newRow("token in the query") << request("/action?@token,ch=1,streamType=0,w=3,h=2,end") << forbidden << 0
                                        << 0 << stored;
    QTest::newRow("other path") << request("/index.html") << QByteArray("HTTP/1.1 404 Not Found") << 0 << 0 << stored;
    QTest::newRow("other path under the token")
        << request("/@token/index.html") << QByteArray("HTTP/1.1 404 Not Found") << 0 << 0 << stored;
    // The path and token are right here, so the method alone decides the refusal.
    QTest::newRow("another method") << QByteArray("POST @path?ch=1,streamType=0,w=3,h=2,end HTTP/1.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 405 Method Not Allowed") << 0 << 0 << stored;
    const QByteArray bad = "HTTP/1.1 400 Bad Request";
    QTest::newRow("without end") << request("@path?ch=1,streamType=0,w=300,h=250,t=1") << bad << 0 << 0 << stored;
    QTest::newRow("a value without name") << request("@path?ch=1,end") << bad << 0 << 0 << stored;
    QTest::newRow("no request line") << QByteArray("\r\n\r\n") << bad << 0 << 0 << stored;
    // Without a line end this would otherwise look like the row that waits for more. One byte over
    // the bound turns waiting into a refusal, which limits what a silent client can make the
    // server store.
    QTest::newRow("no line end within the bound")
        << QByteArray(ktWebServer::MaxRequestBytes + 1, 'a') << bad << 0 << 0 << stored;
}

void tst_WebServerFile::requestLine()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(QSize, maximum);

    ktWebServer server;
    const QByteArray path = streamPath(server);
    // For "/<32 digits>/action" the index of "/action" is 33, so this takes 32 characters from
    // position 1. The size check that follows catches a path of another form before the
    // placeholders are filled with nonsense.
    const QByteArray token = path.mid(1, path.indexOf("/action") - 1);
    QCOMPARE(token.size(), 2 * ktWebServer::TokenBytes);
    request.replace("@path", path).replace("@token", token).replace("@short", token.left(token.size() - 1));
    QSignalSpy started(&server, &ktWebServer::startStream);
    MjpegStreamClient client(server.port());
    QVERIFY(client.isConnected());
    // The client's connect succeeds before the server's event loop has accepted it. The server's
    // socket must exist here because the next line attaches a spy to it.
    QTRY_VERIFY(serverSide(server));
    // Spying on the server's own socket shows when the request has really arrived. Without that,
    // the checks that nothing has happened yet could pass just because the bytes were still on
    // their way.
    QSignalSpy reads(serverSide(server), &QTcpSocket::readyRead);
    QVERIFY(client.send(request));
    QTRY_VERIFY(reads.count() > 0);

    if (answer == "wait") {
        // Nothing yet: the connection is nobody's stream until its request
        // line is whole.
        server.writeStreamHeader();
        // The host asking for the header must not turn a connection with half a request into the
        // stream.
        QVERIFY(!server.isStreaming());
        QCOMPARE(started.count(), 0);
        QVERIFY(client.send(" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        // With the rest of the line sent, the row counts as accepted and goes on through the
        // checks for accepted requests at the end of the test.
        answer.clear();
        QTRY_COMPARE(started.count(), 1);
    }
    if (!answer.isEmpty()) {
        // Refused in so many words, and closed: no stream, no picture.
        QTRY_VERIFY(client.closed());
        QCOMPARE(statusLine(client.received), answer);
        QVERIFY(!client.received.contains("Access-Control-Allow-Origin"));
        QCOMPARE(started.count(), 0);
        // A refused request must not change the picture limit either, even if it named a size: the
        // limit is still the stored 352 x 288.
        QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), maximum);
        server.writeStreamHeader();
        QVERIFY(!server.isStreaming());
        return;
    }

    // Exactly one start, compared without waiting: the request has been seen to arrive, and the
    // server has to report it while handling it.
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first(), (QList<QVariant>{channel, type}));
    QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), maximum);
    // The client got nothing yet and is the one the stream goes to: its
    // first bytes are the header when the host writes it, with no origin
    // that would let other pages read the pictures.
    QVERIFY(client.read() && client.received.isEmpty());
    server.writeStreamHeader();
    // Waits for at least the header's length and then compares for equality, so bytes too many
    // fail the comparison instead of ending in a timeout.
    QTRY_VERIFY(client.read() && client.received.size() >= mjpegStreamHeader().size());
    QCOMPARE(client.received, mjpegStreamHeader());
    QVERIFY(!client.received.contains("Access-Control-Allow-Origin"));
}

void tst_WebServerFile::otherClientsLeaveThePageItsStream()
{
    ktWebServer server;
    QSignalSpy started(&server, &ktWebServer::startStream);
    const QByteArray picture = devicePicture(QSize(64, 48));
    MjpegStreamClient page(server.port());
    QVERIFY(page.isConnected());
    QVERIFY(page.send(pageRequest(server, "ch=2,streamType=1,w=300,h=250,t=1,end")));
    QTRY_COMPARE(started.count(), 1);
    server.writeStreamHeader();
    // Counts the pictures handed to the server. It holds as long as all pictures of this test go
    // through the lambda below.
    int shown = 0;
    // The page has had every picture so far, and gets the next one.
    const auto pageGetsAPicture = [&] {
        server.onPictur(picture.constData(), unsigned(picture.size()));
        ++shown;
        MjpegStreamParts parts;
        // The wait ends at the expected number or more, and the return line then demands the exact
        // number. A picture that is lost runs into the timeout and one that is sent twice fails
        // the equality. The whole stream is parsed anew each time, so damage to earlier parts is
        // noticed as well.
        const bool got = QTest::qWaitFor([&] {
            page.read();
            parts = parseMjpegStream(page.received);
            return parts.jpegs.size() >= shown;
        });
        return got && parts.headerFirst && parts.wellFormed && parts.jpegs.size() == shown && !page.closed();
    };
    QVERIFY(pageGetsAPicture());

    // Requests without the page's token are turned away; the page streams on.
    const QList<QByteArray> refused{
        "GET /action?ch=0,streamType=0,w=1920,h=1080,t=1,end HTTP/1.1\r\n\r\n",
        "GET /ffffffffffffffffffffffffffffffff/action?ch=0,streamType=0,w=1,h=1,end HTTP/1.1\r\n\r\n",
        "GET /favicon.ico HTTP/1.1\r\nOrigin: http://example.com\r\n\r\n",
    };
    for (const QByteArray &request : refused) {
        MjpegStreamClient other(server.port());
        QVERIFY(other.isConnected());
        QVERIFY(other.send(request));
        QTRY_VERIFY(other.closed());
        // The prefix covers both expected refusals: 403 for the two action paths and 404 for the
        // icon.
        QVERIFY(other.received.startsWith("HTTP/1.1 40"));
        QVERIFY(!other.received.contains("--ThisRandomString"));
        QVERIFY(server.isStreaming());
        // A new picture must still reach the page after each refusal; isStreaming() alone would
        // not show that the bytes go to the right socket.
        QVERIFY(pageGetsAPicture());
    }

    // Connections that say nothing get nothing and take nothing; beyond the
    // bound the one waiting longest is closed.
    std::vector<std::unique_ptr<MjpegStreamClient>> idle;
    // One connection more than may wait. The page's own connection is not among the waiting ones,
    // so exactly the first idle client has to go and the loop below finds all the others open.
    for (int i = 0; i < ktWebServer::MaxWaitingConnections + 1; ++i) {
        idle.push_back(std::make_unique<MjpegStreamClient>(server.port()));
        QVERIFY(idle.back()->isConnected());
    }
    QTRY_VERIFY(idle.front()->closed());
    QVERIFY(server.isStreaming());
    QVERIFY(pageGetsAPicture());
    for (std::size_t i = 1; i < idle.size(); ++i) {
        QVERIFY(!idle.at(i)->closed());
        QVERIFY(idle.at(i)->received.isEmpty());
    }
    // Neither the refused requests nor the silent connections started a stream or changed the size
    // the page asked for, although one of them named 1920 x 1080.
    QCOMPARE(started.count(), 1);
    QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), QSize(300, 250));

    // On the page's own connection too, only a request with the token
    // counts: the one without changes nothing, the next with it does.
    QVERIFY(page.send("GET /action?ch=0,streamType=0,w=1,h=1,t=1,end HTTP/1.1\r\n\r\n"));
    QVERIFY(pageGetsAPicture());
    QVERIFY(page.send(pageRequest(server, "ch=3,streamType=0,w=200,h=100,t=2,end")));
    QTRY_COMPARE(started.count(), 2);
    QCOMPARE(started.at(1), (QList<QVariant>{3, 0}));
    QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), QSize(200, 100));
    // The page stays on the same connection, so pictures go on without a second
    // writeStreamHeader(). A request on another connection is different: there the stream rests
    // until the host writes the header, as secondClientTakesOver() checks.
    QVERIFY(pageGetsAPicture());
}

void tst_WebServerFile::requestReaderEdges_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("verdict");
    const QByteArray token = "00112233445566778899aabbccddeeff";
    const QByteArray page = "GET /" + token + "/action?ch=1,streamType=0,w=3,h=2,end";
    const QByteArray version = " HTTP/1.1\r\n";
    // Makes the request line, counted without its two end bytes, exactly MaxRequestBytes long.
    // Page has 74 bytes and version 11, so room is the bound minus 83, and 74 + (bound - 83) + 11
    // is the bound plus 2, the line end being those 2. The padding follows "end", where it does
    // not disturb the values.
    const int room = webstream::MaxRequestBytes - page.size() - version.size() + 2;
    QTest::newRow("line end at the bound") << page + QByteArray(room, 'x') + version << token
                                           << int(webstream::Verdict::Accepted);
    QTest::newRow("line end one past the bound") << page + QByteArray(room + 1, 'x') + version << token
                                                 << int(webstream::Verdict::BadRequest);
    // The empty part between the two slashes equals the empty token, so a plain comparison would
    // let it in. An unset token must refuse everybody instead.
    QTest::newRow("server without a token accepts none")
        << "GET //action?ch=1,streamType=0,w=3,h=2,end" + version << QByteArray() << int(webstream::Verdict::Forbidden);
    // A comparison that treats the text as a C string would stop at the zero byte and see a match;
    // the length has to count.
    QTest::newRow("token with a zero byte after it")
        << "GET /" + token + QByteArray(1, '\0') + "/action?ch=1,streamType=0,w=3,h=2,end" + version << token
        << int(webstream::Verdict::Forbidden);
    // The same hexadecimal value in capitals is still another text, and tokens are compared as
    // text.
    QTest::newRow("token in capitals") << "GET /" + token.toUpper() + "/action?ch=1,streamType=0,w=3,h=2,end" + version
                                       << token << int(webstream::Verdict::Forbidden);
    QTest::newRow("two spaces") << "GET  /" + token + "/action?ch=1,streamType=0,w=3,h=2,end" + version << token
                                << int(webstream::Verdict::BadRequest);
    QTest::newRow("other protocol") << page + " HTTP/2\r\n" << token << int(webstream::Verdict::BadRequest);
}

// The reader on its own, at the edges the server's clients cannot reach
// as easily.
void tst_WebServerFile::requestReaderEdges()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, token);
    QFETCH(int, verdict);
    webstream::Request request;
    // The verdicts are compared as int, so the data column needs no registered type and a failure
    // prints two numbers.
    QCOMPARE(int(webstream::readRequest(head, token, &request)), verdict);
    // The size is checked for accepted requests, where a line of the maximum length must still
    // give the right values.
    if (verdict == int(webstream::Verdict::Accepted))
        QCOMPARE(QSize(request.width, request.height), QSize(3, 2));
}

void tst_WebServerFile::pictureParts_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("full HD picture to the page's size")
        << QByteArray("ch=1,streamType=1,w=300,h=250,t=1,end") << QSize(1920, 1080) << QSize(300, 250);
    // The size asked for is an upper limit, so a smaller picture is not blown up to it.
    QTest::newRow("small picture unscaled")
        << QByteArray("ch=1,streamType=1,w=300,h=250,t=1,end") << QSize(200, 100) << QSize(200, 100);
    // Only the height is over, 400 against 250. Keeping the ratio would give a width of about 188;
    // the expected 300 shows that each side is fitted to its own limit.
    QTest::newRow("too tall only: scaled without keeping the ratio")
        << QByteArray("ch=1,streamType=1,w=300,h=250,t=1,end") << QSize(300, 400) << QSize(300, 250);
    QTest::newRow("no size asked: the stored size")
        << QByteArray("ch=1,streamType=1,w=0,h=0,t=1,end") << QSize(640, 360) << QSize(352, 288);
    QTest::newRow("huge request ignored") << QByteArray("ch=1,streamType=1,w=100000,h=100000,t=1,end")
                                          << QSize(1920, 1080) << QSize(352, 288);
}

void tst_WebServerFile::pictureParts()
{
    QFETCH(QByteArray, request);
    QFETCH(QSize, picture);
    QFETCH(QSize, sent);

    ktWebServer server;
    QSignalSpy started(&server, &ktWebServer::startStream);
    MjpegStreamClient client(server.port());
    QVERIFY(client.isConnected());
    QVERIFY(client.send(pageRequest(server, request)));
    QTRY_COMPARE(started.count(), 1);
    const QByteArray jpeg = devicePicture(picture);

    // Before the header nothing goes out and nothing is kept.
    server.onPictur(jpeg.constData(), unsigned(jpeg.size()));
    // A picture from before the header must not be kept either, or a later resend could show it as
    // part of this stream.
    QVERIFY(server.lastPicture().isNull());
    QVERIFY(!server.isStreaming());

    server.writeStreamHeader();
    QVERIFY(server.isStreaming());
    server.onPictur(jpeg.constData(), unsigned(jpeg.size()));
    // The picture is kept at the device's size; the scaling applies to what is sent, as the size
    // checked below shows.
    QCOMPARE(server.lastPicture().size(), picture);

    MjpegStreamParts parts;
    // The comma expression reads and parses again at each poll, as QTRY_VERIFY evaluates its whole
    // argument every time.
    QTRY_VERIFY((client.read(), parts = parseMjpegStream(client.received), parts.jpegs.size() == 1));
    QVERIFY(parts.headerFirst);
    QVERIFY(parts.wellFormed);
    QCOMPARE(jpegSize(parts.jpegs.first()), sent);

    // Bytes that are no picture are dropped; the last picture stays.
    server.onPictur("not a picture", 13);
    // Data that cannot be decoded must not empty the kept picture, which the keep-alive would
    // otherwise lack.
    QCOMPARE(server.lastPicture().size(), picture);
}

void tst_WebServerFile::keepAlivePictures()
{
    ktWebServer server;
    QSignalSpy started(&server, &ktWebServer::startStream);
    MjpegStreamClient client(server.port());
    QVERIFY(client.isConnected());
    QVERIFY(client.send(pageRequest(server, "ch=1,streamType=1,w=0,h=0,t=1,end")));
    QTRY_COMPARE(started.count(), 1);
    QPixmap black(64, 48);
    black.fill(Qt::black);

    // Not streaming: nothing, not even the placeholder.
    server.resendLastPicture(black);
    server.writeStreamHeader();
    // No device picture yet: the placeholder.
    server.resendLastPicture(black);
    MjpegStreamParts parts;
    // One part, after two calls to resendLastPicture(): the call before the header left no trace.
    // Had it written something, the count or the order of the stream would be off.
    QTRY_VERIFY((client.read(), parts = parseMjpegStream(client.received), parts.jpegs.size() == 1));
    QCOMPARE(jpegSize(parts.jpegs.at(0)), QSize(64, 48));

    // Then the last device picture, at the stored size, and the host's
    // swap empties it again.
    const QByteArray jpeg = devicePicture(QSize(640, 360));
    server.onPictur(jpeg.constData(), unsigned(jpeg.size()));
    server.resendLastPicture(black);
    // Three parts by now: the placeholder, the device picture and the same picture again from the
    // keep-alive. The third is the one checked below, to show that the resent picture is scaled
    // like a fresh one.
    QTRY_VERIFY((client.read(), parts = parseMjpegStream(client.received), parts.jpegs.size() == 3));
    QCOMPARE(jpegSize(parts.jpegs.at(2)), QSize(352, 288));
    QPixmap none;
    // The pixmaps change places: the server is left with the empty one, and the variable named
    // none receives the 640 x 360 original.
    server.swapLastPicture(none);
    QVERIFY(server.lastPicture().isNull());
    QCOMPARE(none.size(), QSize(640, 360));
    QVERIFY(parts.wellFormed);
}

void tst_WebServerFile::slowReaderSkipsPictures_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("pictures");
    // 20 pictures are enough here, as each is awaited. The stalled reader needs far more, 300, so
    // that the connection's buffers fill and the server has to start skipping.
    QTest::newRow("reader keeps up: every picture") << true << 20;
    QTest::newRow("reader stalls: pictures skipped") << false << 300;
}

void tst_WebServerFile::slowReaderSkipsPictures()
{
    QFETCH(bool, reading);
    QFETCH(int, pictures);

    ktWebServer server;
    QSignalSpy started(&server, &ktWebServer::startStream);
    MjpegStreamClient client(server.port(), 4096);
    QVERIFY(client.isConnected());
    QTRY_VERIFY(serverSide(server));
    QVERIFY(client.send(pageRequest(server, "ch=1,streamType=1,w=300,h=250,t=1,end")));
    QTRY_COMPARE(started.count(), 1);
    server.writeStreamHeader();

    // Exactly the size asked for, so it is not scaled and differs clearly from the 64 x 48 marker
    // used later.
    const QByteArray picture = devicePicture(QSize(300, 250));
    for (int i = 0; i < pictures; ++i) {
        server.onPictur(picture.constData(), unsigned(picture.size()));
        if (reading) {
            // Each picture must arrive before the next is handed over, so the count is exact and a
            // single skipped picture ends in a timeout.
            QTRY_COMPARE((client.read(), parseMjpegStream(client.received).jpegs.size()), i + 1);
        } else {
            // The server hands what it can to the system between pictures.
            QCoreApplication::processEvents();
        }
    }
    if (reading)
        return;

    // The reader wakes up: it gets what was queued, then a marker picture
    // once the server sends again.
    const QByteArray marker = devicePicture(QSize(64, 48));
    MjpegStreamParts parts;
    // Each failed poll offers the marker again, because the server may skip it while old pictures
    // are still queued. The wait ends when the last picture received is a marker, so several
    // markers can be in the stream.
    QTRY_VERIFY((client.read(), parts = parseMjpegStream(client.received),
                 parts.jpegs.isEmpty() || jpegSize(parts.jpegs.last()) != QSize(64, 48)
                     ? (server.onPictur(marker.constData(), unsigned(marker.size())), false)
                     : true));
    QVERIFY(parts.headerFirst);
    QVERIFY(parts.wellFormed);
    int beforeMarker = 0;
    // Counts the old pictures before the first marker. The loop stays within the list because the
    // wait above made sure that the last entry is a marker.
    while (jpegSize(parts.jpegs.at(beforeMarker)) == QSize(300, 250))
        ++beforeMarker;
    // At least one old picture shows that queued data still arrived, and fewer than 300 shows that
    // some were skipped rather than piled up in memory.
    QVERIFY2(beforeMarker >= 1 && beforeMarker < pictures, qPrintable(QString::number(beforeMarker)));
    // After the first marker no old picture may follow, so the order of the stream held while
    // pictures were left out.
    for (int i = beforeMarker; i < parts.jpegs.size(); ++i)
        QCOMPARE(jpegSize(parts.jpegs.at(i)), QSize(64, 48));
}

void tst_WebServerFile::secondClientTakesOver()
{
    ktWebServer server;
    QSignalSpy started(&server, &ktWebServer::startStream);
    const QByteArray picture = devicePicture(QSize(300, 250));

    MjpegStreamClient first(server.port());
    QVERIFY(first.isConnected());
    QVERIFY(first.send(pageRequest(server, "ch=2,streamType=1,w=300,h=250,t=1,end")));
    QTRY_COMPARE(started.count(), 1);
    server.writeStreamHeader();
    server.onPictur(picture.constData(), unsigned(picture.size()));
    QTRY_VERIFY((first.read(), parseMjpegStream(first.received).jpegs.size() == 1));

    // Connected, but no request yet: the first client still streams.
    MjpegStreamClient second(server.port());
    QVERIFY(second.isConnected());
    server.onPictur(picture.constData(), unsigned(picture.size()));
    QTRY_VERIFY((first.read(), parseMjpegStream(first.received).jpegs.size() == 2));
    QVERIFY(server.isStreaming());
    // Remembered to check at the end that the replaced client got nothing more, neither pictures
    // nor a refusal text.
    const QByteArray firstStream = first.received;

    // The page's next request takes the stream over.
    QVERIFY(second.send(pageRequest(server, "ch=2,streamType=1,w=300,h=250,t=2,end")));
    QTRY_COMPARE(started.count(), 2);
    QCOMPARE(started.at(1), (QList<QVariant>{2, 1}));
    QTRY_VERIFY(first.closed());
    // Between the takeover and the next writeStreamHeader() there is no stream at all: the old
    // client is closed and the new one has not been given its header.
    QVERIFY(!server.isStreaming());

    // Pictures before the host answers the new client go nowhere.
    server.onPictur(picture.constData(), unsigned(picture.size()));
    server.writeStreamHeader();
    server.onPictur(picture.constData(), unsigned(picture.size()));
    MjpegStreamParts parts;
    // Exactly one part: the picture handed over before the header was neither sent nor saved up,
    // or there would be two.
    QTRY_VERIFY((second.read(), parts = parseMjpegStream(second.received), parts.jpegs.size() == 1));
    QVERIFY(parts.headerFirst);
    QVERIFY(parts.wellFormed);
    QCOMPARE(first.received, firstStream);
}

void tst_WebServerFile::exportChannels_data()
{
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantMap>("replies");
    QTest::addColumn<QByteArrayList>("results");
    QTest::addColumn<QVariantMap>("files");

    const QByteArray bytes = infoReply("[1,2,255]");
    // Every written channel is reported with "Exporting" on its own, and one closing result then
    // lists all channels.
    QTest::newRow("two channels written")
        << true << QList<int>{3, 5} << QStringList{"ipcParamPage_Front", "ipcParamPage_Back"}
        << QVariantMap{{"3", bytes}, {"5", infoReply("[65,66]")}}
        << QByteArrayList{"140 {\"Exporting\":[3]}", "140 {\"Exporting\":[5]}",
                          "140 {\"Failed\":[],\"Success\":[3,5]}"}
        << QVariantMap{{"ipcParamPage_Front", QByteArray("\x01\x02\xff", 3)}, {"ipcParamPage_Back", QByteArray("AB")}};
    // Channel 3 was read but had nowhere to go, so it is in neither list. Channel 5 has no reply
    // and is listed as failed. Without a written file there is no "Exporting" report either.
    QTest::newRow("empty folder: nothing written, failed reads still failed")
        << false << QList<int>{3, 5} << QStringList{"a", "b"} << QVariantMap{{"3", bytes}}
        << QByteArrayList{"140 {\"Failed\":[5],\"Success\":[]}"} << QVariantMap{};
    // 257 is 0x101 and leaves 0x01, -1 leaves 0xff and 0 leaves 0x00. The expected bytes carry an
    // explicit length because the zero byte would end a plain text.
    QTest::newRow("low 8 bits of each number")
        << true << QList<int>{1} << QStringList{"ipcParamPage_1"} << QVariantMap{{"1", infoReply("[257,-1,0]")}}
        << QByteArrayList{"140 {\"Exporting\":[1]}", "140 {\"Failed\":[],\"Success\":[1]}"}
        << QVariantMap{{"ipcParamPage_1", QByteArray("\x01\xff\x00", 3)}};
    // With this InfoType the text goes into the file as its four characters, without being
    // decoded.
    QTest::newRow("base64 text written as it stands")
        << true << QList<int>{2} << QStringList{"ipcParamPage_2"}
        << QVariantMap{{"2", infoReply("\"QUJD\"", ",\"InfoType\":\"base64\"")}}
        << QByteArrayList{"140 {\"Exporting\":[2]}", "140 {\"Failed\":[],\"Success\":[2]}"}
        << QVariantMap{{"ipcParamPage_2", QByteArray("QUJD")}};
    // A name with a slash, a backslash or just ".." fails its own channel, and the export goes on:
    // channel 5 is still written. The test creates the "sub" folder beforehand, so the second name
    // cannot fail merely because its folder is missing.
    QTest::newRow("names that leave the folder fail their channel")
        << true << QList<int>{1, 2, 3, 4, 5} << QStringList{"../ipcParamPage_up", "sub/ipcParamPage_x", "..", "a\\b", "ok"}
        << QVariantMap{{"1", bytes}, {"2", bytes}, {"3", bytes}, {"4", bytes}, {"5", bytes}}
        << QByteArrayList{"140 {\"Exporting\":[5]}", "140 {\"Failed\":[1,2,3,4],\"Success\":[5]}"}
        << QVariantMap{{"ok", QByteArray("\x01\x02\xff", 3)}};
    // The names run out after the first channel. Channel 2 has a good reply and still fails, as
    // there is no file name for it.
    QTest::newRow("a channel without a name fails")
        << true << QList<int>{1, 2} << QStringList{"one"} << QVariantMap{{"1", bytes}, {"2", bytes}}
        << QByteArrayList{"140 {\"Exporting\":[1]}", "140 {\"Failed\":[2],\"Success\":[1]}"}
        << QVariantMap{{"one", QByteArray("\x01\x02\xff", 3)}};
    // In order: a result other than success, text that is no JSON, an array element that is no
    // number, an unknown InfoType, and a Param that is an object instead of an array.
    QTest::newRow("replies that are no file")
        << true << QList<int>{1, 2, 3, 4, 5} << QStringList{"a", "b", "c", "d", "e"}
        << QVariantMap{{"1", QByteArray("{\"data\":{\"result\":\"failed\"}}")},
                       {"2", QByteArray("not json")},
                       {"3", infoReply("[1,\"x\"]")},
                       {"4", infoReply("[1]", ",\"InfoType\":\"hex\"")},
                       {"5", QByteArray("{\"data\":{\"result\":\"success\",\"Param\":{\"Info\":[1]}}}")}}
        << QByteArrayList{"140 {\"Failed\":[1,2,3,4,5],\"Success\":[]}"} << QVariantMap{};
    // 600000 bytes are well over 384 KiB, which is 393216 bytes. As JSON they take about 3 MB,
    // since each number needs five characters with its comma. Negative numbers are used so that
    // the conversion to bytes is covered at this size too.
    QByteArray large = "[";
    QByteArray largeBytes;
    for (int i = 0; i < 600000; ++i) {
        large += (i ? ",-100" : "-100");
        largeBytes += char(-100);
    }
    large += "]";
    QTest::newRow("file over the older 384 KiB buffer")
        << true << QList<int>{7} << QStringList{"big"} << QVariantMap{{"7", infoReply(large)}}
        << QByteArrayList{"140 {\"Exporting\":[7]}", "140 {\"Failed\":[],\"Success\":[7]}"}
        << QVariantMap{{"big", largeBytes}};
}

void tst_WebServerFile::exportChannels()
{
    QFETCH(bool, toFolder);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, names);
    QFETCH(QVariantMap, replies);
    QFETCH(QByteArrayList, results);
    QFETCH(QVariantMap, files);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The chosen folder lies one level below the temporary one, so a file written through "../"
    // would land where the closing listing still finds it.
    const QString folder = root.filePath("chosen");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(root.filePath("chosen/sub")));

    ParamDevice device;
    // QVariantMap has text keys, so the channel numbers are turned back into int here.
    for (auto it = replies.cbegin(); it != replies.cend(); ++it)
        device.replies.insert(it.key().toInt(), it.value().toByteArray());
    webWriteFile bridge;
    bridge.setParamRequest(device.request());
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    // 140 is the number that comes back with each result, and 429 is passed on as "message" in the
    // device request. The device pointer can be null because the test's request function ignores
    // its first argument.
    bridge.exportIpcParam(exportRequest(toFolder ? folder : QString(), channels, names), 140, 429, nullptr);
    QTRY_COMPARE(spy.count(), results.size());
    QCOMPARE(resultTexts(spy), results);
    // The bridge must be free again once the closing result is out, since a caller may start the
    // next operation on receiving it.
    QVERIFY(!bridge.isBusy());

    QStringList expected;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        expected << "chosen/" + it.key();
        QFile file(QDir(folder).filePath(it.key()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), it.value().toByteArray());
    }
    expected.sort();
    // Nothing beside the chosen folder's own files.
    QCOMPARE(filesUnder(root.path()), expected);
}

void tst_WebServerFile::exportAsksLaterChannelsWithoutAsync()
{
    ParamDevice device;
    webWriteFile bridge;
    bridge.setParamRequest(device.request());
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    // No replies are set and the folder is empty, so every read fails. That must not end the
    // export early: all three channels are still asked.
    bridge.exportIpcParam(exportRequest(QString(), {4, 9, 2}, {"a", "b", "c"}), 140, 429, nullptr);
    QTRY_COMPARE(spy.count(), 1);
    // Failed channels are listed in the order they were asked, 4, 9, 2, not sorted.
    QCOMPARE(resultText(spy.first()), QByteArray("140 {\"Failed\":[4,9,2],\"Success\":[]}"));

    const QList<QByteArray> requests = device.requests;
    QCOMPARE(requests.size(), 3);
    const QList<int> asked{4, 9, 2};
    for (int i = 0; i < 3; ++i) {
        const Json::Value outer = parseJson(requests.at(i));
        QCOMPARE(outer["message"].asInt(), 429);
        QCOMPARE(outer["type"].asInt(), 900);
        // The text ends with a line feed after the closing brace, as does the import request.
        QVERIFY(requests.at(i).endsWith("}\n"));
        const Json::Value inner = parseJson(QByteArray::fromStdString(outer["data"].asString()));
        QCOMPARE(inner["msgType"].asString(), std::string("getIpcParam"));
        QCOMPARE(compact(inner["data"]), "{\"Channel\":[" + QByteArray::number(asked.at(i)) + "]}");
        // The type is checked first because a missing member would read as false and pass for the
        // second and third request.
        QVERIFY(inner["Async"].isBool());
        // True for the first channel and false for those after it.
        QCOMPARE(inner["Async"].asBool(), i == 0);
    }
}

void tst_WebServerFile::exportThroughTheRequestThread()
{
    // The device layer's own road: a device without connection answers every
    // read with a failure, which reaches the bridge as the request thread's
    // reply event.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // No setParamRequest() here, so the bridge uses its built-in way of asking the device, with a
    // null device.
    webWriteFile bridge;
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    bridge.exportIpcParam(exportRequest(folder.path(), {0, 1}, {"a", "b"}), 140, 429, nullptr);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(resultText(spy.first()), QByteArray("140 {\"Failed\":[0,1],\"Success\":[]}"));
    QCOMPARE(filesUnder(folder.path()), QStringList());
}

void tst_WebServerFile::importFile_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("result");

    // The reply has a result at the top and another inside "data". The rows use both: a "failed"
    // at the top outweighs a success inside, and a missing one at the top does not count as
    // failure.
    const QByteArray ok = "{\"result\":\"success\",\"data\":{\"result\":\"success\",\"Status\":[0,-1]}}";
    // The bytes go out as signed numbers, so 0xff is sent as -1. The device's own status list is
    // passed on as it is, even though one of its channels failed.
    QTest::newRow("signed bytes, device's status")
        << 0 << "ipc.bin" << QByteArray("\x01\xff", 2) << QList<int>{2, 4}
        << QByteArray("{\"Async\":true,\"data\":{\"Channel\":[2,4],\"Info\":[1,-1]},\"msgType\":\"setIpcParam\"}\n") << ok
        << QByteArray("141 {\"Status\":[0,-1],\"result\":\"success\"}");
    // 0x7f and 0x80 are the two ends of the signed range, 127 and -128. On failure the bridge
    // makes its own status list with one -1 per channel.
    QTest::newRow("device refuses")
        << 0 << "ipc.bin" << QByteArray("\x7f\x80", 2) << QList<int>{1}
        << QByteArray("{\"Async\":true,\"data\":{\"Channel\":[1],\"Info\":[127,-128]},\"msgType\":\"setIpcParam\"}\n")
        << QByteArray("{\"result\":\"failed\",\"data\":{\"result\":\"success\"}}") << QByteArray("141 {\"Status\":[-1]}");
    QTest::newRow("reply that is no JSON") << 0 << "ipc.bin" << QByteArray("A") << QList<int>{1, 2}
                                           << QByteArray("{\"Async\":true,\"data\":{\"Channel\":[1,2],\"Info\":[65]},"
                                                         "\"msgType\":\"setIpcParam\"}\n")
                                           << QByteArray("{\"data\"") << QByteArray("141 {\"Status\":[-1,-1]}");
    // An empty "sent" column means that the device must not be asked; the failure comes without
    // any reply.
    QTest::newRow("another vendor: at once") << 1 << "ipc.bin" << QByteArray("\x01\xff", 2) << QList<int>{2, 4}
                                             << QByteArray() << QByteArray() << QByteArray("141 {\"Status\":[-1,-1]}");
    QTest::newRow("empty path") << 0 << "" << QByteArray() << QList<int>{3} << QByteArray() << QByteArray()
                                << QByteArray("141 {\"Status\":[-1]}");
    QTest::newRow("file missing") << 0 << "missing.bin" << QByteArray() << QList<int>{3, 5} << QByteArray()
                                  << QByteArray() << QByteArray("141 {\"Status\":[-1,-1]}");
    // One byte over the limit. The file is refused as a whole and not cut off.
    QTest::newRow("file over 4 MiB")
        << 0 << "huge.bin" << QByteArray(int(webWriteFile::MaxFileBytes) + 1, '\x01') << QList<int>{3, 5}
        << QByteArray() << QByteArray() << QByteArray("141 {\"Status\":[-1,-1]}");
    // 400000 bytes, just above the 393216 of 384 KiB, so a buffer of that size would cut the sent
    // list short.
    QByteArray past(400000, '\x02');
    QByteArray pastInfo = "[2";
    for (int i = 1; i < past.size(); ++i)
        pastInfo += ",2";
    QTest::newRow("file over the older 384 KiB buffer")
        << 0 << "big.bin" << past << QList<int>{6}
        << QByteArray("{\"Async\":true,\"data\":{\"Channel\":[6],\"Info\":" + pastInfo + "]},\"msgType\":\"setIpcParam\"}\n")
        << QByteArray("{\"data\":{\"result\":\"success\",\"Status\":[0]}}")
        << QByteArray("141 {\"Status\":[0],\"result\":\"success\"}");
}

void tst_WebServerFile::importFile()
{
    QFETCH(int, vendor);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, channels);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, result);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty name has to stay an empty path; filePath() would turn it into the folder itself and
    // the row would test something else.
    const QString path = file.isEmpty() ? QString() : folder.filePath(file);
    // The row for the missing file has no bytes, so nothing is created for it.
    if (!bytes.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    ImportDevice maker;
    ktDev other(1);
    webWriteFile bridge;
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    bridge.importIpcParam(importRequest(path, channels), 141, 429, vendor == 0 ? &maker : &other, false);
    if (!sent.isEmpty()) {
        QTRY_VERIFY(maker.callback != nullptr);
        QCOMPARE(maker.text, sent);
        // The request is out but unanswered, so no result may have been reported yet.
        QCOMPARE(spy.count(), 0);
        maker.reply(reply);
        QTRY_COMPARE(spy.count(), 1);
        // The finished request is stopped.
        QCOMPARE(maker.stopped, QList<int>{7});
    } else {
        // The failure is reported without a reply, and the null callback shows that the device was
        // not asked.
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(maker.callback == nullptr);
    }
    QCOMPARE(resultText(spy.first()), result);
    QVERIFY(!bridge.isBusy());
    // A late second reply reaches nobody.
    if (maker.callback) {
        // The stopped request's callback is used once more. Posted events are then delivered by
        // hand, since a second result still waiting in the queue would escape the count.
        maker.reply(reply);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(spy.count(), 1);
    }
}

void tst_WebServerFile::oneOperationAtATime()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("ipc.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01");
    // Closing writes the byte out of QFile's buffer; an import that opened the file before that
    // could find it empty.
    file.close();

    ParamDevice device;
    device.holdAnswers = true;
    device.replies.insert(3, infoReply("[9]"));
    webWriteFile bridge;
    bridge.setParamRequest(device.request());
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    bridge.exportIpcParam(exportRequest(folder.path(), {3}, {"three"}), 140, 429, nullptr);
    // The first read is asked for within exportIpcParam() itself, and as the answer is held back
    // the bridge is busy from here on.
    QCOMPARE(device.waiting.size(), 1);

    // While the export waits for the device, others fail at once.
    ImportDevice maker;
    bridge.importIpcParam(importRequest(file.fileName(), {1, 2}), 141, 429, &maker, false);
    bridge.exportIpcParam(exportRequest(folder.path(), {4, 6}, {"four", "six"}), 140, 429, nullptr);
    // Compared without running the event loop: a busy bridge reports both failures before the
    // calls return. Each uses the form of its own operation, a status list for the import and the
    // failed channels for the export.
    QCOMPARE(resultTexts(spy), (QByteArrayList{"141 {\"Status\":[-1,-1]}", "140 {\"Failed\":[4,6],\"Success\":[]}"}));
    QVERIFY(maker.callback == nullptr);

    device.answer();
    // Two refusals, then the progress report and the closing result of the first export, which the
    // refused calls did not disturb.
    QTRY_COMPARE(spy.count(), 4);
    QCOMPARE(resultText(spy.at(2)), QByteArray("140 {\"Exporting\":[3]}"));
    QCOMPARE(resultText(spy.at(3)), QByteArray("140 {\"Failed\":[],\"Success\":[3]}"));
    // Only channel 3 was read; the refused export for 4 and 6 did not reach the device.
    QCOMPARE(device.requests.size(), 1);

    // Once done, the next one runs.
    bridge.importIpcParam(importRequest(file.fileName(), {1}), 141, 429, &maker, false);
    QTRY_VERIFY(maker.callback != nullptr);
    maker.reply("{\"data\":{\"result\":\"success\",\"Status\":[0]}}");
    QTRY_COMPARE(spy.count(), 5);
    QCOMPARE(resultText(spy.at(4)), QByteArray("141 {\"Status\":[0],\"result\":\"success\"}"));
}

void tst_WebServerFile::stopEndsImportBeforeTheBridgeGoes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("ipc.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02");
    file.close();

    ImportDevice maker;
    // On the heap so that it can be deleted in the middle of the test, before the late reply is
    // sent.
    auto *bridge = new webWriteFile;
    QSignalSpy spy(bridge, &webWriteFile::sendResultSig);
    bridge->importIpcParam(importRequest(file.fileName(), {1}), 141, 429, &maker, false);
    QTRY_VERIFY(maker.callback != nullptr);

    // The host's destructor stops the bridge first: the device request ends
    // with it, and a reply that comes anyway finds nobody.
    bridge->stopWorker();
    // Checked straight after the call, without the event loop: stopWorker() itself has to end the
    // device request, as the host may delete the bridge right after it.
    QCOMPARE(maker.stopped, QList<int>{7});
    delete bridge;
    // The device still holds the callback and user pointer of a bridge that is gone, so what they
    // refer to must not depend on the bridge being alive.
    maker.reply("{\"data\":{\"result\":\"success\",\"Status\":[0]}}");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(spy.count(), 0);

    // A stopped bridge answers at once with the failure.
    webWriteFile stopped;
    QSignalSpy stoppedSpy(&stopped, &webWriteFile::sendResultSig);
    // Stopping is final and needs no operation to have run before: the import below is refused
    // although the file exists and the device would take it.
    stopped.stopWorker();
    stopped.importIpcParam(importRequest(file.fileName(), {1, 2}), 141, 429, &maker, false);
    QCOMPARE(resultTexts(stoppedSpy), QByteArrayList{"141 {\"Status\":[-1,-1]}"});
}

void tst_WebServerFile::importEndsWhenTheDeviceGoes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("ipc.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x05");
    file.close();

    auto *maker = new ImportDevice;
    webWriteFile bridge;
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    bridge.importIpcParam(importRequest(file.fileName(), {1, 2}), 141, 429, maker, false);
    QTRY_VERIFY(maker->callback != nullptr);
    // The device logs out: its requests go with it, and so does the wait.
    delete maker;
    // The result must come without any reply from the device, again with one -1 for each of the
    // two channels. Without it the bridge would stay busy for good.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(resultText(spy.first()), QByteArray("141 {\"Status\":[-1,-1]}"));
    QVERIFY(!bridge.isBusy());
}

void tst_WebServerFile::stopDuringExportDeliversNothingLater()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ParamDevice device;
    device.holdAnswers = true;
    for (int ch = 1; ch <= 3; ++ch)
        device.replies.insert(ch, infoReply("[1]"));
    webWriteFile bridge;
    bridge.setParamRequest(device.request());
    QSignalSpy spy(&bridge, &webWriteFile::sendResultSig);
    bridge.exportIpcParam(exportRequest(folder.path(), {1, 2, 3}, {"a", "b", "c"}), 140, 429, nullptr);
    // Only the first of three channels has been asked for; the next one is not asked while this
    // read is open. That makes the number of requests below a proof that the export did not go on.
    QCOMPARE(device.waiting.size(), 1);

    // The page goes while the device is still reading: its answer reaches
    // nobody, no further channel is read and no file is written.
    bridge.stopWorker();
    // The bridge is free at once, without waiting for the read that is still open at the device.
    QVERIFY(!bridge.isBusy());
    device.answer();
    // Both calls make sure that the posted answer has really been delivered. Without them the
    // checks below would hold simply because nothing had been processed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(device.requests.size(), 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(filesUnder(folder.path()), QStringList());
}

// Creates the application object with its event loop, which the sockets, posted events and pixmaps
// of these tests need. The moc file is included below because the test class is declared in this
// source file and not in a header.
QTEST_MAIN(tst_WebServerFile)
#include "tst_webserverfile.moc"
