#pragma once
// The Internet transfer control: fetches one document over HTTP (or HTTPS)
// and hands back its body as text of the system's code page, each byte taken
// as code page 936 (so a BIG5 page keeps its bytes, as every text here does).
//
// Unlike a blocking transfer, OpenURL returns at once and reports the result
// through a callback, so that a slow server never freezes the program. The
// transfer is bounded: it fails when no data arrives for IdleTimeoutMs, when
// it runs longer than OverallTimeoutMs, or when the body grows past MaxBytes;
// the body is never held beyond that cap.
//
// One GET; redirects are followed, but only to http and https addresses (a
// server cannot send the program to a local file or another scheme). The
// response status is not looked at: a page that an error status comes with
// is a page all the same. A transfer that reached no server, broke off, or
// was refused any of the above is a failure.
//
// The control belongs to its form: unloading the form (or Cancel) abandons a
// transfer under way, and its callback is then never called.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/Control.h"

namespace platform {

class Inet : public Control {
public:
    static constexpr int icHTTP = 4;
    static constexpr int icHTTPS = 5;

    // Bounds of one transfer.
    struct Limits {
        int idleTimeoutMs = 30'000;            // no data for this long
        int overallTimeoutMs = 120'000;        // the whole transfer
        std::int64_t maxBytes = 64ll << 20;    // body size cap
    };

    explicit Inet(Form* form);
    ~Inet() override;

    // Design step for an invisible control (no place, no size).
    void Create(ControlParent parent);

    int Protocol() const { return protocol_; }
    void SetProtocol(int protocol) { protocol_ = protocol; }
    QString URL() const { return url_; }
    void SetURL(const QString& url) { url_ = url; }

    // The result of a transfer: the body as text, or nothing on failure.
    using Done = std::function<void(std::optional<QString> body)>;
    // Starts fetching `url` and returns at once; `done` runs later, on the
    // event loop, exactly once unless the transfer is abandoned. A transfer
    // still under way is abandoned first. An address that is not an http or
    // https URL fails (reported through `done`, also later).
    void OpenURL(const QString& url, Done done);
    // Whether a transfer is under way.
    bool StillExecuting() const;
    // Abandons the transfer under way, if any; its callback never runs.
    void Cancel();

    // The bounds every new transfer uses; tests shorten them.
    static Limits CurrentLimits();
    static void SetLimits(const Limits& limits);
    static void ResetLimits();

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void OnDetach() override;

private:
    class Transfer;
    int protocol_ = icHTTP;
    QString url_;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform
