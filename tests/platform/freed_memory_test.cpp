// A long document dropped from a pane (replaced or cleared) gives its memory
// back to the system: the C library would otherwise keep the freed heap, and
// the process would stay as large as the longest text it ever showed.
#include "platform/FreedMemory.h"

#include <functional>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Form.h"
#include "platform/RichTextBox.h"
#include "platform/TextBox.h"
#include "tests/support/TextLayoutWait.h"

namespace {

using platform::RichTextBox;

// `lines` short lines of verse, CR LF between them: seven characters and a
// stop each, the shape of text that holds the most blocks per megabyte.
std::u16string Verse(int lines) {
    static const std::u16string pool = u"春江潮水连海平月共生滟随波千万里何处无光流宛转绕芳甸花林皆似霰空";
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines) * 10);
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < 7; ++k) text += pool[(i * 7 + k * 3) % pool.size()];
        text += i % 2 ? u"。\r\n" : u"，\r\n";
    }
    return text;
}

// Lines enough for a long document (nine characters each in the document).
const int kLongLines = platform::kLongDocument / 8;

// Resident memory of this process, in KiB.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void RunEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A long text shown and laid out to its end in the editing pane, then a poem
// loaded over it: the process comes back near where it was before the long
// text, not at its peak. Memory of this process alone, no clock: other
// programs on the machine do not move it.
TEST(FreedMemory, ALongTextReplacedByAShortOneGivesItsMemoryBack) {
    const long start = ResidentKb();
    if (start < 0) GTEST_SKIP() << "no /proc/self/status";
    RichTextBox box;
    box.resize(295, 374);
    box.show();
    box.SetText(u"静夜思");
    RunEvents();
    // From a heap given back: the long text then cannot live in room that
    // tests before this one freed.
    platform::GiveBackFreedMemory();
    const long before = ResidentKb();

    box.SetText(Verse(kLongLines));
    ASSERT_TRUE(testsupport::Settle(box));
    const long peak = ResidentKb();
    ASSERT_GT(peak - before, 40 * 1024) << "the long text took too little to tell";

    QTemporaryDir dir;
    const QString poem = dir.filePath(QStringLiteral("poem.txt"));
    {
        QFile f(poem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xBE\xB2\xD2\xB9\xCB\xBC\r\n\xB4\xB2\xC7\xB0\xC3\xF7\xD4\xC2\xB9\xE2\r\n");
    }
    ASSERT_TRUE(box.LoadFile(poem));
    ASSERT_TRUE(testsupport::Settle(box));
    RunEvents();
    const long after = ResidentKb();
    EXPECT_LT(after - before, (peak - before) / 4)
        << "before " << before << " KiB, with the long text " << peak << " KiB, after " << after << " KiB";
    EXPECT_EQ(box.Text(), u"静夜思\r\n床前明月光\r\n");
}

class Host : public platform::Form {
public:
    Host() : Form("FreedMemoryHost") {}

protected:
    void CreateControls() override { SetSize(9000, 6000); }
};

// A pane's whole content replaced or cleared queues one giving back when a
// long document went with it, and none for a short one: trimming the heap
// walks all of it, too dear for every small text set. (A file loaded over a
// long text: above.)
TEST(FreedMemory, OnlyALongDocumentDroppedQueuesAGivingBack) {
    const std::u16string longText = Verse(kLongLines);
    Host form;
    platform::TextBox display{&form};
    form.Show();
    display.Create(form, 100, 100, 4000, 4000);
    display.SetMultiLine(true);
    display.SetScrollBars(2);
    RichTextBox box;

    struct Step {
        const char* what;
        std::function<void()> run;
        bool queued;
    };
    const Step steps[] = {
        {"a long text set over a short one", [&] { box.SetText(longText); }, false},
        {"a long text set over a long one (a conversion)", [&] { box.SetText(longText); }, true},
        {"a long text cleared", [&] { box.SetText(u""); }, true},
        {"the display given a long text", [&] { display.SetText(QString::fromStdU16String(longText)); }, false},
        {"the display's long text replaced by a short one", [&] { display.SetText(QStringLiteral("abc")); }, true},
    };
    for (const Step& step : steps) {
        ASSERT_FALSE(platform::GiveBackPending()) << step.what;
        step.run();
        EXPECT_EQ(platform::GiveBackPending(), step.queued) << step.what;
        RunEvents();
        EXPECT_FALSE(platform::GiveBackPending()) << step.what << ": given back at the next round of events";
    }
}

}  // namespace
