// Long documents of short lines through the real window, offscreen.
//
// GBK texts of classical verse, lines of five or seven characters with a comma
// or stop and CR LF, of 10, 20 and 40 MiB (Arg: MiB), written to a folder once.
// The common word "明月" stands in every tenth line. Per size:
//   BM_Load       the file clicked in the window's file list
//   BM_ToBig5     "GBK简→BIG5" over the loaded text
//   BM_FindAll    find all of "明月" in the find window over the loaded text
//   BM_PlainPeer  the peer: a bare QPlainTextEdit of the pane's size given the
//                 same text (decoded beforehand)
//   BM_WidthToggle  "编辑转换窗口大小切换" both ways (see there)
//   BM_DisplayToggle  "模拟显示窗口大小切换" both ways (see there)
// Each reports (medians):
//   to_idle_s         from the click until the loop is idle: the text laid out
//                     to its end and no round of events took 2 ms for 500 ms
//   longest_round_ms  the longest single round of events, the click's own
//                     handler included: how long the window went without
//                     answering
//   peak_rss_mb       the process's peak resident memory so far (run one size
//                     alone, --benchmark_filter=/40, for that size's figure)
//
// An RTF document of about 10 MiB (rtf_mib: the 2 MiB text, every line's
// first character red; RTF writes each Chinese character as two escaped
// bytes) is loaded from the file list and converted the same way:
// BM_RtfLoad, BM_RtfToBig5.
//
// Editing a loaded text of 5, 10 or 40 MiB (BM_Edit), the caret in the middle
// of the text and the pane focused, against the same keys in a bare
// QPlainTextEdit holding the same text (BM_EditPeer). Each action is a key
// sent to the pane as the window system sends it; its figure is the time of
// its own handler and of every round of events after it that took CPU, until
// none did for 200 ms (the repaint and any layout left to the steps
// included), and the CPU time of the same (<name>_cpu_ms); the median of
// three repetitions, in ms:
//   enter, enter_undo, enter_redo, keypad_enter (and its undo),
//   paste10 (Ctrl+V of ten lines), paste10_undo,
//   delete10 (Delete over a selection of ten lines), delete10_undo,
//   letter, letter_undo: the yardstick the others should come near.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "codepage/Codepage.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/qvzh.h"
#include "platform/Form.h"
#include "platform/FreedMemory.h"
#include "platform/RichTextBox.h"
#include "WindowBenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

const char16_t* const kWord = u"明月";

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// Verse of `mib` MiB in GBK.
std::string Verse(int mib) {
    static const std::u16string pool =
        u"春江潮水连海平月共生滟随波千万里何处无光流宛转绕芳甸花林皆似霰空里霜飞不觉汀上白沙看见天一色"
        u"纤尘皎孤轮畔人初照年代穷已只相望但知待谁送长云去悠青枫浦胜愁家今夜扁舟子思楼可怜徘徊应离妆镜台";
    const std::size_t bytes = static_cast<std::size_t>(mib) << 20;
    std::u16string text;
    text.reserve(bytes / 2);
    unsigned seed = 20240601;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::size_t size = 0;  // GBK bytes so far
    for (int line = 0; size + 20 < bytes; ++line) {
        const int length = next() % 2 ? 5 : 7;
        int k = 0;
        if (line % 10 == 3) {
            text += kWord;
            k = 2;
        }
        for (; k < length; ++k) text += pool[next() % pool.size()];
        text += line % 2 ? u"。\r\n" : u"，\r\n";
        size += 2 * (length + 1) + 2;
    }
    return codepage::encode936(text);
}

QString TextFile(int mib) {
    static std::map<int, QString> files;
    auto& path = files[mib];
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("verse%1.txt").arg(mib, 2, 10, QLatin1Char('0')));
        const std::string bytes = Verse(mib);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

QString RtfFile() {
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("verse.rtf"));
        platform::RichTextBox box;
        box.LoadFile(TextFile(2));
        // Every line's first character red: a document with formatting.
        QTextCursor cursor(box.document());
        QTextCharFormat red;
        red.setForeground(Qt::red);
        cursor.beginEditBlock();
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
            if (b.length() < 2) continue;
            cursor.setPosition(b.position());
            cursor.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(red);
        }
        cursor.endEditBlock();
        box.SaveFile(path, platform::RichTextBox::rtfRTF);
    }
    return path;
}

bool LaidOutToTheEnd(const QTextDocument& doc) {
    const QTextLayout* last = doc.lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Runs events until the text is laid out to its end and no round of events
// took 2 ms or more for 500 ms, or 600 s have passed. Gives when the last
// busy round ended; `longest` takes the longest round, in ms.
Clock::time_point Settle(const QTextDocument& doc, double& longest) {
    const auto until = Clock::now() + std::chrono::seconds(600);
    auto lastBusy = Clock::now();
    while ((Clock::now() - lastBusy < std::chrono::milliseconds(500) || !LaidOutToTheEnd(doc)) &&
           Clock::now() < until) {
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto end = Clock::now();
        longest = std::max(longest, Seconds(end - t) * 1000);
        if (end - t >= std::chrono::milliseconds(2) || !LaidOutToTheEnd(doc)) lastBusy = end;
    }
    return lastBusy;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A memory figure of this process in MB, by its key in /proc/self/status
// ("VmRSS:" resident now, "VmHWM:" its peak).
double StatusMb(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double PeakRssMb() { return StatusMb("VmHWM:"); }

qvzh& Window() {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    return w;
}

// Clicks `file` in the window's file list: choosing the entry raises the
// list's Click, which loads the file (once).
void ClickInList(qvzh& w, const QString& file) {
    w.File1.SetPath(Folder().path());
    const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    for (int i = 0; i < w.File1.ListCount(); ++i)
        if (w.File1.List(i) == name) w.File1.SetListIndex(i);
}

void Empty(qvzh& w) {
    w.RichTextBox1->SetText(u"");
    double ignored = 0;
    Settle(*w.RichTextBox1->document(), ignored);
}

// Times `click` (after `prepare`, untimed) to idle.
template <class Prepare, class Click>
void Timed(benchmark::State& state, Prepare prepare, Click click) {
    qvzh& w = Window();
    std::vector<double> idle;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(w);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        click(w);
        // The click's own handler is a round the window does not answer in.
        longest = std::max(longest, Seconds(Clock::now() - t0) * 1000);
        const auto end = Settle(*w.RichTextBox1->document(), longest);
        idle.push_back(Seconds(std::max(end, t0) - t0));
    }
    state.counters["to_idle_s"] = Median(idle);
    state.counters["longest_round_ms"] = longest;
    state.counters["chars"] = w.RichTextBox1->TextLength();
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void Loaded(qvzh& w, const QString& file) {
    Empty(w);
    ClickInList(w, file);
    double ignored = 0;
    Settle(*w.RichTextBox1->document(), ignored);
}

void BM_Load(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    Timed(state, [](qvzh& w) { Empty(w); }, [&](qvzh& w) { ClickInList(w, file); });
}

void BM_ToBig5(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    Timed(state, [&](qvzh& w) { Loaded(w, file); }, [](qvzh& w) { w.Command2_Click(0); });
}

void BM_FindAll(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    Timed(
        state,
        [&](qvzh& w) {
            Loaded(w, file);
            FindForm& f = platform::FormInstance<FindForm>();
            if (!f.IsLoaded()) f.Show();
            f.txtFind.SetText(QString());
            f.txtFind.SetText(QString::fromUtf16(kWord));
            QCoreApplication::processEvents();
        },
        [&](qvzh&) {
            FindForm& f = platform::FormInstance<FindForm>();
            f.Findall_Click();
            state.counters["found"] = f.FoundCount - 1;
        });
}

void BM_PlainPeer(benchmark::State& state) {
    const std::string bytes = Verse(static_cast<int>(state.range(0)));
    const QString text = QString::fromStdU16String(codepage::decode936(bytes));
    qvzh& w = Window();
    std::vector<double> idle;
    double longest = 0;
    for (auto _ : state) {
        QPlainTextEdit peer;
        peer.setFont(w.RichTextBox1->font());
        peer.resize(w.RichTextBox1->size());
        peer.show();
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        peer.setPlainText(text);
        longest = std::max(longest, Seconds(Clock::now() - t0) * 1000);
        const auto end = Settle(*peer.document(), longest);
        idle.push_back(Seconds(std::max(end, t0) - t0));
    }
    state.counters["to_idle_s"] = Median(idle);
    state.counters["longest_round_ms"] = longest;
    state.counters["peak_rss_mb"] = PeakRssMb();
}

// The editing pane's own load of the file, the rest of the window left out.
void BM_PaneLoad(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    Timed(state, [](qvzh& w) { Empty(w); }, [&](qvzh& w) { w.RichTextBox1->LoadFile(file); });
}

// The simulated display given the same text, the rest of the window left out.
void BM_DisplaySet(benchmark::State& state) {
    const std::string bytes = Verse(static_cast<int>(state.range(0)));
    const QString text = QString::fromStdU16String(codepage::decode936(bytes));
    Timed(state, [](qvzh& w) { w.Text2.SetText(QString()); }, [&](qvzh& w) { w.Text2.SetText(text); });
}

void BM_RtfLoad(benchmark::State& state) {
    const QString file = RtfFile();
    Timed(state, [](qvzh& w) { Empty(w); }, [&](qvzh& w) { ClickInList(w, file); });
    state.counters["rtf_mib"] = static_cast<double>(QFileInfo(file).size()) / (1 << 20);
}

void BM_RtfToBig5(benchmark::State& state) {
    const QString file = RtfFile();
    Timed(state, [&](qvzh& w) { Loaded(w, file); }, [](qvzh& w) { w.Command2_Click(0); });
}

// --- Memory given back after a long document ---
//
// BM_MemoryBack: the verse of Arg MiB clicked in the file list and laid out
// to its end, then a poem of about 1 KB clicked and the window left idle.
// Reports, in MB:
//   rss_start_mb   resident before the long text (after what ran before it:
//                  run it alone, --benchmark_filter=MemoryBack/40)
//   peak_rss_mb    the peak while the long text loaded and laid out
//   rss_long_mb    resident with the long text shown
//   rss_small_mb   resident once the poem is shown and the window idle
// and, in ms, the longest round of events of each load (its click's own
// handler included): long_longest_round_ms, small_longest_round_ms (the
// giving back included).

// Resident memory now, in MB.
double RssMb() { return StatusMb("VmRSS:"); }

// Starts the peak of resident memory afresh from what is resident now.
void ResetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

QString PoemFile() {
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("poem.txt"));
        std::u16string poem;
        while (poem.size() < 500) poem += u"静夜思\r\n床前明月光，\r\n疑是地上霜。\r\n举头望明月，\r\n低头思故乡。\r\n";
        const std::string bytes = codepage::encode936(poem);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

void BM_MemoryBack(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    const QString poem = PoemFile();
    qvzh& w = Window();
    double start = 0, peak = 0, withLong = 0, small = 0, longLongest = 0, smallLongest = 0;
    for (auto _ : state) {
        Loaded(w, poem);
        start = RssMb();
        ResetPeakRss();
        const auto t = Clock::now();
        ClickInList(w, file);
        longLongest = Seconds(Clock::now() - t) * 1000;
        Settle(*w.RichTextBox1->document(), longLongest);
        withLong = RssMb();
        peak = PeakRssMb();
        const auto t0 = Clock::now();
        ClickInList(w, poem);
        smallLongest = Seconds(Clock::now() - t0) * 1000;
        Settle(*w.RichTextBox1->document(), smallLongest);
        small = RssMb();
    }
    state.counters["rss_start_mb"] = start;
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_long_mb"] = withLong;
    state.counters["rss_small_mb"] = small;
    state.counters["long_longest_round_ms"] = longLongest;
    state.counters["small_longest_round_ms"] = smallLongest;
}

// The giving back alone: the verse of Arg MiB loaded and laid out, both panes
// emptied without a round of events between, then the freed memory given
// back at once (give_back_ms; rss_before_mb, rss_after_mb around it).
void BM_GiveBack(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    qvzh& w = Window();
    double before = 0, after = 0;
    std::vector<double> took;
    for (auto _ : state) {
        state.PauseTiming();
        Loaded(w, file);
        w.RichTextBox1->SetText(u"");
        w.Text2.SetText(QString());
        before = RssMb();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        platform::GiveBackFreedMemory();
        took.push_back(Seconds(Clock::now() - t0) * 1000);
        after = RssMb();
    }
    state.counters["give_back_ms"] = Median(took);
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = after;
}

// Clicks a width toggle twice (widen, then narrow), running the loop to idle
// after each: per direction, the longest round of events (the click's own
// handler included) and the time to idle.
void ToggleBothWays(qvzh& w, void (qvzh::*click)(), double longest[2], std::vector<double> idle[2]) {
    for (int way = 0; way < 2; ++way) {
        const auto t0 = Clock::now();
        (w.*click)();
        longest[way] = std::max(longest[way], Seconds(Clock::now() - t0) * 1000);
        const auto end = Settle(*w.RichTextBox1->document(), longest[way]);
        idle[way].push_back(Seconds(std::max(end, t0) - t0));
    }
}

void ReportToggle(benchmark::State& state, const double longest[2], const std::vector<double> idle[2]) {
    state.counters["widen_longest_round_ms"] = longest[0];
    state.counters["widen_to_idle_s"] = Median(idle[0]);
    state.counters["narrow_longest_round_ms"] = longest[1];
    state.counters["narrow_to_idle_s"] = Median(idle[1]);
}

// "编辑转换窗口大小切换" (the editing pane's width toggle) over a loaded text
// (Arg 0: MiB), as loaded (Arg 1: 0) or after "GBK简→BIG5" (1), with the
// caret at the text's start (Arg 2: 0) or at its end, in view (1): the pane
// is widened, the loop run to idle, then narrowed back. Reports per direction
// the longest round of events (the click's own handler included) and the time
// to idle; the whole text is laid out again at the new width each time.
void BM_WidthToggle(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    const bool converted = state.range(1) != 0;
    qvzh& w = Window();
    // The simulated display as the window starts (narrowing gives it the
    // frame's width): each run begins as in a fresh window.
    static const int displayWidth = w.Text2.Width();
    std::vector<double> idle[2];
    double longest[2] = {0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        w.Text2.SetWidth(displayWidth);
        Loaded(w, file);
        if (converted) {
            w.Command2_Click(0);
            double ignored = 0;
            Settle(*w.RichTextBox1->document(), ignored);
        }
        if (state.range(2) != 0) {
            w.RichTextBox1->SetFocus();
            w.RichTextBox1->SetSelStart(w.RichTextBox1->TextLength());
            double ignored = 0;
            Settle(*w.RichTextBox1->document(), ignored);
        }
        state.ResumeTiming();
        ToggleBothWays(w, &qvzh::Command5_Click, longest, idle);
    }
    ReportToggle(state, longest, idle);
    state.counters["chars"] = w.RichTextBox1->TextLength();
}

// --- Editing ---

// A key pressed and released on `target`, as the window system delivers it.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs events until no round has taken a millisecond of CPU for 200 ms.
// `busyMs` and `busyCpuMs` add up the wall and CPU time of the rounds that
// did (on a busy machine an idle round may take long on the wall clock, never
// in CPU); `longest` takes the longest round.
void Quiet(double& longest, double& busyMs, double& busyCpuMs) {
    const auto until = Clock::now() + std::chrono::seconds(120);
    auto lastBusy = Clock::now();
    while (Clock::now() - lastBusy < std::chrono::milliseconds(200) && Clock::now() < until) {
        const double cpu = ThreadCpuMs();
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto end = Clock::now();
        const double roundCpu = ThreadCpuMs() - cpu;
        longest = std::max(longest, Seconds(end - t) * 1000);
        if (roundCpu >= 1) {
            lastBusy = end;
            busyMs += Seconds(end - t) * 1000;
            busyCpuMs += roundCpu;
        }
    }
}

// The edits of BM_Edit on `edit` (the pane or the peer), the caret in the
// middle of its text; the figures as counters.
template <class Edit>
void EditActions(benchmark::State& state, Edit& edit) {
    QString tenLines;
    for (int i = 0; i < 10; ++i) tenLines += QStringLiteral("粘贴的第%1行诗句，\n").arg(i);
    std::map<std::string, std::vector<double>> figures;
    double longest = 0;
    auto timed = [&](const std::string& name, auto act) {
        const double cpu0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        act();
        double busy = Seconds(Clock::now() - t0) * 1000;
        double busyCpu = ThreadCpuMs() - cpu0;
        longest = std::max(longest, busy);
        Quiet(longest, busy, busyCpu);
        figures[name].push_back(busy);
        figures[name + "_cpu"].push_back(busyCpu);
    };
    auto middle = [&] {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(edit.document()->characterCount() / 2);
        cursor.movePosition(QTextCursor::StartOfBlock);
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        double ignored = 0;
        Quiet(ignored, ignored, ignored);
    };
    const QString enter = QStringLiteral("\r");
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            middle();
            timed("letter", [&] { Key(&edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
            timed("letter_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
            timed("enter", [&] { Key(&edit, Qt::Key_Return, Qt::NoModifier, enter); });
            timed("enter_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
            timed("enter_redo", [&] { Key(&edit, Qt::Key_Y, Qt::ControlModifier); });
            timed("enter_redo_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
            timed("keypad_enter", [&] { Key(&edit, Qt::Key_Enter, Qt::KeypadModifier, enter); });
            timed("keypad_enter_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
            QApplication::clipboard()->setText(tenLines);
            timed("paste10", [&] { Key(&edit, Qt::Key_V, Qt::ControlModifier); });
            timed("paste10_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
            middle();
            QTextCursor selection = edit.textCursor();
            selection.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 10);
            edit.setTextCursor(selection);
            timed("delete10", [&] { Key(&edit, Qt::Key_Delete); });
            timed("delete10_undo", [&] { Key(&edit, Qt::Key_Z, Qt::ControlModifier); });
        }
    }
    for (const auto& [name, values] : figures) state.counters[name + "_ms"] = Median(values);
    state.counters["longest_round_ms"] = longest;
    state.counters["paragraphs"] = edit.document()->blockCount();
}

void BM_Edit(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    qvzh& w = Window();
    Loaded(w, file);
    w.RichTextBox1->SetFocus();
    const std::u16string before = w.RichTextBox1->Text();
    EditActions(state, *w.RichTextBox1);
    // Every edit was taken back.
    if (w.RichTextBox1->Text() != before) state.SkipWithError("the text differs after the undos");
}

void BM_EditPeer(benchmark::State& state) {
    const std::string bytes = Verse(static_cast<int>(state.range(0)));
    qvzh& w = Window();
    Empty(w);
    QPlainTextEdit peer;
    peer.setFont(w.RichTextBox1->font());
    peer.resize(w.RichTextBox1->size());
    peer.show();
    peer.setPlainText(QString::fromStdU16String(codepage::decode936(bytes)));
    double ignored = 0;
    Settle(*peer.document(), ignored);
    peer.setFocus();
    EditActions(state, peer);
}

// "模拟显示窗口大小切换" (the preview's width toggle) with the simulated display
// showing a loaded text (Arg 0: MiB), as loaded (Arg 1: 0) or after
// "GBK简→BIG5" (1): the display is widened over the editing pane, the loop run
// to idle, then narrowed back. The first width change after a load is the one
// that used to lay out the whole display text. Reports per direction the
// longest round of events (the click's own handler included) and the time to
// idle.
void BM_DisplayToggle(benchmark::State& state) {
    const QString file = TextFile(static_cast<int>(state.range(0)));
    const bool converted = state.range(1) != 0;
    qvzh& w = Window();
    std::vector<double> idle[2];
    double longest[2] = {0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        if (w.Text2.Left() == w.Frame2.Left()) w.Command7_Click();  // start narrow
        Loaded(w, file);
        if (converted) {
            w.Command2_Click(0);
            double ignored = 0;
            Settle(*w.RichTextBox1->document(), ignored);
        }
        if (!w.Text2.Visible()) {
            state.SkipWithError("the simulated display is not shown");
            break;
        }
        state.ResumeTiming();
        ToggleBothWays(w, &qvzh::Command7_Click, longest, idle);
    }
    ReportToggle(state, longest, idle);
    state.counters["lines"] = w.Text2.widget() ? static_cast<double>(
        qobject_cast<QPlainTextEdit*>(w.Text2.widget())->document()->blockCount()) : 0;
}

BENCHMARK(BM_PlainPeer)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PaneLoad)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DisplaySet)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Load)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ToBig5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FindAll)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RtfLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RtfToBig5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MemoryBack)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GiveBack)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WidthToggle)
    ->ArgsProduct({{10, 40}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_EditPeer)->Arg(5)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Edit)->Arg(5)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DisplayToggle)
    ->ArgsProduct({{10, 40}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
