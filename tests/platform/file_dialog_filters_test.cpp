// The real file dialog: the entries of its file-type list as the user reads
// them, and the entry chosen first.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/System.h"

using namespace platform;

namespace {

// What the dialog showed before it was cancelled: its list entries and the one selected.
struct Seen {
    QStringList filters;
    QString selected;
};

// Shows the real dialog, notes its file-type list and cancels it.
Seen Show(const FileDialogRequest& request) {
    Seen seen;
    const QString before = CurDir();
    // A zero-delay shot fires once the modal dialog's event loop is running, when the active modal
    // widget is the dialog. Anything else is ignored, and nothing is recorded.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen.filters = dialog->nameFilters();
        seen.selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    EXPECT_FALSE(ShowFileDialog(request).accepted);
    // Puts back the current folder in case the dialog moved it.
    ChDir(before);
    return seen;
}

TEST(RealFileDialog, FileTypesReadOnceEach) {
    ASSERT_FALSE(DialogsScripted());
    FileDialogRequest request;
    request.save = true;
    // Each description already names its only pattern, so every entry is shown once, unchanged.
    request.filter = QStringLiteral("TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|HTM文件(*.htm)|*.htm|所有文件(*.*)|*.*|");
    // Counting from 1, index 3 selects the HTM entry.
    request.filterIndex = 3;
    const Seen seen = Show(request);
    EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("TEXT文件(*.txt)"), QStringLiteral("RTF文件(*.rtf)"),
                                         QStringLiteral("HTM文件(*.htm)"), QStringLiteral("所有文件(*.*)")}));
    EXPECT_EQ(seen.selected, QStringLiteral("HTM文件(*.htm)"));
}

TEST(RealFileDialog, PatternsMissingFromTheDescriptionAreShownAfterIt) {
    FileDialogRequest request;
    // "HTM文件(*.htm)" names only one of its two patterns, so the full list is appended with spaces:
    // "HTM文件(*.htm) (*.htm *.html)". "Text" names none and gets " (*.txt *.text)".
    request.filter = QStringLiteral("HTM文件(*.htm)|*.htm,*.html|Text|*.txt;*.text|");
    request.filterIndex = 1;
    const Seen seen = Show(request);
    EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("HTM文件(*.htm) (*.htm *.html)"),
                                         QStringLiteral("Text (*.txt *.text)")}));
    EXPECT_EQ(seen.selected, QStringLiteral("HTM文件(*.htm) (*.htm *.html)"));
}

}  // namespace
