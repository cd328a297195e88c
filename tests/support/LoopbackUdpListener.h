#pragma once
// A UDP socket on 127.0.0.1 that counts the datagrams sent to it (a stand-in
// for a STUN server a page might try to reach). It runs on the test's own
// event loop.
#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

class LoopbackUdpListener {
public:
    LoopbackUdpListener() {
        socket_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            while (socket_.hasPendingDatagrams()) {
                socket_.receiveDatagram();
                ++datagrams_;
            }
        });
    }

    quint16 Port() const { return socket_.localPort(); }
    // Datagrams received so far.
    int Datagrams() const { return datagrams_; }

private:
    QUdpSocket socket_;
    int datagrams_ = 0;
};
