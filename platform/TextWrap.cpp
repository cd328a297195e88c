#include "platform/TextWrap.h"

#include <algorithm>
#include <limits>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace platform {

namespace {

// Where the layout may break a line: white space (not the no-break kinds),
// line and paragraph breaks, the frame marks of a table, and CJK ideographs and
// Hangul syllables, which it breaks before and after.
bool BreakOpportunity(char16_t c) {
    if (c < 0x3000) {
        if (c <= 0x20) return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C;
        if (c < 0x1680) return false;
        return c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200A) ||
               c == 0x2028 || c == 0x2029 || c == 0x205F;
    }
    return c == 0x3000 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || c == 0xFDD0 || c == 0xFDD1;
}

}  // namespace

qsizetype LongestUnbreakableRun(QStringView text, qsizetype enough) {
    if (enough < 0) enough = std::numeric_limits<qsizetype>::max();
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype longest = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (BreakOpportunity(p[i])) {
            longest = std::max(longest, run);
            run = 0;
            continue;
        }
        if (++run > enough) return run;
    }
    return std::max(longest, run);
}

QTextOption::WrapMode WrapModeFor(QStringView text) {
    return LongestUnbreakableRun(text, kLongRun) > kLongRun ? QTextOption::WrapAnywhere
                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

WrapKeeper::WrapKeeper(QObject* owner, QTextDocument* document,
                       std::function<void(QTextOption::WrapMode)> setMode,
                       std::function<QTextOption::WrapMode()> mode)
    : QObject(owner), document_(document), setMode_(std::move(setMode)), mode_(std::move(mode)) {
    // The document tells its layout of a change after it has sent
    // contentsChange, so a mode set from here applies to that change already.
    connect(document_, &QTextDocument::contentsChange, this, &WrapKeeper::OnContentsChange);
}

void WrapKeeper::SwitchEmpty(QTextOption::WrapMode mode) {
    if (mode_() == mode) return;
    if (!document_->isEmpty()) document_->setPlainText(QString());
    setMode_(mode);
}

void WrapKeeper::SetWholeText(QStringView text, const std::function<void()>& fill) {
    const bool was = replacing_;
    replacing_ = true;
    SwitchEmpty(WrapModeFor(text));
    fill();
    KeepLongLayouts(0, document_->characterCount());
    replacing_ = was;
}

void WrapKeeper::FillWhole(const std::function<void()>& fill) {
    const bool was = replacing_;
    replacing_ = true;
    // Filled under the anywhere mode, which lays any text out in linear time;
    // word wrap comes back after the scan when the text allows it.
    SwitchEmpty(QTextOption::WrapAnywhere);
    fill();
    if (WrapModeFor(document_->toRawText()) != QTextOption::WrapAnywhere)
        setMode_(QTextOption::WrapAtWordBoundaryOrAnywhere);
    KeepLongLayouts(0, document_->characterCount());
    replacing_ = was;
}

void WrapKeeper::FormatsOnly(const std::function<void()>& change) {
    const bool was = formatsOnly_;
    formatsOnly_ = true;
    change();
    formatsOnly_ = was;
}

void WrapKeeper::KeepLongLayouts(int from, int to) {
    const QTextBlock last = document_->findBlock(std::max(from, to));
    for (QTextBlock block = document_->findBlock(from); block.isValid(); block = block.next()) {
        if (block.length() > kKeptLayoutBlock) block.layout()->setCacheEnabled(true);
        if (block == last) break;
    }
}

void WrapKeeper::OnContentsChange(int position, int removed, int added) {
    if (replacing_ || formatsOnly_) return;
    KeepLongLayouts(position, position + std::max(added, 0));
    if (mode_() == QTextOption::WrapAnywhere) {
        if (removed == 0 || recheckPending_) return;
        recheckPending_ = true;
        QTimer::singleShot(0, this, &WrapKeeper::Recheck);
        return;
    }
    // A run longer than kLongRun that takes in the change has more than
    // kLongRun of its characters within kLongRun of the change.
    const int last = document_->characterCount() - 1;  // the final paragraph mark
    const int from = std::max(0, position - static_cast<int>(kLongRun));
    const int to = std::min(last, position + std::max(added, 0) + static_cast<int>(kLongRun));
    if (to <= from) return;
    QTextCursor around(document_);
    around.setPosition(from);
    around.setPosition(to, QTextCursor::KeepAnchor);
    if (LongestUnbreakableRun(around.selectedText(), kLongRun) <= kLongRun) return;
    setMode_(QTextOption::WrapAnywhere);
    // The new mode restarted the layout from the top while the document was
    // still telling of its change; the layout of that change, which comes
    // next, then takes the restart's progress for its own and stops before
    // the end of the document. Restarted once more after the change, it runs
    // to the end in steps as usual.
    QTimer::singleShot(0, this, [this] { document_->setDefaultTextOption(document_->defaultTextOption()); });
}

void WrapKeeper::Recheck() {
    recheckPending_ = false;
    if (mode_() != QTextOption::WrapAnywhere) return;
    if (WrapModeFor(document_->toRawText()) != QTextOption::WrapAnywhere)
        setMode_(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace platform
