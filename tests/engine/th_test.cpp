// The charset declaration rewriters.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "engine/TextBox.h"
#include "engine/th.h"

namespace {

using enginetest::EngineTest;

// A plain-text box with a selection, as the rewriters see a rich-text box.
class FakeTextBox : public engine::TextBox {
public:
    explicit FakeTextBox(std::u16string text) : text_(std::move(text)) {}

    std::u16string Text() const override { return text_; }
    int SelStart() const override { return start_; }
    // Clamps the caret to the text's end, so a later substr or replace never starts past the text;
    // on an empty text any start becomes 0.
    void SetSelStart(int start) override {
        start_ = std::min<int>(start, static_cast<int>(text_.size()));
        length_ = 0;  // moving the caret drops the selection
    }
    int SelLength() const override { return length_; }
    // Clamps the length to what remains after the caret: with an empty text, start 0 and a request
    // of 1 give length 0.
    void SetSelLength(int length) override {
        length_ = std::min<int>(length, static_cast<int>(text_.size()) - start_);
    }
    std::u16string SelText() const override { return text_.substr(start_, length_); }
    // Replaces the selection and leaves the caret just after the inserted text with nothing
    // selected. For "a charset=big5" with start 2 and length 14, writing "charset=gb2312" gives
    // start 16.
    void SetSelText(const std::u16string& text) override {
        text_.replace(start_, length_, text);
        start_ += static_cast<int>(text.size());
        length_ = 0;
        ++replacements;
    }

    // Counts SetSelText calls, so a test can tell one rewrite from none or several.
    int replacements = 0;

private:
    std::u16string text_;
    int start_ = 0;
    int length_ = 0;
};

class Rewriters : public EngineTest {};

struct RewriteCase {
    const char* name;
    bool toBig5;
    std::u16string before;
    std::u16string after;
    // The one-based position that th::CharsetPos should hold after the rewrite.
    int charsetPos;
};

// Builds a page head whose "charset=" begins at zero-based index 64, which is position 65 in the
// cases below.
std::u16string Head(const char16_t* charset) {
    return std::u16string(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; ") + charset +
           u"\"></head>";
}

TEST_F(Rewriters, Cases) {
    // The 23-character capital-form prefix plus 476 characters of padding put the lower-case token
    // at position 500.
    const std::u16string pad(476, u'x');
    const RewriteCase cases[] = {
        {"lower case to BIG5", true, Head(u"charset=gb2312") + u"<body>国</body>",
         Head(u"charset=big5") + u"<body>国</body>", 65},
        {"only capitals", true, Head(u"charset=GB2312"), Head(u"charset=big5"), 65},
        {"lower case wins over an earlier capital form", true,
         u"123456789charset=GB2312" + pad + u"charset=gb2312 end",
         u"123456789charset=GB2312" + pad + u"charset=big5 end", 500},
        {"only the first of two", true, u"charset=gb2312 charset=gb2312", u"charset=big5 charset=gb2312", 1},
        {"to GB2312 from capitals", false, Head(u"charset=BIG5"), Head(u"charset=gb2312"), 65},
        {"to GB2312 from lower case", false, u"a charset=big5", u"a charset=gb2312", 3},
        {"to GB2312: lower case first", false, u"charset=BIG5 charset=big5", u"charset=BIG5 charset=gb2312", 14},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextBox box(c.before);
        if (c.toBig5)
            th::RewriteCharsetToBig5(box);
        else
            th::RewriteCharsetToGb2312(box);
        EXPECT_EQ(box.Text(), c.after);
        EXPECT_EQ(th::CharsetPos, c.charsetPos);
        EXPECT_EQ(box.replacements, 1);
        // Nothing selected, the caret right after the new token.
        const int tokenLength = c.toBig5 ? 12 : 14;
        EXPECT_EQ(box.SelStart(), c.charsetPos - 1 + tokenLength);
        EXPECT_EQ(box.SelLength(), 0);
        // "gb2312" to "big5" shortens the text by two characters, and the reverse lengthens it by
        // two.
        EXPECT_EQ(static_cast<int>(box.Text().size()) - static_cast<int>(c.before.size()), c.toBig5 ? -2 : 2);
    }
}

TEST_F(Rewriters, OtherFormsAreNotRecognised) {
    const std::u16string untouched[] = {
        u"Charset=gb2312", u"CHARSET=GB2312", u"charset = gb2312", u"charset=\"gb2312\"", u"charset=gbk",
        u"charset=Gb2312", u"no declaration at all", u"",
    };
    for (const std::u16string& text : untouched) {
        SCOPED_TRACE(enginetest::RecordingHost::Narrow(text));
        FakeTextBox box(text);
        // Keeps the start inside short texts, including the empty one.
        box.SetSelStart(std::min<int>(3, static_cast<int>(text.size())));
        box.SetSelLength(1);
        const int start = box.SelStart();
        const int length = box.SelLength();
        // A stale non-zero value, so the check below shows the rewriter resets CharsetPos to 0
        // when nothing matches.
        th::CharsetPos = 99;
        th::RewriteCharsetToBig5(box);
        EXPECT_EQ(box.Text(), text);
        EXPECT_EQ(th::CharsetPos, 0);
        EXPECT_EQ(box.replacements, 0);
        // Selection and caret untouched.
        EXPECT_EQ(box.SelStart(), start);
        EXPECT_EQ(box.SelLength(), length);
    }
    // The GB2312 rewriter matches neither a capitalised keyword nor the hyphenated "big-5".
    FakeTextBox big5(u"Charset=Big5 charset=big-5");
    th::RewriteCharsetToGb2312(big5);
    EXPECT_EQ(big5.Text(), u"Charset=Big5 charset=big-5");
    EXPECT_EQ(th::CharsetPos, 0);
}

TEST_F(Rewriters, PositionsCountCharactersFromOne) {
    // Double-byte characters before the token count once each.
    FakeTextBox box(u"中文charset=gb2312");
    th::RewriteCharsetToBig5(box);
    EXPECT_EQ(th::CharsetPos, 3);
    EXPECT_EQ(box.Text(), u"中文charset=big5");
}

}  // namespace
