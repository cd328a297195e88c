#pragma once
// A recording stand-in for the main window, installed for the time of a test,
// and small helpers to write texts as code page 936 bytes.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Module2.h"
#include "engine/th.h"

namespace enginetest {

struct MessageBoxCall {
    std::u16string text;
    int style;
    std::u16string title;
};

class RecordingHost : public engine::Host {
public:
    // Everything the engine did, in order: "DoEvents", "Beep", "Width=N",
    // "MsgBox", "Label=..", "Option=N", "CopyLabel=..", "EditorText", "EditorSelText".
    mutable std::vector<std::string> log;  // the pane's reads are logged too
    int doEvents = 0;
    int beeps = 0;
    int trackWidth = 2700;
    int barWidth = 2715;
    std::vector<int> widths;  // every SetProgressBarWidth, in order
    std::vector<MessageBoxCall> messages;
    std::u16string editorText;
    std::u16string editorSelText;
    std::u16string label;
    std::u16string copyLabel = u"(untouched)";
    int option = -1;
    // Runs inside DoEvents, with the number of the call (from 1): stands for
    // whatever a window event might do while a conversion lets events run.
    std::function<void(int)> onDoEvents;

    void DoEvents() override {
        ++doEvents;
        log.push_back("DoEvents");
        if (onDoEvents) onDoEvents(doEvents);
    }
    void Beep() override {
        ++beeps;
        log.push_back("Beep");
    }
    int ProgressTrackWidth() const override { return trackWidth; }
    int ProgressBarWidth() const override { return barWidth; }
    void SetProgressBarWidth(int twips) override {
        barWidth = twips;
        widths.push_back(twips);
        log.push_back("Width=" + std::to_string(twips));
    }
    int MsgBox(const std::u16string& text, int style, const std::u16string& title) override {
        messages.push_back({text, style, title});
        log.push_back("MsgBox");
        return 1;
    }
    std::u16string EditorText() const override {
        log.push_back("EditorText");
        return editorText;
    }
    std::u16string EditorSelText() const override {
        log.push_back("EditorSelText");
        return editorSelText;
    }
    std::u16string CodeTypeLabel() const override { return label; }
    void SetCodeTypeLabel(const std::u16string& caption) override {
        label = caption;
        log.push_back("Label=" + Narrow(caption));
    }
    void SetCodeTypeCopyLabel(const std::u16string& caption) override {
        copyLabel = caption;
        log.push_back("CopyLabel=" + Narrow(caption));
    }
    void SelectCodeTypeOption(int index) override {
        option = index;
        log.push_back("Option=" + std::to_string(index));
    }

    static std::string Narrow(const std::u16string& s) {
        std::string out;
        for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
};

// Installs a fresh recording host and puts the shared variables the engine
// reads back to their start values; removes the host afterwards.
class EngineTest : public ::testing::Test {
protected:
    RecordingHost host;

    void SetUp() override {
        engine::SetHost(&host);
        Mod::BatchMode = 0;
        Mod::TextToConvert.clear();
        Module2::InternalCodeError = 0;
        th::CharsetPos = 0;
    }
    void TearDown() override {
        engine::SetHost(nullptr);
        Mod::BatchMode = 0;
    }
};

// The text whose code page 936 form is exactly these bytes.
inline std::u16string Gbk(std::initializer_list<int> bytes) {
    std::string raw;
    for (int b : bytes) raw.push_back(static_cast<char>(b));
    return codepage::decode936(raw);
}
inline std::u16string Gbk(const std::string& raw) { return codepage::decode936(raw); }

// The code page 936 bytes of a text, as numbers, for readable failures.
inline std::vector<int> BytesOf(const std::u16string& text) {
    std::vector<int> out;
    for (unsigned char b : codepage::encode936(text)) out.push_back(b);
    return out;
}

}  // namespace enginetest
