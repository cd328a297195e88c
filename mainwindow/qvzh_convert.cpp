// The eight conversion buttons: the selection, or the whole text, through the
// engine routine of the button's direction, and the result shown everywhere.
#include <array>
#include <exception>
#include <string>
#include <type_traits>

#include "engine/Mod.h"
#include "engine/Module1.h"
#include "engine/Module2.h"
#include "engine/th.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Form.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

using Routine = std::u16string (*)(const std::u16string&);

enum class PageStep { None, ToBig5, ToGb2312 };
enum class Finish { Show, Keep, InternalCode };

struct Direction {
    const char16_t* expected;  // code type the text must show; null: no check
    Routine routine;
    PageStep page;
    Finish finish;  // Show: the simulated display is made visible
};

const std::array<Direction, 8> kDirections{{
    {u"GBK", Mod::GbkToBig5, PageStep::ToBig5, Finish::Show},
    {u"BIG5", Mod::Big5ToGbkSimplified, PageStep::ToGb2312, Finish::Keep},
    {u"GBK", Mod::GbkToBig5, PageStep::ToBig5, Finish::Show},
    {u"BIG5", Mod::Big5ToGbkTraditional, PageStep::ToGb2312, Finish::Show},
    {u"GBK", Mod::GbkTraditionalToSimplified, PageStep::None, Finish::Show},
    {u"GBK", Mod::GbkSimplifiedToTraditional, PageStep::None, Finish::Show},
    {nullptr, Module2::CharsToInternalCode, PageStep::None, Finish::InternalCode},
    {nullptr, Module2::InternalCodeToChars, PageStep::None, Finish::Keep},
}};

// Runs the command's steps. Without the trap a failing step is passed over;
// with it, the first failure shows "转换可能有误！" and ends the command. A
// step fails by throwing or by giving false.
class Steps {
public:
    bool trapped = false;

    template <class F>
    bool operator()(F&& f) {
        bool ok = true;
        try {
            if constexpr (std::is_void_v<decltype(f())>)
                f();
            else
                ok = static_cast<bool>(f());
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok || !trapped) return true;
        if (!platform::Ended())
            platform::MsgBox(QStringLiteral("转换可能有误！"), platform::vbOKOnly | platform::vbExclamation,
                             QStringLiteral("提示"));
        return false;
    }
};

// The editing pane takes no typing while the conversion runs, so nothing the
// user types meanwhile is written over by the result.
class ReadOnlyWhile {
public:
    explicit ReadOnlyWhile(platform::RichTextBox* box) : box_(box), was_(box && box->isReadOnly()) {
        if (box_) box_->setReadOnly(true);
    }
    ~ReadOnlyWhile() {
        if (box_) box_->setReadOnly(was_);
    }
    ReadOnlyWhile(const ReadOnlyWhile&) = delete;
    ReadOnlyWhile& operator=(const ReadOnlyWhile&) = delete;

private:
    QPointer<platform::RichTextBox> box_;
    bool was_;
};

}  // namespace

void qvzh::Command2_Click(int Index) {
    if (Index < 0 || Index >= static_cast<int>(kDirections.size())) return;
    // One conversion at a time; clicks meanwhile are set aside.
    if (TextWork::Running() || platform::Ended() || !RichTextBox1) return;
    const TextWork work;
    const Direction& d = kDirections[static_cast<std::size_t>(Index)];
    QPointer<platform::RichTextBox> box = RichTextBox1;
    // Everything after an event has run: the program may have ended, and
    // with it the window.
    auto gone = [&] { return platform::Ended() || !box || !WebBrowser1; };
    Steps step;

    // 1.
    step([&] {
        box->SetFontSize(10);
        Text2.SetFontSize(10);
    });
    // 2. Typing queued before the click is still served.
    step([&] { box->SetFocus(); });
    platform::DoEventsNow();
    if (gone()) return;
    const ReadOnlyWhile readOnly(box);

    if (!box->Text().empty()) {
        // 4.
        platform::DoEventsNow();
        if (gone()) return;
        Mod::OriginalText = box->Text();
        // 5.
        platform::DoEventsNow();
        if (gone()) return;
        // 6. The direction check.
        if (d.expected && Label2.Caption() != Q(d.expected)) {
            const int answer =
                platform::MsgBox(QStringLiteral("转换方向可能有误，仍坚持转换吗？"),
                                 platform::vbYesNo | platform::vbExclamation, QStringLiteral("提示"));
            if (answer == platform::vbNo || gone()) return;
        }
        // 7. The selection, or the whole text. The place of the selection is
        // kept: clicks while the routine runs may move it, and the result
        // belongs where the text was taken.
        const int selStart = box->SelStart();
        const int selLength = box->SelLength();
        const bool whole = selLength == 0 || box->SelText().empty();
        Mod::TextToConvert = whole ? box->Text() : box->SelText();
        step.trapped = Index == 1 && whole;
        if (Index == 7) Module2::InternalCodeError = 0;

        // 8.
        std::u16string result;
        bool converted = false;
        if (!step([&] {
                result = d.routine(Mod::TextToConvert);
                converted = true;
            }))
            return;
        // The routine let events run at every step; a program closed meanwhile
        // writes nothing more.
        if (gone()) return;
        // A routine that failed has no result to write: the text stays.
        if (!step([&] {
                if (!converted) return;
                if (whole) {
                    box->SetText(result);
                } else {
                    box->SetSelStart(selStart);
                    box->SetSelLength(selLength);
                    box->SetSelText(result);
                }
            }))
            return;
        // 9. The page's charset declaration follows a GBK/BIG5 conversion.
        if (d.page != PageStep::None) {
            const QString file = Q(th::CurrentFile);
            if (MainLayout::Ending(file, 3) == QLatin1String("HTM") ||
                MainLayout::Ending(file, 4) == QLatin1String("HTML")) {
                if (!step([&] {
                        if (d.page == PageStep::ToBig5)
                            th::RewriteCharsetToBig5(*box);
                        else
                            th::RewriteCharsetToGb2312(*box);
                    }))
                    return;
            }
        }
        // 10. A rejected internal code: the text from before the click.
        if (Index == 7 && Module2::InternalCodeError == 1) {
            if (!step([&] { box->SetText(Mod::OriginalText); })) return;
            Module2::InternalCodeError = 0;
        }
        // 11.
        if (d.finish != Finish::InternalCode) {
            // The detection may switch the display's character set; the
            // display then shows the result once, not the old text first.
            const platform::TextBox::RenderHold hold(Text2);
            if (!step([&] { Module1::DetectCodeType(); })) return;
            if (gone()) return;
            if (!step([&] {
                    Text2.SetText(Q(box->Text()));
                    if (d.finish == Finish::Show) Text2.SetVisible(true);
                }))
                return;
            if (!step([&] { return ScratchPage::Save(*box); })) return;
        } else {
            if (!step([&] { return ScratchPage::Save(*box); })) return;
            Label2.SetCaption(QString());
        }
    }

    // 12. A showing web preview follows the new text.
    if (!step([&] {
            if (WebBrowser1->Visible()) Command9_Click();
        }))
        return;
    if (gone()) return;
    // 13. A widened editing pane comes back to its normal width.
    if (!step([&] {
            if (!MainLayout::EditorWidened(*this)) return;
            box->SetWidth(Frame2.Width());
            if (!WebBrowser1->Visible()) {
                Text2.SetVisible(true);
                Text2.SetHeight(box->Height());
                Text2.SetWidth(Frame3.Width());
                Text2.SetLeft(Frame3.Left());
            }
            MainLayout::NarrowEditor(*this);
        }))
        return;
    // 14.
    Mod::BatchMode = 0;
}
