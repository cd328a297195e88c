// The transfer control against a server of the test's own on 127.0.0.1: the
// body's bytes come back as code page 936 text, whatever the status; redirects
// are followed only to web addresses; every way a transfer can go wrong ends
// in a failure, within its bounds; an abandoned transfer never reports.
#include <gtest/gtest.h>

#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "codepage/Codepage.h"
#include "platform/Form.h"
#include "platform/Inet.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace platform;

namespace {

class InetHost : public Form {
public:
    InetHost() : Form("InetHost") {}
    Inet Inet1{this};

protected:
    void CreateControls() override { Inet1.Create(*this); }
};

QByteArray Bytes(const QString& text) {
    const std::string b = codepage::encode936(text.toStdU16String());
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

class InetTest : public testing::Test {
protected:
    void SetUp() override {
        Inet::ResetLimits();
        host.Show();
    }
    void TearDown() override {
        host.Unload();
        Inet::ResetLimits();
    }

    // Starts a fetch and waits (at most 20 s) for its answer.
    struct Outcome {
        bool reported = false;
        std::optional<QString> body;
    };
    Outcome Fetch(const QString& url) {
        Outcome outcome;
        host.Inet1.OpenURL(url, [&](std::optional<QString> body) {
            outcome.reported = true;
            outcome.body = std::move(body);
        });
        Wait([&] { return outcome.reported; }, 20000);
        return outcome;
    }
    template <class F>
    static void Wait(F done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    InetHost host;
    LoopbackHttpServer server;
};

TEST_F(InetTest, BodiesComeBackByteForByteWhateverTheStatus) {
    // A GBK page, a BIG5 page (held as the code page 936 characters of its
    // bytes), stray bytes, an error page with a body, an empty page.
    const QByteArray gbk = Bytes(QStringLiteral("<html><meta charset=gb2312>简体中文，网页</html>"));
    const QByteArray big5("<meta charset=big5>\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xFF\x81");
    struct Case {
        const char* path;
        QByteArray body;
        int status;
    };
    const Case cases[] = {
        {"/gbk", gbk, 200},
        {"/big5", big5, 200},
        {"/missing", Bytes(QStringLiteral("<h1>找不到</h1>")), 404},
        {"/broken", "server broke", 500},
        {"/empty", QByteArray(), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.Page(QString::fromLatin1(c.path), c.body, c.status);
        const Outcome out = Fetch(server.Url(QString::fromLatin1(c.path)));
        ASSERT_TRUE(out.reported);
        ASSERT_TRUE(out.body.has_value());
        EXPECT_EQ(Bytes(*out.body), c.body);
        EXPECT_FALSE(host.Inet1.StillExecuting());
    }
}

TEST_F(InetTest, RedirectsAreFollowedToWebAddressesOnly) {
    server.Page("/final", "arrived");
    server.On("/moved", {LoopbackHttpServer::Mode::Respond,
                         LoopbackHttpServer::Response(302, "", "Location: /final\r\n"), 0});
    server.On("/absolute", {LoopbackHttpServer::Mode::Respond,
                            LoopbackHttpServer::Response(301, "", "Location: " + server.Url("/moved").toLatin1() + "\r\n"),
                            0});
    server.On("/tofile", {LoopbackHttpServer::Mode::Respond,
                          LoopbackHttpServer::Response(302, "", "Location: file:///etc/hostname\r\n"), 0});
    server.On("/loop", {LoopbackHttpServer::Mode::Respond,
                        LoopbackHttpServer::Response(302, "", "Location: /loop\r\n"), 0});

    Outcome out = Fetch(server.Url("/moved"));
    ASSERT_TRUE(out.body.has_value());
    EXPECT_EQ(*out.body, "arrived");
    out = Fetch(server.Url("/absolute"));
    ASSERT_TRUE(out.body.has_value());
    EXPECT_EQ(*out.body, "arrived");
    // A server cannot send the program to a local file, nor round in circles.
    out = Fetch(server.Url("/tofile"));
    EXPECT_TRUE(out.reported);
    EXPECT_FALSE(out.body.has_value());
    out = Fetch(server.Url("/loop"));
    EXPECT_TRUE(out.reported);
    EXPECT_FALSE(out.body.has_value());
}

TEST_F(InetTest, AddressesThatAreNoWebAddressFailLater) {
    for (const char* address : {"http://", "ftp://127.0.0.1/", "file:///etc/hostname", "", "http:///nohost"}) {
        SCOPED_TRACE(address);
        bool reported = false, failed = false;
        host.Inet1.OpenURL(QString::fromLatin1(address), [&](std::optional<QString> body) {
            reported = true;
            failed = !body.has_value();
        });
        // Reported from the loop, never from inside the call.
        EXPECT_FALSE(reported);
        Wait([&] { return reported; }, 5000);
        EXPECT_TRUE(reported);
        EXPECT_TRUE(failed);
    }
}

TEST_F(InetTest, ARefusedConnectionFails) {
    // A port that was free a moment ago: nobody listens there now.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const Outcome out = Fetch(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_TRUE(out.reported);
    EXPECT_FALSE(out.body.has_value());
}

TEST_F(InetTest, EachBoundEndsTheTransferInAFailure) {
    struct Case {
        const char* name;
        LoopbackHttpServer::Route route;
        Inet::Limits limits;
    };
    const Case cases[] = {
        // A server that never answers: no data for the idle time.
        {"silent", {LoopbackHttpServer::Mode::Silent, {}, 0}, {300, 60000, 64ll << 20}},
        // Data keeps coming, slowly: the overall deadline.
        {"trickle", {LoopbackHttpServer::Mode::Trickle, {}, 20}, {5000, 700, 64ll << 20}},
        // A body without end: the size cap.
        {"endless", {LoopbackHttpServer::Mode::Endless, {}, 0}, {5000, 60000, 1 << 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inet::SetLimits(c.limits);
        const QString path = QStringLiteral("/") + QLatin1String(c.name);
        server.On(path, c.route);
        const Outcome out = Fetch(server.Url(path));
        EXPECT_TRUE(out.reported);
        EXPECT_FALSE(out.body.has_value());
        EXPECT_FALSE(host.Inet1.StillExecuting());
    }
}

TEST_F(InetTest, ABodyJustAtTheCapIsKept) {
    Inet::SetLimits({5000, 60000, 1000});
    server.Page("/full", QByteArray(1000, 'a'));
    server.Page("/over", QByteArray(1001, 'a'));
    Outcome out = Fetch(server.Url("/full"));
    ASSERT_TRUE(out.body.has_value());
    EXPECT_EQ(out.body->size(), 1000);
    out = Fetch(server.Url("/over"));
    EXPECT_TRUE(out.reported);
    EXPECT_FALSE(out.body.has_value());
}

TEST_F(InetTest, AnAbandonedTransferNeverReports) {
    server.On("/late", {LoopbackHttpServer::Mode::Late, LoopbackHttpServer::Response(200, "too late"), 300});
    int reports = 0;
    // Cancelled.
    host.Inet1.OpenURL(server.Url("/late"), [&](std::optional<QString>) { ++reports; });
    EXPECT_TRUE(host.Inet1.StillExecuting());
    Wait([&] { return server.Requests("/late") == 1; }, 5000);
    host.Inet1.Cancel();
    EXPECT_FALSE(host.Inet1.StillExecuting());
    // Its form closed.
    host.Inet1.OpenURL(server.Url("/late"), [&](std::optional<QString>) { ++reports; });
    Wait([&] { return server.Requests("/late") == 2; }, 5000);
    host.Unload();
    // Superseded by a new transfer: only the new one reports.
    host.Show();
    host.Inet1.OpenURL(server.Url("/late"), [&](std::optional<QString>) { reports += 100; });
    Wait([&] { return server.Requests("/late") == 3; }, 5000);
    Outcome last;
    host.Inet1.OpenURL(server.Url("/late"), [&](std::optional<QString> body) {
        last.reported = true;
        last.body = body;
    });
    Wait([&] { return last.reported; }, 5000);
    // Long enough for every answer the server sends to have arrived.
    Wait([] { return false; }, 600);
    EXPECT_EQ(reports, 0);
    ASSERT_TRUE(last.body.has_value());
    EXPECT_EQ(*last.body, "too late");
}

}  // namespace
