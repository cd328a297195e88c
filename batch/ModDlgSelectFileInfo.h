#pragma once
// Turns the file-name text of a multiple-selection open dialog into the folder
// of the selection and the bare names of the chosen files.
#include <cstdint>
#include <vector>

#include <QString>

namespace ModDlgSelectFileInfo {

struct FileSelection {
    std::int16_t Count = 0;        // number of names
    QString Folder;                // ends in "/" on success
    std::vector<QString> Names;    // elements 1..Count; element 0 is never filled
};

// `FileName` is what the dialog handed back: one full path, or the folder and,
// for each chosen file, a NUL and its name. Its folder part is never parsed:
// it is taken to be as long as `CurrentFolder`, the folder the dialog left
// current. Any failure (above all a FileName shorter than that folder) shows
// "执行错误！" and gives the empty record.
FileSelection SplitFileNames(const QString& FileName, const QString& CurrentFolder);
// The same against the process's current folder.
FileSelection SplitFileNames(const QString& FileName);

// The folder an accepted dialog made current, as the dialog itself spelled it:
// the text before the first NUL of a multiple selection, or the folder part of
// one path. The process's own current folder has its symbolic links resolved,
// so it would not match a selection made through a linked folder.
QString DialogFolder(const QString& FileName);

}  // namespace ModDlgSelectFileInfo
