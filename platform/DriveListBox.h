#pragma once
// A drive list: a drop-down list of the drives, which on this system are the
// root folders of the mounted file systems (System.h, Drives()). It starts on
// the drive of the process's current folder. Choosing a drive, by the user or
// by setting Drive, raises Change.
#include <QStringList>

#include "platform/Control.h"

namespace platform {

class DriveListBox : public Control {
public:
    using Control::Control;

    // The chosen drive: its root folder ("/", "/media/usb", ...).
    QString Drive() const;
    // Chooses the drive whose root is `drive`, or the drive that holds the
    // folder `drive`; a path that does not exist leaves the choice as it is.
    void SetDrive(const QString& drive);
    int ListCount() const;
    QString List(int index) const;   // the entry's text as shown
    int ListIndex() const;
    void SetListIndex(int index);
    // Reads the drives again.
    void Refresh();

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
