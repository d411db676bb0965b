/*
 * Provides the native Qt file dialogs behind the FileDialogs interface. Each dialog method sets up
 * a QFileDialog on the stack for its mode and hands it to run. run sizes the dialog to the owner's
 * window, shows it modally and turns the result into a DialogChoice. reveal does not use a dialog;
 * it goes through revealInFileManager with the desktop's access. Because run returns only chosen
 * or cancelled, these dialogs never report a failed outcome.
 */
#include "runner/platform/file_dialogs.h"

#include "runner/platform/file_manager.h"

#include <QFileDialog>

namespace zelvo::runner {

namespace {

// The width and height are each capped at the window's and then raised to the dialog's minimum.
// For example, a 900x600 hint over a 500x700 window gives 500x600, unless the minimum size hint is
// wider than 500.
DialogChoice run(QFileDialog& dialog) {
    // No larger than the program's window, down to its narrowest: the
    // dialog's own size would stand out over a narrow window.
    if (QWidget* owner = dialog.parentWidget())
        dialog.resize(
            dialog.sizeHint().boundedTo(owner->window()->size()).expandedTo(dialog.minimumSizeHint()));
    // An accepted dialog that selected nothing counts as a cancel, so the constFirst call below
    // always has a path to return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {DialogChoice::Outcome::cancelled, {}};
    return {DialogChoice::Outcome::chosen, dialog.selectedFiles().constFirst()};
}

class NativeFileDialogs : public FileDialogs {
public:
    DialogChoice saveFile(QWidget* owner, const QString& suggestedName, const QString& filter,
                          const QString& defaultSuffix) override {
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        // Pre-fills the name field with the suggestion, which the user may still edit.
        dialog.selectFile(suggestedName);
        return run(dialog);
    }

    DialogChoice openFile(QWidget* owner, const QString& filter) override {
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return run(dialog);
    }

    DialogChoice pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override {
        QFileDialog dialog(owner, title, startFolder);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        // Hides plain files, so the user can only pick a folder.
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return run(dialog);
    }

    bool reveal(QWidget*, const QString& path) override {
        return revealInFileManager(path, desktopFileManager());
    }
};

} // namespace

std::shared_ptr<FileDialogs> nativeFileDialogs() {
    return std::make_shared<NativeFileDialogs>();
}

} // namespace zelvo::runner
