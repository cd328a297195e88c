#pragma once
// Answers the next real file dialog as a person would: chooses a file type
// from its list, types into its name box and presses its open button. A
// message box shown meanwhile (a name the dialog refuses) is noted and closed,
// and a dialog that stays open after the button is cancelled, so a test never
// hangs on a window nobody answers.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace testsupport {

class TypedFileDialog {
public:
    // `fileType`: the entry of the dialog's file-type list to choose, as the
    // list shows it; `typed`: the text typed into the name box.
    TypedFileDialog(QString fileType, QString typed) : fileType_(std::move(fileType)), typed_(std::move(typed)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(20);
    }

    bool answered = false;       // a dialog was found and answered
    bool stayedOpen = false;     // the open button did not close it
    QStringList fileTypes;       // the dialog's file-type list
    QStringList messages;        // texts of the message boxes closed

private:
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                messages << box->text();
                box->reject();
                return;
            }
        }
        if (answered) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            // A person looks at the files listed first, then chooses the file
            // type, then types: the dialog reads its folder in the background
            // and applies the file type to what it read.
            ++polls_;
            if (!typeChosen_) {
                if (polls_ < kGiveUp && (!Listed(dialog) || ++settled_ < kSettle)) return;
                fileTypes = dialog->nameFilters();
                dialog->selectNameFilter(fileType_);
                typeChosen_ = true;
                settled_ = 0;
                return;
            }
            if (++settled_ < kSettle) return;
            answered = true;
            Answer(dialog);
            return;
        }
    }

    static bool Listed(QFileDialog* dialog) {
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        return list && list->model() && list->model()->rowCount(list->rootIndex()) > 0;
    }

    void Answer(QFileDialog* dialog) {
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!nameBox || !open) {
            dialog->reject();
            return;
        }
        // Typed key by key, as the dialog follows each keystroke. The box's
        // pop-up list of completions is left out: offscreen it may take a
        // keystroke meant for the box.
        nameBox->setCompleter(nullptr);
        nameBox->setFocus();
        QTest::keyClicks(nameBox, typed_);
        open->click();
        if (dialog->isVisible()) {
            stayedOpen = true;
            dialog->reject();
        }
    }

    QString fileType_;
    QString typed_;
    QTimer poll_;
    static constexpr int kSettle = 10;    // polls of 20 ms
    static constexpr int kGiveUp = 250;
    bool typeChosen_ = false;
    int polls_ = 0;
    int settled_ = 0;
};

}  // namespace testsupport
