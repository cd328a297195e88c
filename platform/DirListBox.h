#pragma once
// A folder list. It shows the open folder's ancestors from the root down, the
// open folder itself and then its subfolders. Indices follow the window
// system's folder list: the subfolders are 0 .. ListCount-1, the open folder is
// -1, its parent -2, and so on up to the root; List(i) is the full path of
// entry i. A click highlights an entry (ListIndex, Click) without opening it; a
// double click (or Enter) opens it: Path changes and Change is raised.
//
// Paths use "/" and end in "/" only for the root. ItemFromPoint answers with
// the row counted from the topmost entry (the root), as the list message does.
#include "platform/ListControl.h"

namespace platform {

class DirListBox : public ListControl {
public:
    using ListControl::ListControl;

    QString Path() const;
    // Opens the folder `path` (made absolute, "." and ".." resolved) and raises
    // Change when it differs from the open one. A drive root given as a drive
    // (see DriveListBox::Drive) opens the process's current folder when that
    // lies on the drive, as choosing a drive goes to its current folder. A
    // folder that does not exist leaves the list as it is.
    void SetPath(const QString& path);
    // The number of subfolders of the open folder.
    int ListCount() const;
    QString List(int index) const override;
    int ListIndex() const override;
    void SetListIndex(int index) override;
    // Reads the open folder again.
    void Refresh();

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    int RowOfIndex(int index) const override;
    int IndexOfRow(int row) const override;
    int FirstIndex() const override;
};

}  // namespace platform
