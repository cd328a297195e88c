#pragma once
// The find-and-replace window: searches the main window's editing pane for a
// text, letter case ignored, forward from the caret; selects each match it
// takes and colours it red; replaces one match at a time or all of them; and
// counts in two status lines. It has no document of its own.
#include <cstdint>
#include <optional>
#include <vector>

#include <QPoint>
#include <QString>

#include "platform/Controls.h"
#include "platform/Form.h"

namespace platform {
class RichTextBox;
}

class FindForm : public platform::Form {
public:
    FindForm();

    // ---- Controls, front to back ---------------------------------------------
    platform::Label Label3{this};
    platform::Label lblfind{this};
    platform::TextBox txtFind{this};
    platform::Label lblReplace{this};
    platform::TextBox txtReplace{this};
    platform::CommandButton FindNext{this};
    platform::CommandButton Findall{this};
    platform::CommandButton Replace{this};
    platform::CommandButton ReplaceAll{this};
    platform::CommandButton Cancel{this};
    platform::Label Label1{this};
    platform::Label Label2{this};
    platform::Image Image1{this};

    // ---- Window variables: they belong to the window object, so closing the
    // window keeps them ---------------------------------------------------------
    std::int32_t FoundCount = 0;     // matches counted, shown in Label1
    std::int32_t ReplacedCount = 0;  // replacements made, shown in Label2
    // 1-based position where the last search began; 0 until the first search.
    std::int32_t SearchStart = 0;
    // The last position a match may reach: the text's length when the last
    // search was prepared.
    std::int32_t SearchEnd = 0;
    // 1: FindString replaces the match it selects; 0: it only selects.
    std::int32_t ReplaceMode = 0;

    // Finds strFind in the pane at or after 1-based lngStart, ending no later
    // than lngEnd; selects it in red (replacing it in replace mode). False
    // when there is no such match.
    bool FindString(const QString& strFind, const QString& strReplace, std::int32_t lngStart, std::int32_t lngEnd);

    // ---- Handlers -----------------------------------------------------------------
    void FindNext_Click();
    void Findall_Click();
    void Replace_Click();
    void ReplaceAll_Click();
    void Cancel_Click();
    void txtFind_Change();
    void txtReplace_Change();

    // The window's outline, in pixels (shared with the import window).
    static const std::vector<QPoint>& OutlinePoints();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

private:
    // Before each search: start after the current selection (at 1 before the
    // first search ever), end at the text's end, the selection in red.
    void PrepareSearch();
    bool SearchTextMissing(platform::Label& status);

    // The pane's text while one click's searches run (find all, replace
    // all, replace), so that a search need not read the whole text back
    // from the pane. Searches only go forward: after a replacement the text
    // from its end on is still `base` from `frontier - shift` on.
    struct Mirror {
        QString base;
        qsizetype frontier = 0;   // pane index where the mirrored tail begins
        qsizetype shift = 0;      // pane index - base index within the tail
    };
    class Batch;
    bool batch_ = false;
    std::optional<Mirror> mirror_;
    // The first match of strFind at or after the 0-based pane index `from`
    // (-1 when none); the text's length in `length`.
    qsizetype Search(platform::RichTextBox& pane, const QString& strFind, qsizetype from, qsizetype& length);
    // After the pane's match at `at` (`removed` characters) became strReplace.
    void FollowReplacement(platform::RichTextBox& pane, qsizetype at, const QString& strFind, qsizetype removed,
                           const QString& strReplace);
};
