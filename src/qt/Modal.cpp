#include "Modal.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tarvimo::qt {
namespace {

[[nodiscard]] QMessageBox::Icon IconOf(form::BoxIcon icon) {
    switch (icon) {
    case form::BoxIcon::Information:
        return QMessageBox::Information;
    case form::BoxIcon::Question:
        return QMessageBox::Question;
    case form::BoxIcon::Error:
    case form::BoxIcon::Stop:
        return QMessageBox::Critical;
    case form::BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

[[nodiscard]] ModalAnswer RunMessageBox(QWidget* parent, const ModalRequest& r) {
    const form::Box plain{{}, form::BoxIcon::None, form::BoxButtons::Ok};
    const form::Box& spec = r.box ? *r.box : plain;
    const QMessageBox::StandardButtons buttons =
        spec.buttons == form::BoxButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(IconOf(spec.icon), r.caption, r.text, buttons, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Anything but OK (Cancel, Esc, the close box) counts as a refusal.
    const bool ok = box.exec() == QMessageBox::Ok;
    return {ok, std::nullopt};
}

[[nodiscard]] ModalAnswer RunFileDialog(QWidget* parent, const ModalRequest& r) {
    QFileDialog dialog(parent, r.caption, r.initialDir);
    const bool save = r.kind == ModalKind::SaveFile;
    const bool mustExist = r.dialog ? r.dialog->fileMustExist : !save;
    const bool overwritePrompt = r.dialog ? r.dialog->overwritePrompt : true;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {true, dialog.selectedFiles().constFirst()};
}

} // namespace

ModalAnswer RunModal(QWidget* parent, const ModalRequest& request) {
    if (request.kind == ModalKind::OpenFile || request.kind == ModalKind::SaveFile)
        return RunFileDialog(parent, request);
    return RunMessageBox(parent, request);
}

} // namespace tarvimo::qt
