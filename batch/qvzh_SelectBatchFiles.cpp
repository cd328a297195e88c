// The main window's way into the batch window: files chosen in a multiple
// selection go into the batch window's list.
#include <exception>

#include "batch/ModDlgSelectFileInfo.h"
#include "batch/pl.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/DoEvents.h"

QString qvzh::StripPath(const QString& t) const {
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? t : t.mid(slash + 1);
}

void qvzh::SelectBatchFiles() {
    // While a conversion or a batch run is under way the list stays as it is.
    if (TextWork::Running()) return;
    // 1. From here on any failure, a cancelled dialog included, ends it
    // silently; what was done so far stays.
    try {
        platform::DoEventsNow();
        if (platform::Ended() || TextWork::Running()) return;
        // 2.
        CommonDialog1.SetCancelError(true);
        CommonDialog1.SetMaxFileSize(32767);
        CommonDialog1.SetFlags(platform::cdlOFNExplorer | platform::cdlOFNNoDereferenceLinks |
                               platform::cdlOFNAllowMultiselect | platform::cdlOFNHideReadOnly);
        CommonDialog1.SetDialogTitle(QStringLiteral("批量选择文件"));
        CommonDialog1.SetFilter(QStringLiteral(
            "所有文件(*.*)|*.*|TXT文件(*.txt)|*.txt|HTM文件(*.htm)|*.htm,*.html|RTF文件(*.rtf)|*.rtf|"));
        if (!CommonDialog1.ShowOpen()) return;
        // 3. Split against the folder the dialog chose, as it spelled it.
        const QString fileName = CommonDialog1.FileName();
        const ModDlgSelectFileInfo::FileSelection selection =
            ModDlgSelectFileInfo::SplitFileNames(fileName, ModDlgSelectFileInfo::DialogFolder(fileName));
        CommonDialog1.SetFileName(QString());
        // 4. The first entry added loads the batch window.
        pl& batch = platform::FormInstance<pl>();
        for (int i = 1; i <= selection.Count; ++i) batch.List1.AddItem(selection.Folder + selection.Names[i]);
        // 5. The target folder: that of the list's first entry.
        const QString first = batch.List1.ListCount() > 0 ? batch.List1.List(0) : QString();
        batch.Text1.SetText(first.left(first.size() - StripPath(first).size()));
        // 6.
        batch.Show();
    } catch (const std::exception&) {
    }
}
