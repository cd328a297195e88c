#pragma once
// A file list: the plain files of a folder whose names match a pattern, sorted
// by name. Pattern: one or more wildcard patterns separated by ";" ("*" any
// run of characters, "?" one character, anything else literal; letters match
// in either case; "*.*" matches every name, with or without a dot). With
// Hidden set, hidden files (names beginning with ".") are listed too; System
// is kept for the design and lists the special files (sockets, pipes, devices)
// that the window system would call system files.
#include "platform/ListControl.h"

namespace platform {

class FileListBox : public ListControl {
public:
    using ListControl::ListControl;

    QString Path() const;               // the folder, as DirListBox::Path
    // Shows the files of the folder `path` (read again even when it is the same
    // folder). A folder that does not exist or cannot be read leaves the list
    // as it is.
    void SetPath(const QString& path);
    QString Pattern() const;            // "*.*" by default
    void SetPattern(const QString& pattern);
    bool Hidden() const;
    void SetHidden(bool hidden);
    bool System() const;
    void SetSystem(bool system);
    // The highlighted file's name (no folder), "" when none.
    QString FileName() const;
    // Reads the folder again.
    void Refresh();

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

// Whether `name` matches the file list pattern `pattern` (see FileListBox).
bool MatchesFilePattern(const QString& name, const QString& pattern);

}  // namespace platform
