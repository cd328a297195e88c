/*
 * Wraps a list widget that shows the names of the files in one folder, read again by Fill whenever
 * the folder, pattern, Hidden or System changes. A name is kept only when MatchesFilePattern
 * accepts it, and that function tries each ";"-separated part with a case-insensitive wildcard
 * matcher. All state lives on the widget, so every getter answers empty or false before the widget
 * exists.
 */
#include "platform/FileListBox.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ListWidget.h"
#include "platform/System.h"

namespace platform {

namespace {

class FileWidget : public detail::ListWidget {
public:
    explicit FileWidget(QWidget* parent) : ListWidget(parent) {}
    QString path;
    QString pattern = QStringLiteral("*.*");
    bool hidden = false;
    bool system = false;

    void Fill() {
        const bool was = quiet;
        quiet = true;
        clear();
        QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
        if (hidden) filters |= QDir::Hidden;
        if (system) filters |= QDir::System;
        const QFileInfoList entries = QDir(path).entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) continue;
            if (!MatchesFilePattern(entry.fileName(), pattern)) continue;
            addItem(entry.fileName());
        }
        quiet = was;
    }
};

FileWidget* W(const FileListBox& c) { return static_cast<FileWidget*>(c.widget()); }

// Wildcard match: '*' any run, '?' one character, letters in either case.
bool WildMatch(const QString& name, const QString& pattern) {
    // Scans with one backtrack point: starP and starN remember the last '*' and the name position
    // it was tried at. On a mismatch, the star takes one more character and matching resumes after
    // it. For example, with name "a.txt" and pattern "*.txt", the star first takes nothing, 'a'
    // fails against '.', so the star takes "a" and ".txt" then matches.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesFilePattern(const QString& name, const QString& pattern) {
    // Parts are trimmed, and empty ones (from "a;;b" or a trailing ";") are skipped; a pattern
    // with no non-empty part matches nothing.
    const QStringList parts = pattern.split(QLatin1Char(';'));
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        // "*.*" stands for every name, with an extension or without.
        if (part == QLatin1String("*.*") || part == QLatin1String("*")) return true;
        if (WildMatch(name, part)) return true;
    }
    return false;
}

QWidget* FileListBox::MakeWidget(QWidget* parent) {
    auto* w = new FileWidget(parent);
    // Starts on the process's current folder.
    w->path = QDir::cleanPath(CurDir());
    w->Fill();
    return w;
}

QString FileListBox::Path() const {
    auto* w = W(*this);
    return w ? w->path : QString();
}

void FileListBox::SetPath(const QString& path) {
    auto* w = W(*this);
    if (!w || path.isEmpty()) return;
    // A relative path is resolved against the process's current folder, not against the folder the
    // list shows.
    const QString target = QDir::cleanPath(QDir(CurDir()).absoluteFilePath(path));
    const QFileInfo info(target);
    if (!info.isDir() || !info.isReadable()) return;
    w->path = target;
    w->Fill();
}

QString FileListBox::Pattern() const {
    auto* w = W(*this);
    return w ? w->pattern : QString();
}

void FileListBox::SetPattern(const QString& pattern) {
    auto* w = W(*this);
    if (!w) return;
    // Stored as given, then the folder is read again with it.
    w->pattern = pattern;
    w->Fill();
}

bool FileListBox::Hidden() const {
    auto* w = W(*this);
    return w && w->hidden;
}
void FileListBox::SetHidden(bool hidden) {
    if (auto* w = W(*this)) {
        w->hidden = hidden;
        w->Fill();
    }
}

bool FileListBox::System() const {
    auto* w = W(*this);
    return w && w->system;
}
void FileListBox::SetSystem(bool system) {
    if (auto* w = W(*this)) {
        w->system = system;
        w->Fill();
    }
}

QString FileListBox::FileName() const {
    auto* w = W(*this);
    if (!w || w->currentRow() < 0) return {};
    // The row's text is the bare file name that Fill added.
    return w->item(w->currentRow())->text();
}

void FileListBox::Refresh() {
    if (auto* w = W(*this)) w->Fill();
}

}  // namespace platform
