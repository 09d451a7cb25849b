/*
 * Turns a modal request into a blocking dialog and its result into a plain answer. RunModal picks
 * the path by kind: the two file kinds go to RunFileDialog, the rest to RunMessageBox, where the
 * box description and not the kind decides icon and buttons. RunFileDialog works out the options
 * first, because they decide whether it builds a stock QFileDialog or a SaveFileDialog, whose
 * accept() can hold the dialog open with a question about creating the file. A path is set in the
 * answer only when a file was accepted.
 */
#include "Modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>

namespace tarvimo::qt {
namespace {

// Error and Stop share one picture, as Qt has a single critical icon for both.
[[nodiscard]] QMessageBox::Icon IconOf(form::BoxIcon icon) {
    switch (icon) {
    case form::BoxIcon::Information:
        return QMessageBox::Information;
    case form::BoxIcon::Question:
        return QMessageBox::Question;
    case form::BoxIcon::Error:
    case form::BoxIcon::Stop:
        return QMessageBox::Critical;
    // None leaves the switch and meets the final return, as would a value outside the enumeration.
    // With no default label, a compiler that checks switches can point out an enumerator added
    // later.
    case form::BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The request's kind is not looked at here, so a Confirm request without a box description gets a
// single OK button and cannot be refused by a Cancel button.
[[nodiscard]] ModalAnswer RunMessageBox(QWidget* parent, const ModalRequest& r) {
    // Stands in when the request has no box description. It is a named local because look refers
    // to it until the function returns.
    const form::Box plain{{}, form::BoxIcon::None, form::BoxButtons::Ok};
    const form::Box& look = r.box ? *r.box : plain;
    // With OK as the only button, Qt makes it the escape button too, so Esc or closing the box
    // then also comes back as OK. A refusal is possible only with OkCancel.
    const QMessageBox::StandardButtons buttons =
        look.buttons == form::BoxButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(IconOf(look.icon), r.caption, r.text, buttons, parent);
    // Enter confirms even where Cancel is offered.
    box.setDefaultButton(QMessageBox::Ok);
    // Anything but OK (Cancel, Esc, the close box) counts as a refusal.
    const bool ok = box.exec() == QMessageBox::Ok;
    return {ok, std::nullopt};
}

// Without a dialog description the kind sets the defaults: opening requires an existing file and
// asks nothing about creating one, saving accepts a new name and asks before creating or
// replacing. A description, when given, overrides all three choices together.
[[nodiscard]] ModalAnswer RunFileDialog(QWidget* parent, const ModalRequest& r) {
    const bool save = r.kind == ModalKind::SaveFile;
    const bool mustExist = r.dialog ? r.dialog->fileMustExist : !save;
    const bool overwritePrompt = r.dialog ? r.dialog->overwritePrompt : true;
    const bool createPrompt = r.dialog ? r.dialog->createPrompt : save;
    // Only a dialog that may name a new file asks before creating one.
    std::unique_ptr<QFileDialog> made =
        createPrompt && !mustExist ? std::make_unique<SaveFileDialog>(parent, r.caption, r.initialDir)
                                   : std::make_unique<QFileDialog>(parent, r.caption, r.initialDir);
    // The unique_ptr deletes the dialog on every return. Having a Qt parent as well does no harm,
    // since a child destroyed first removes itself from its parent.
    QFileDialog& dialog = *made;
    // These calls must follow construction, because SaveFileDialog's constructor sets the same
    // properties. An open request with createPrompt set and fileMustExist clear also gets a
    // SaveFileDialog, and this line turns it back into an opening one.
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's option is the negative of ours: overwritePrompt true clears DontConfirmOverwrite, so
    // the dialog asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    // The empty-list test protects constFirst() below, which needs at least one element. Both
    // cases return the default answer: not accepted, no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {true, dialog.selectedFiles().constFirst()};
}

} // namespace

// Starts as a saving dialog that takes new names and confirms replacement; RunFileDialog then sets
// all three again from the request.
SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
}

// Worded as the stock dialog's own "%1 уже существует.\nЗаменить его?".
bool SaveFileDialog::AskToCreate(const QString& name) {
    // The literal holds UTF-8 bytes, hence fromUtf8; arg() puts the file name in place of %1.
    const QString text = QString::fromUtf8("%1 не существует.\nСоздать его?").arg(name);
    if (ask_)
        return ask_(text);
    // Reached only when no question function is set. Any result other than Yes means the file is
    // not to be created.
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// Runs when the user confirms the choice, and closing is left to the base class. An existing name
// skips the question here and goes straight to the base, which does its own checks, including the
// one before replacing. A missing name is asked about first, and returning without calling the
// base on a "no" is what keeps the dialog open for another name.
void SaveFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        // The full path is used to test existence, but the question shows only the bare name.
        const QFileInfo file(files.constFirst());
        if (!file.exists() && !AskToCreate(file.fileName()))
            return;
    }
    QFileDialog::accept();
}

// Blocks until the user answers. A new file kind has to be added to this condition, or it would be
// shown as a message box; RunFileDialog in turn treats every kind except SaveFile as opening.
ModalAnswer RunModal(QWidget* parent, const ModalRequest& request) {
    if (request.kind == ModalKind::OpenFile || request.kind == ModalKind::SaveFile)
        return RunFileDialog(parent, request);
    return RunMessageBox(parent, request);
}

} // namespace tarvimo::qt
