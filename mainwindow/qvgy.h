#pragma once
// The about box: the program's title, a rights line, two contact links, an
// information block (the language line and the computer's name) and a notice.
// It stays on top, closes through its close glyph or a click on any text
// line, and is dragged from the free spots of its surface.
#include <functional>
#include <vector>

#include <QPoint>
#include <QString>

#include "platform/Controls.h"
#include "platform/Form.h"

class qvgy : public platform::Form {
public:
    qvgy();

    // The contact addresses the two links show and open; settings of ours.
    static QString ContactMail();
    static QString WebAddress();

    // ---- Controls, front to back ---------------------------------------------
    platform::Label Label1{this};
    platform::Label Label15{this};
    platform::ControlArray<platform::Image> Image2{this, {2}};
    platform::Image Image4{this};
    platform::Image Image3{this};
    platform::ControlArray<platform::Label> Label2{this, {1, 2, 3, 4, 5}};
    platform::Label Label3{this};
    platform::Image Image1{this};

    // The computer's name, or "(未知)" when it cannot be read.
    QString MachineName();

    // ---- Handlers -----------------------------------------------------------------
    void Label2_Click(int Index);
    void Label2_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Label15_MouseMove(int Button, int Shift, float X, float Y);
    void Label15_MouseUp(int Button, int Shift, float X, float Y);

    // The window's outline, in pixels.
    static const std::vector<QPoint>& OutlinePoints();

    // Tests: where the computer's name comes from (an empty name is one that
    // cannot be read); nullptr restores the system's.
    static void SetComputerNameSource(std::function<QString()> source);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
};
