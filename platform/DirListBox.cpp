#include "platform/DirListBox.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

#include "platform/ListWidget.h"
#include "platform/System.h"

namespace platform {

namespace {

// The folder list's window: rows are the ancestors of the open folder (root
// first), the open folder, then its subfolders.
class DirWidget : public detail::ListWidget {
public:
    explicit DirWidget(QWidget* parent) : ListWidget(parent) {}
    QString path;
    int ancestors = 0;   // rows above the open folder

    void Fill() {
        const bool was = quiet;
        quiet = true;
        clear();
        QFileIconProvider icons;
        const QIcon openIcon = icons.icon(QFileIconProvider::Folder);
        // The chain from the root down to the open folder.
        QStringList chain;
        for (QDir d(path);;) {
            chain.prepend(d.absolutePath());
            if (d.isRoot() || !d.cdUp()) break;
        }
        ancestors = static_cast<int>(chain.size()) - 1;
        for (int i = 0; i < chain.size(); ++i) {
            const QString& p = chain[i];
            const QString name = i == 0 ? p : QFileInfo(p).fileName();
            auto* item = new QListWidgetItem(openIcon, QString(i * 2, QLatin1Char(' ')) + name);
            item->setData(Qt::UserRole, p);
            addItem(item);
        }
        // Subfolders (hidden ones too) and links to folders, by name. Only
        // those: a pipe, a device or a link that leads nowhere is no folder
        // to open.
        const QFileInfoList subs = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                            QDir::Name | QDir::IgnoreCase);
        const QString indent((ancestors + 1) * 2, QLatin1Char(' '));
        for (const QFileInfo& sub : subs) {
            if (!sub.isDir()) continue;
            auto* item = new QListWidgetItem(openIcon, indent + sub.fileName());
            item->setData(Qt::UserRole, QDir::cleanPath(sub.absoluteFilePath()));
            addItem(item);
        }
        SetRowQuietly(ancestors);
        quiet = was;
    }
};

DirWidget* W(const DirListBox& c) { return static_cast<DirWidget*>(c.widget()); }

// `path` made absolute against the current folder, cleaned, without a
// trailing "/" except for the root.
QString Normalised(const QString& path) { return QDir::cleanPath(QDir(CurDir()).absoluteFilePath(path)); }

}  // namespace

QWidget* DirListBox::MakeWidget(QWidget* parent) {
    auto* w = new DirWidget(parent);
    w->setIconSize(QSize(16, 16));  // a folder icon per row, no taller than the text
    w->path = Normalised(CurDir());
    w->Fill();
    w->activate = [this](int row) { SetPath(List(IndexOfRow(row))); };
    return w;
}

QString DirListBox::Path() const {
    auto* w = W(*this);
    return w ? w->path : QString();
}

void DirListBox::SetPath(const QString& path) {
    auto* w = W(*this);
    if (!w || path.isEmpty()) return;
    QString target = Normalised(path);
    // A drive as such goes to the drive's current folder: the process's
    // current folder when it lies on that drive.
    if (Drives().contains(target) && DriveOf(CurDir()) == target) target = Normalised(CurDir());
    if (!QFileInfo(target).isDir()) return;
    const bool changed = target != w->path;
    w->path = target;
    w->Fill();
    if (changed) RaiseChange();
}

int DirListBox::ListCount() const { return ListControl::ListCount(); }

QString DirListBox::List(int index) const { return ListControl::List(index); }

int DirListBox::ListIndex() const {
    auto* w = W(*this);
    if (!w || w->currentRow() < 0) return -1;
    return IndexOfRow(w->currentRow());
}

void DirListBox::SetListIndex(int index) { ListControl::SetListIndex(index); }

void DirListBox::Refresh() {
    if (auto* w = W(*this)) w->Fill();
}

int DirListBox::RowOfIndex(int index) const {
    auto* w = static_cast<DirWidget*>(const_cast<DirListBox*>(this)->widget());
    return w ? index + w->ancestors + 1 : index;
}

int DirListBox::IndexOfRow(int row) const {
    auto* w = static_cast<DirWidget*>(const_cast<DirListBox*>(this)->widget());
    return w ? row - w->ancestors - 1 : row;
}

int DirListBox::FirstIndex() const {
    auto* w = static_cast<DirWidget*>(const_cast<DirListBox*>(this)->widget());
    return w ? -(w->ancestors + 1) : 0;
}

}  // namespace platform
