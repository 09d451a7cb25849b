#pragma once
// Every modal the window opens goes through one function, so a test can answer message boxes
// and file dialogs from a script instead of blocking on them. Texts here are UTF-8 (QString
// side of the window); the view converts from and to Windows-1251 at its edge.
#include <QFileDialog>
#include <QString>
#include <functional>
#include <optional>

#include "../app/FormDescription.h"

class QWidget;

namespace tarvimo::qt {

enum class ModalKind { Info, Confirm, Error, Message, Exception, OpenFile, SaveFile };

struct ModalRequest {
    ModalKind kind = ModalKind::Info;
    QString caption;
    QString text;                             // message boxes
    const form::Box* box = nullptr;           // message boxes: icon and buttons
    QString initialDir;                       // file dialogs
    QString fileName;                         // file dialogs
    const form::FileDialog* dialog = nullptr; // file dialogs: options
};

struct ModalAnswer {
    bool accepted = false;       // OK pressed, or a file chosen
    std::optional<QString> path; // the chosen file
};

using ModalHook = std::function<ModalAnswer(const ModalRequest&)>;

// The toolkit's save dialog, which asks before it creates a file that is not there as it asks
// before it replaces one; a "no" keeps the dialog open. The question is a message box unless
// a test answers it.
class SaveFileDialog : public QFileDialog {
public:
    using CreateQuestion = std::function<bool(const QString& text)>;
    SaveFileDialog(QWidget* parent, const QString& caption, const QString& directory);
    void SetCreateQuestion(CreateQuestion ask) { ask_ = std::move(ask); }

protected:
    void accept() override;

private:
    [[nodiscard]] bool AskToCreate(const QString& name);

    CreateQuestion ask_;
};

// The real dialogs: message boxes with the stock buttons, the toolkit's file dialogs.
[[nodiscard]] ModalAnswer RunModal(QWidget* parent, const ModalRequest& request);

} // namespace tarvimo::qt
