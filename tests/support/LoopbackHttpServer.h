#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the page fetch: each path
// answers in one of a few ways (a full response, silence, an endless body, a
// slow trickle, a late answer). It runs on the test's own event loop.
#include <map>
#include <memory>

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LoopbackHttpServer {
public:
    enum class Mode {
        Respond,   // send `response` and close
        Silent,    // accept, read, never answer
        Endless,   // a 200 header, then body bytes without end
        Trickle,   // a 200 header, then one byte every `intervalMs`, without end
        Late,      // send `response` after `intervalMs`
    };
    struct Route {
        Mode mode = Mode::Respond;
        QByteArray response;
        int intervalMs = 0;
    };

    LoopbackHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                Serve(socket);
            }
        });
    }

    quint16 Port() const { return server_.serverPort(); }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }
    // Requests received for `path` so far.
    int Requests(const QString& path) const {
        auto it = requests_.find(path);
        return it == requests_.end() ? 0 : it->second;
    }

    // Connections accepted so far, a request sent on them or not.
    int Connections() const { return connections_; }
    // The paths of every request received so far, in order.
    const QStringList& Received() const { return received_; }

    // A complete response: status line, headers (Content-Length, Connection:
    // close and `headers`), body.
    static QByteArray Response(int status, const QByteArray& body, const QByteArray& headers = QByteArray(),
                               bool withLength = true) {
        QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        r += "Connection: close\r\n";
        if (withLength) r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        r += headers;
        r += "\r\n";
        r += body;
        return r;
    }

    void On(const QString& path, Route route) { routes_[path] = std::move(route); }
    void Page(const QString& path, const QByteArray& body, int status = 200) {
        On(path, {Mode::Respond, Response(status, body, "Content-Type: text/html\r\n"), 0});
    }

private:
    void Serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->contains("\r\n\r\n")) {
                socket->readAll();
                return;
            }
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n")) return;
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            ++requests_[path];
            received_ << path;
            auto it = routes_.find(path);
            if (it == routes_.end()) {
                socket->write(Response(404, "no route"));
                socket->disconnectFromHost();
                return;
            }
            Answer(socket, it->second);
        });
    }

    static void Answer(QTcpSocket* socket, const Route& route) {
        switch (route.mode) {
        case Mode::Respond:
            socket->write(route.response);
            socket->disconnectFromHost();
            break;
        case Mode::Silent:
            break;
        case Mode::Late: {
            QPointer<QTcpSocket> guard(socket);
            const QByteArray response = route.response;
            QTimer::singleShot(route.intervalMs, socket, [guard, response] {
                if (!guard) return;
                guard->write(response);
                guard->disconnectFromHost();
            });
            break;
        }
        case Mode::Endless:
        case Mode::Trickle: {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n");
            auto* timer = new QTimer(socket);
            const bool endless = route.mode == Mode::Endless;
            timer->setInterval(endless ? 1 : route.intervalMs);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, endless] {
                if (socket->state() != QAbstractSocket::ConnectedState) return;
                if (!endless) {
                    socket->write("x");
                    return;
                }
                // Keep the pipe full without piling up unsent data here.
                if (socket->bytesToWrite() < (1 << 20)) socket->write(QByteArray(64 * 1024, 'x'));
            });
            timer->start();
            break;
        }
        }
    }

    QTcpServer server_;
    std::map<QString, Route> routes_;
    std::map<QString, int> requests_;
    QStringList received_;
    int connections_ = 0;
};
