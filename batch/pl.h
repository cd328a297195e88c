#pragma once
// The batch window: the source list, the target folder, the direction and the
// two switches (contents, names); it runs the batch conversion and lists what
// it wrote.
#include <cstdint>

#include <QPointer>
#include <QString>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/RichTextBox.h"

class pl : public platform::Form {
public:
    pl();

    // ---- Form-level variables (they outlive the window) --------------------
    std::int32_t StopFlag = 0;  // 1: the user asked to interrupt the run
    QString SourceName;         // file-name part of the source being converted
    QString TargetName;         // name under which that file is written

    // ---- Controls, front to back ----------------------------------------
    platform::ListBox List1{this};
    platform::ControlArray<platform::Label> Label2{this, {0, 1}};
    platform::ListBox List2{this};
    platform::Label Label5{this};
    platform::Label Label3{this};
    platform::TextBox Text1{this};
    platform::CommandButton Command2{this};
    platform::Label Label1{this};
    platform::ComboBox Combo2{this};
    platform::CheckBox Check1{this};
    platform::Label Label10{this};
    platform::CheckBox Check2{this};
    platform::Label Label11{this};
    platform::CommandButton Command1{this};
    platform::CommandButton Command7{this};
    platform::CommandButton Command4{this};
    platform::CommandButton Command3{this};
    platform::CommandButton Command5{this};
    platform::CommandButton Command6{this};
    platform::Label Label9{this};
    platform::ControlArray<platform::Label> Label6{this, {0, 1}};
    platform::Label Label7{this};
    platform::Label Label8{this};
    platform::Label Label14{this};
    platform::ControlArray<platform::Image> Image1{this, {2}};
    platform::Label Label15{this};
    platform::ControlArray<platform::Image> Image2{this, {2}};
    platform::Image Image3{this};
    // The work buffer: hidden, it exists while the window is loaded.
    QPointer<platform::RichTextBox> RichTextBox1;
    platform::CommonDialog CommonDialog1{this};

    // ---- Handlers ---------------------------------------------------------
    void Command1_Click();  // add files
    void Command2_Click();  // browse for the target folder
    void Command3_Click();  // remove the selected entries
    void Command4_Click();  // the batch run
    void Command5_Click();  // clear both lists
    void Command6_Click();  // close
    void Command7_Click();  // interrupt
    void Check2_Click();
    void List1_MouseMove(int Button, int Shift, float X, float Y);
    void List2_MouseMove(int Button, int Shift, float X, float Y);
    void Label14_MouseMove(int Button, int Shift, float X, float Y);
    void Label15_MouseMove(int Button, int Shift, float X, float Y);
    void Label14_MouseUp(int Button, int Shift, float X, float Y);
    void Label15_MouseUp(int Button, int Shift, float X, float Y);

    // The part of a path after its last "/", or the whole text without one.
    QString StripPath(const QString& t) const;

    // Whether a batch run is under way.
    bool Running() const { return running_; }

    // The window's outline, in pixels from its top-left corner.
    static const std::vector<QPoint>& OutlinePoints();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;

private:
    enum class SameFileAnswer { Overwrite, Skip };
    // The overwrite question for a copy that would replace its source, with
    // the two answers remembered for the run.
    SameFileAnswer AskOverwrite(const QString& entry);
    // The question before a copy replaces a file that already stands at its
    // target name and is not its source, with the two answers remembered for
    // the run; true: replace it.
    bool AskReplaceExisting(const QString& target);
    // Runs the loop of the batch run over the source list.
    void ConvertEntries();
    // One entry's checking and converting phases; false: leave the loop
    // because the program has ended.
    bool ConvertEntry(const QString& entry);
    // Locks or frees what must not change while a run converts.
    void SetRunControlsEnabled(bool enabled);
    void ListMouseMove(platform::ListBox& list, float X, float Y);

    bool running_ = false;
    // The two answers remembered for one run.
    std::int32_t OverwriteAllAnswer = 0;
    std::int32_t GiveUpAllAnswer = 0;
    // The two answers about files already at a target name, remembered for
    // one run: 1 every further one without a question (replaced, skipped),
    // 2 asked again with no follow-up.
    std::int32_t ReplaceAllExisting = 0;
    std::int32_t SkipAllExisting = 0;
};
