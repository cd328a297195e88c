#pragma once
// What the engine sees of the main window: its progress strip, its editing
// pane and code-type display, its message boxes, the beep and letting events
// run. Installed with engine::SetHost when the main window loads.
#include <string>

#include "engine/Host.h"

class qvzh;

class MainHost : public engine::Host {
public:
    explicit MainHost(qvzh& form);

    void DoEvents() override;
    void Beep() override;
    int ProgressTrackWidth() const override;
    int ProgressBarWidth() const override;
    void SetProgressBarWidth(int twips) override;
    int MsgBox(const std::u16string& text, int style, const std::u16string& title) override;
    std::u16string EditorText() const override;
    std::u16string EditorSelText() const override;
    std::u16string CodeTypeLabel() const override;
    void SetCodeTypeLabel(const std::u16string& caption) override;
    void SetCodeTypeCopyLabel(const std::u16string& caption) override;
    void SelectCodeTypeOption(int index) override;
    bool HoldsStill(const std::u16string& text) const override;

private:
    qvzh& form_;
};
