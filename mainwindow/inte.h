#pragma once
// The web-page import window: fetches a page's source by its address and
// makes it the main window's current document (the editing pane, the
// simulated display, the scratch page in the web pane, the code type from the
// page's charset declaration). It closes after every fetch, good or not.
//
// The fetch runs while the program stays responsive. Meanwhile a second
// fetch is not started, conversions are set aside, and closing the window
// (its cancel button, or the program's end) abandons the fetch: nothing of
// it reaches the main window afterwards.
#include <cstdint>
#include <optional>
#include <vector>

#include <QPoint>
#include <QString>

#include "mainwindow/TextWork.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Inet.h"

class inte : public platform::Form {
public:
    inte();

    // The address the box starts with at every opening.
    static QString DesignAddress();

    // ---- Controls, front to back ---------------------------------------------
    platform::TextBox Text1{this};
    platform::CommandButton Command2{this};
    platform::Inet Inet1{this};
    platform::CommandButton Command1{this};
    platform::Label Label4{this};
    platform::Label Label3{this};
    platform::Label Label2{this};
    platform::Label Label1{this};
    platform::Image Image1{this};

    // 1 once the address box has been clicked since the window was loaded.
    std::int32_t AddressClicked = 0;

    // ---- Handlers -----------------------------------------------------------------
    void Command1_Click();
    void Command2_Click();
    void text1_Click();
    void Text1_KeyPress(int& KeyAscii);
    void Text1_MouseDown(int Button, int Shift, float X, float Y);

    // The window's outline, in pixels.
    static const std::vector<QPoint>& OutlinePoints();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

private:
    // The rest of the import, once the fetch has given its answer.
    void Fetched(const std::optional<QString>& body);

    // Held while a fetch runs: text-replacing commands wait meanwhile.
    std::optional<TextWork> fetching_;
};
