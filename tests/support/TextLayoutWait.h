// What the layout tests ask of a text edit's document: how far it is laid
// out, waiting until it is, and where its lines start.
#pragma once

#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace testsupport {

inline bool LaidOutToTheEnd(const QTextEdit& edit) {
    const QTextLayout* last = edit.document()->lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Runs events until the edit's text is laid out to the end and for `after`
// more, so that whatever the layout tells on its timers has arrived. False
// when the layout never got there.
inline bool Settle(QTextEdit& edit, std::chrono::milliseconds after = std::chrono::milliseconds(100)) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::seconds(120);
    while (!LaidOutToTheEnd(edit)) {
        if (Clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (const auto end = Clock::now() + after; Clock::now() < end;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return true;
}

// Line starts, block by block, of the blocks the layout has laid out.
inline std::vector<std::vector<int>> LineStarts(const QTextDocument& doc) {
    std::vector<std::vector<int>> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        std::vector<int> starts;
        if (const QTextLayout* layout = block.layout())
            for (int i = 0; i < layout->lineCount(); ++i) starts.push_back(layout->lineAt(i).textStart());
        out.push_back(std::move(starts));
    }
    return out;
}

}  // namespace testsupport
