#pragma once
// The pop-up edit menu: a small window that a right click in the editing pane
// opens at the pointer. Its nine items act on the editing pane; the menu holds
// nothing of its own and closes as part of every choice. It never takes the
// keyboard focus, so the pane keeps it while the menu is shown.
#include "platform/Controls.h"
#include "platform/Form.h"

class menew : public platform::Form {
public:
    menew();

    // ---- Controls ---------------------------------------------------------------
    platform::ControlArray<platform::Label> Label1{this, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    platform::ControlArray<platform::Line> Line1{this, {0, 1, 2, 3}};

    // ---- Handlers -----------------------------------------------------------------
    void Label1_Click(int Index);
    void Label1_MouseMove(int Index, int Button, int Shift, float X, float Y);

    // The font dialog for the editing pane's selection.
    void SetSelectionFont();

protected:
    void CreateControls() override;
    void Form_Load() override;
};
