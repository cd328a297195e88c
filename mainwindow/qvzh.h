#pragma once
// The main window: file browser on the left, editing pane in the middle, the
// simulated display and the web pane on the right, the conversion and command
// buttons above, status line and progress strip below. It draws its own title
// bar and outline.
#include <QPointer>

#include "mainwindow/MainHost.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/RichTextBox.h"
#include "platform/WebBrowser.h"

class qvzh : public platform::Form {
public:
    qvzh();
    ~qvzh() override;

    // ---- Controls, front to back ----------------------------------------
    platform::PictureBox Picture1{this};
    platform::PictureBox Picture2{this};
    platform::Frame Frame5{this};
    platform::ControlArray<platform::CommandButton> Command1{this, {0, 1, 3, 4, 5, 6, 7, 8, 9}};
    platform::ControlArray<platform::Frame> Frame6{this, {0, 1}};
    platform::Frame Frame4{this};
    platform::ControlArray<platform::CommandButton> Command2{this, {0, 1, 2, 3, 4, 5, 6, 7}};
    // The rich-text box and the web pane are widgets of their own kind; they
    // exist while the window is loaded.
    QPointer<platform::WebBrowser> WebBrowser1;
    platform::TextBox Text2{this};
    platform::CommandButton Command7{this};
    platform::CommandButton Command5{this};
    platform::CommandButton Command8{this};
    platform::CommandButton Command3{this};
    platform::CommandButton Command9{this};
    platform::CommandButton Command10{this};
    platform::DriveListBox Drive1{this};
    platform::CommonDialog CommonDialog1{this};
    platform::FileListBox File1{this};
    platform::ComboBox Combo1{this};
    platform::DirListBox Dir1{this};
    platform::CommandButton Command4{this};
    QPointer<platform::RichTextBox> RichTextBox1;
    platform::Frame Frame2{this};
    platform::CheckBox Check1{this};
    platform::ControlArray<platform::OptionButton> Option2{this, {0, 1}};
    platform::Frame Frame3{this};
    platform::ControlArray<platform::OptionButton> Option1{this, {0, 1, 2}};
    platform::Label Label10{this};
    platform::Label Label9{this};
    platform::Image Image6{this};
    platform::Image Image7{this};
    platform::Label Label4{this};
    platform::Label Label13{this};
    platform::Label Label15{this};
    platform::Label Label14{this};
    platform::ControlArray<platform::Image> Image2{this, {2}};
    platform::ControlArray<platform::Image> Image1{this, {2}};
    platform::Label Label8{this};
    platform::Label Label11{this};
    platform::ControlArray<platform::Label> Label6{this, {0, 1}};
    platform::Label Label2{this};
    platform::Label Label1{this};
    platform::Image Image3{this};
    platform::ControlArray<platform::Image> Image4{this, {0, 3}};
    platform::Label Label7{this};
    platform::Label Label3{this};

    // ---- Handlers ------------------------------------------------------------
    void Option1_Click(int Index);
    void Combo1_Click();

    // Window frame: dragging, glyphs, hover faces and resets.
    void Command1_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Command2_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Label7_MouseMove(int Button, int Shift, float X, float Y);
    void Image4_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Label3_MouseMove(int Button, int Shift, float X, float Y);
    void Frame2_MouseMove(int Button, int Shift, float X, float Y);
    void Label14_MouseMove(int Button, int Shift, float X, float Y);
    void Label15_MouseMove(int Button, int Shift, float X, float Y);
    void Label14_MouseUp(int Button, int Shift, float X, float Y);
    void Label15_MouseUp(int Button, int Shift, float X, float Y);

    // Pop-up edit menu: a right click in the editing pane opens it, any
    // other press there closes it.
    void RichTextBox1_MouseDown(int Button, int Shift, float X, float Y);
    // Closes the pop-up menu when it is open.
    void ClosePopupMenu();

    // ---- Shared with the other windows ---------------------------------------
    // Puts OriginalText back into the editing pane: the restore button's work
    // without its beep, also the pop-up menu's restore item.
    void RestoreOriginalText();
    // The windows the command buttons open and close.
    void ShowAboutBox();
    void CloseAboutBox();
    void ShowImportWindow();
    void SelectBatchFiles();

    // ---- File browser, command buttons, web document commands, pane toggles ----
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void Dir1_MouseDown(int Button, int Shift, float X, float Y);
    void File1_MouseMove(int Button, int Shift, float X, float Y);
    void Combo1_Change();
    void Command1_Click(int Index);
    void Command3_Click();
    void Command8_Click();
    void Label9_Click();
    void Label9_MouseMove(int Button, int Shift, float X, float Y);
    void Command5_Click();
    void Command7_Click();
    // The help file in the program's folder `folder` (one "/" between them).
    static QString HelpFilePath(const QString& folder);
    // The product's web page.
    static QString WebPageAddress();

    // Batch window: the part of a path after its last "/" (the whole text
    // without one).
    QString StripPath(const QString& t) const;

    // Document loading, conversion and the preview panes.
    void File1_Click();
    void Command4_Click();
    void Command2_Click(int Index);
    void Command9_Click();
    void Command10_Click();
    void RichTextBox1_Change();
    // Loads th::CurrentFile (in th::CurrentFolder) into the panes. False when
    // the file could not be read; then nothing changed, unless the file failed
    // only after its first bytes were read, when the names stay as they were.
    bool LoadDocument();
    // Whether `file` is a regular file whose bytes can be read.
    static bool CanReadDocument(const QString& file);
    // Tells the user that `file` cannot be read.
    void TellUnreadable(const QString& file);
    // A web page's code type from its text: "BIG5" when the editing pane holds
    // the exact lower-case "charset=big5" (its position, from 1, goes to
    // th::CharsetPos), "GBK" otherwise; shown in Option1, Label2 and Label11.
    // The detector does not run. Loading and the web-page import share it.
    void TakeCodeTypeFromPageDeclaration();

    // The window's outline, in pixels from its top-left corner.
    static const std::vector<QPoint>& OutlinePoints();

protected:
    void CreateControls() override;
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;

private:
    void WireEvents();
    void Drag();
    // Gives every button of the array that shows the hover face the normal face.
    void ResetFaces(platform::ControlArray<platform::CommandButton>& buttons);
    // Exactly `Index` of `hovered` shows the hover face; `other` goes normal.
    void ShowHoverFace(platform::ControlArray<platform::CommandButton>& hovered, int Index,
                       platform::ControlArray<platform::CommandButton>& other);

    // File browser, command buttons, web document commands.
    void SaveEditorTextAs();
    bool TraditionalChineseWarning(const QString& secondLine);
    void TakeWebDocumentText(bool source);
    bool revertingBrowser_ = false;

    MainHost host_{*this};
};
