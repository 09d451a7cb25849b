#include "Modal.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tarvimo::qt {
namespace {

[[nodiscard]] ModalAnswer RunMessageBox(QWidget* parent, const ModalRequest& r) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (r.kind) {
    case ModalKind::Info:
        icon = QMessageBox::Information;
        break;
    case ModalKind::Confirm:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case ModalKind::Error:
        icon = QMessageBox::Critical;
        break;
    case ModalKind::Exception:
        icon = QMessageBox::Critical;
        break;
    default:
        break;
    }
    QMessageBox box(icon, r.caption, r.text, buttons, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Anything but OK (Cancel, Esc, the close box) counts as a refusal.
    const bool ok = box.exec() == QMessageBox::Ok;
    return {ok, std::nullopt};
}

[[nodiscard]] ModalAnswer RunFileDialog(QWidget* parent, const ModalRequest& r) {
    QFileDialog dialog(parent, r.caption, r.initialDir);
    const bool save = r.kind == ModalKind::SaveFile;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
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
