/*
 * Wraps a combo box whose items carry each drive's root folder as data and show the root, or the
 * root with its volume name in brackets. The field chosen, not the combo's current index, is the
 * choice that Drive, ListIndex and Change follow. A user's activation and SetListIndex both update
 * it, and raise Change only when it actually moves.
 */
#include "platform/DriveListBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/ControlWidget.h"
#include "platform/System.h"

namespace platform {

namespace {

class DriveWidget : public detail::Hooked<QComboBox> {
public:
    explicit DriveWidget(QWidget* parent) : Hooked<QComboBox>(parent) {
        synthClick = false;
        foreColor = vbWindowText;
        backColor = vbWindowBackground;
    }
    // Row of the chosen drive; -1 before the first Fill, or when no drive is listed.
    int chosen = -1;

    void Fill() {
        // A refill keeps the choice by its root, not its row; the first fill starts on the drive
        // of the current folder.
        const QString current = chosen >= 0 ? itemData(chosen).toString() : DriveOf(CurDir());
        const QSignalBlocker block(this);
        clear();
        for (const QString& root : Drives()) {
            const QString name = QStorageInfo(root).name();
            addItem(name.isEmpty() || name == root ? root : root + QStringLiteral(" [") + name + QLatin1Char(']'), root);
        }
        chosen = findData(current);
        // A chosen drive that has gone falls back to the first row.
        if (chosen < 0 && count() > 0) chosen = 0;
        setCurrentIndex(chosen);
    }
};

DriveWidget* W(const DriveListBox& c) { return static_cast<DriveWidget*>(c.widget()); }

}  // namespace

QWidget* DriveListBox::MakeWidget(QWidget* parent) {
    auto* w = new DriveWidget(parent);
    w->Fill();
    QObject::connect(w, &QComboBox::activated, w, [w](int index) {
        if (index == w->chosen) return;
        w->chosen = index;
        if (w->owner) w->owner->RaiseChange();
    });
    return w;
}

QString DriveListBox::Drive() const {
    auto* w = W(*this);
    if (!w || w->chosen < 0) return {};
    return w->itemData(w->chosen).toString();
}

void DriveListBox::SetDrive(const QString& drive) {
    auto* w = W(*this);
    if (!w || drive.isEmpty()) return;
    const QFileInfo info(drive);
    if (!info.exists()) return;
    // First a drive whose root is the path itself, then the drive that holds that path.
    int index = w->findData(QDir::cleanPath(info.absoluteFilePath()));
    if (index < 0) index = w->findData(DriveOf(info.absoluteFilePath()));
    if (index < 0) return;
    SetListIndex(index);
}

int DriveListBox::ListCount() const {
    auto* w = W(*this);
    return w ? w->count() : 0;
}

QString DriveListBox::List(int index) const {
    auto* w = W(*this);
    if (!w || index < 0 || index >= w->count()) return {};
    return w->itemText(index);
}

int DriveListBox::ListIndex() const {
    auto* w = W(*this);
    return w ? w->chosen : -1;
}

void DriveListBox::SetListIndex(int index) {
    auto* w = W(*this);
    if (!w || index < 0 || index >= w->count()) return;
    {
        // Signals are held while the shown row moves; whether Change is raised is decided by
        // chosen below.
        const QSignalBlocker block(w);
        w->setCurrentIndex(index);
    }
    if (index == w->chosen) return;
    w->chosen = index;
    RaiseChange();
}

void DriveListBox::Refresh() {
    if (auto* w = W(*this)) w->Fill();
}

}  // namespace platform
