#include "platform/Inet.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "codepage/Codepage.h"
#include "platform/ControlWidget.h"

namespace platform {

namespace {

Inet::Limits& Bounds() {
    static Inet::Limits limits;
    return limits;
}

QNetworkAccessManager& Network() {
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Errors that only report the response's status: the body that came with
// it is the page.
bool IsStatusOnly(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The control has no face; this invisible window only marks it as created.
class InetWidget : public detail::Hooked<QWidget> {
public:
    explicit InetWidget(QWidget* parent) : Hooked<QWidget>(parent) {}
};

}  // namespace

// One transfer under way. It reports once, through `finish`, and never after
// it has been destroyed.
class Inet::Transfer : public QObject {
public:
    using Finish = std::function<void(std::optional<QByteArray>)>;

    Transfer(const QUrl& url, const Limits& limits, Finish finish) : limits_(limits), finish_(std::move(finish)) {
        if (!url.isValid() || !IsWebScheme(url) || url.host().isEmpty()) {
            // Reported from the loop, as every result is.
            QTimer::singleShot(0, this, [this] { Report(std::nullopt); });
            return;
        }
        Get(url);
        idle_.setSingleShot(true);
        idle_.setInterval(limits_.idleTimeoutMs);
        connect(&idle_, &QTimer::timeout, this, [this] { Fail(); });
        idle_.start();
        overall_.setSingleShot(true);
        overall_.setInterval(limits_.overallTimeoutMs);
        connect(&overall_, &QTimer::timeout, this, [this] { Fail(); });
        overall_.start();
    }

    ~Transfer() override { Stop(); }

    static constexpr int kMaxRedirects = 20;

private:
    void Get(const QUrl& url) {
        QNetworkRequest request(url);
        // Redirects are followed here, each checked first.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        reply_ = Network().get(request);
        // Data waits in the reply only until readyRead takes it.
        reply_->setReadBufferSize(256 * 1024);
        connect(reply_, &QNetworkReply::readyRead, this, [this] { Take(); });
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { idle_.start(); });
        connect(reply_, &QNetworkReply::finished, this, [this] { Finished(); });
    }

    void Take() {
        if (!reply_) return;
        idle_.start();
        // Read at most one byte past the cap: enough to know it was passed.
        const qint64 room = limits_.maxBytes - body_.size() + 1;
        body_ += reply_->read(room);
        if (body_.size() > limits_.maxBytes) Fail();
    }

    void Finished() {
        if (!reply_) return;
        Take();
        if (!reply_) return;   // Take found the cap passed
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant target = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (status >= 300 && status < 400 && target.isValid()) {
            // Only to another web address, and not round in circles.
            const QUrl next = reply_->url().resolved(target.toUrl());
            if (!IsWebScheme(next) || next.host().isEmpty() || ++redirects_ > kMaxRedirects) {
                Fail();
                return;
            }
            Stop(false);
            body_.clear();
            idle_.start();
            Get(next);
            return;
        }
        const bool answered = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const bool ok = answered && IsStatusOnly(reply_->error());
        Stop();
        Report(ok ? std::optional<QByteArray>(std::move(body_)) : std::nullopt);
    }

    void Fail() {
        Stop();
        Report(std::nullopt);
    }

    // Ends the network side without reporting anything; `timers`: the
    // bounds too.
    void Stop(bool timers = true) {
        if (timers) {
            idle_.stop();
            overall_.stop();
        }
        if (!reply_) return;
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        // abort() reports `finished` at once; nobody is listening any more.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }

    void Report(std::optional<QByteArray> result) {
        body_.clear();
        if (!finish_) return;
        Finish finish = std::move(finish_);
        finish_ = nullptr;
        finish(std::move(result));   // may destroy this object
    }

    Limits limits_;
    Finish finish_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    int redirects_ = 0;
    QTimer idle_, overall_;
};

Inet::Inet(Form* form) : Control(form) {}

Inet::~Inet() { Cancel(); }

QWidget* Inet::MakeWidget(QWidget* parent) { return new InetWidget(parent); }

void Inet::Create(ControlParent parent) {
    Control::Create(parent, 0, 0, 0, 0);
    if (QWidget* w = widget()) w->hide();
}

void Inet::OnDetach() {
    // The form closed: whatever it had asked for is no longer wanted.
    Cancel();
    protocol_ = icHTTP;
    url_.clear();
}

void Inet::OpenURL(const QString& url, Done done) {
    Cancel();
    transfer_ = std::make_unique<Transfer>(
        QUrl(url.trimmed()), Bounds(), [this, done = std::move(done)](std::optional<QByteArray> body) {
            // The transfer is still on the stack: let it go once control is
            // back in the loop.
            if (transfer_) transfer_.release()->deleteLater();
            if (!done) return;
            if (!body) {
                done(std::nullopt);
                return;
            }
            done(QString::fromStdU16String(codepage::decode936(std::string_view(body->constData(), body->size()))));
        });
}

bool Inet::StillExecuting() const { return transfer_ != nullptr; }

void Inet::Cancel() { transfer_.reset(); }

Inet::Limits Inet::CurrentLimits() { return Bounds(); }
void Inet::SetLimits(const Limits& limits) { Bounds() = limits; }
void Inet::ResetLimits() { Bounds() = Limits(); }

}  // namespace platform
