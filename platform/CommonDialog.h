#pragma once
// The common dialog control: an invisible control whose properties set up the
// open, save and font dialogs (Dialogs.h) and receive their results. Its
// settings last while its form is loaded; unloading the form resets them.
#include <QString>

#include "platform/Control.h"
#include "platform/Dialogs.h"

namespace platform {

class CommonDialog : public Control {
public:
    using Control::Control;

    // Design step for an invisible control (no place, no size).
    void Create(ControlParent parent);

    QString FileName() const;
    void SetFileName(const QString& name);
    QString Filter() const;
    void SetFilter(const QString& filter);
    int FilterIndex() const;
    void SetFilterIndex(int index);
    QString DialogTitle() const;
    void SetDialogTitle(const QString& title);
    QString InitDir() const;
    void SetInitDir(const QString& folder);
    int Flags() const;
    void SetFlags(int flags);
    // With CancelError set, a cancelled dialog is reported by the Show
    // functions' result only; the property is kept for the design.
    bool CancelError() const;
    void SetCancelError(bool cancelError);
    int MaxFileSize() const;
    void SetMaxFileSize(int size);

    // Font dialog values (in and out).
    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool bold);
    bool FontItalic() const;
    void SetFontItalic(bool italic);
    bool FontUnderline() const;
    void SetFontUnderline(bool underline);
    bool FontStrikethru() const;
    void SetFontStrikethru(bool strikethru);
    OleColor Color() const;
    void SetColor(OleColor color);

    // Each returns false when the user cancelled; then nothing changes.
    // ShowOpen/ShowSave set FileName (a multiple selection as the folder, then
    // NUL + name per file) and FilterIndex.
    bool ShowOpen();
    bool ShowSave();
    // Sets the font values from the choice.
    bool ShowFont();

    // Marks a folder of the program's own (a hidden scratch folder) as one no
    // file dialog starts in: a dialog that would open there, because its file
    // name or starting folder lies in it, opens in the current folder instead,
    // offering only the file's name. Lasts for the rest of the run.
    static void KeepStartOutOf(const QString& folder);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void OnDetach() override;

private:
    struct Settings {
        QString fileName, filter, dialogTitle, initDir;
        int filterIndex = 0, flags = 0, maxFileSize = 260;
        bool cancelError = false;
        FontChoice font;
    };
    Settings& S() const;
    bool ShowFile(bool save);
    mutable Settings settings_;
};

}  // namespace platform
