/*
 * Joins a Qt window to the form object form_: user actions and close requests go into the form,
 * and the form calls back through the view methods to read and change the controls. The controls
 * are built before form_.Create() runs, because those methods reach them through pointers that are
 * null until then. Message boxes and file dialogs go through Modal(), which asks the hook if there
 * is one and otherwise runs the real dialog. A close requested during a run waits in
 * closeAfterRun_ until RunEnded().
 */
#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "AboutBox.h"
#include "LocalNames.h"
#include "Metrics.h"
#include "Notebook.h"
#include "RadioGroup.h"
#include "Resources.h"
#include "RunPump.h"
#include "Text.h"

namespace tarvimo::qt {

MainWindow::MainWindow(FormEnvironment env, ModalHook hook)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      hook_(std::move(hook)), form_(*this, std::move(env)) {
    const form::Window& f = form::Form1();
    setObjectName(FromDescription(f.name));
    setWindowTitle(FromDescription(f.caption));
    setWindowIcon(ProgramIcons());
    setFont(WindowFont());
    const Metrics px = Metrics::For(*this);
    setFixedSize(px.Size(f.clientWidth, f.clientHeight));

    notebook_ = new Notebook(this);
    notebook_->setObjectName(FromDescription(f.notebookName));
    notebook_->setGeometry(px.Rect(f.notebook.left, f.notebook.top, f.notebook.width, f.notebook.height));
    for (const std::string_view caption : f.pageCaptions)
        notebook_->addTab(new QWidget, FromDescription(caption));
    // The side margin is taken off twice in width and once at the bottom: a 400 x 300 notebook
    // with pageLeft 4 and pageTop 24 leaves a page of 392 x 272.
    notebook_->SetPageArea(px.Rect(f.pageLeft, f.pageTop, f.notebook.width - 2 * f.pageLeft,
                                   f.notebook.height - f.pageTop - f.pageLeft));
    // Needs the tabs added above, since each control is placed on the notebook page its
    // description names.
    BuildPages();

    status_ = new QStatusBar(this);
    status_->setObjectName(FromDescription(f.statusName));
    status_->setSizeGripEnabled(false);
    // The bar would otherwise inherit the window font set above.
    status_->setFont(QApplication::font());
    status_->setAccessibleName(FromDescription(f.statusAccessibleName));
    status_->setGeometry(px.Rect(f.statusBar.left, f.statusBar.top, f.statusBar.width, f.statusBar.height));
    // A permanent widget stays beside the text that showMessage puts in the bar.
    progress_ = new QProgressBar(status_);
    progress_->setObjectName(QStringLiteral("RunProgress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedSize(px.Size(160, 12));
    status_->addPermanentWidget(progress_);
    progress_->hide();

    // Installed after the tabs are added, so building them cannot reach PageChanging() through the
    // guard.
    notebook_->SetGuard([this](int index) { return form_.PageChanging(index); });
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { CommitData(manager); });
    form_.Create();
    notebook_->setFocus();
}

// The form goes before the controls do: nothing may call it from their teardown.
MainWindow::~MainWindow() {
    // The guard calls form_, which is the last member and so is destroyed first, while the
    // notebook lives on until the QWidget base deletes its children.
    notebook_->SetGuard({});
}

void MainWindow::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect place(QPoint(), frameGeometry().size());
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

std::string MainWindow::EditText(EditId id) const {
    return ToCp1251(Edit(id)->text());
}

void MainWindow::SetEditText(EditId id, const std::string& text) {
    Edit(id)->setText(FromCp1251(text));
}

int MainWindow::ItemIndex(RadioId id) const {
    return Radio(id)->ItemIndex();
}

void MainWindow::SetItemIndex(RadioId id, int index) {
    Radio(id)->SetItemIndex(index);
}

bool MainWindow::Checked(CheckId id) const {
    return Check(id)->isChecked();
}

void MainWindow::SetChecked(CheckId id, bool checked) {
    Check(id)->setChecked(checked);
}

void MainWindow::SetStatusText(const std::string& text) {
    status_->showMessage(FromCp1251(text));
    // A listener hears what the line shows; setting the name tells the screen reader.
    status_->setAccessibleName(text.empty() ? FromDescription(form::Form1().statusAccessibleName)
                                            : FromCp1251(text));
    status_->repaint(); // a job runs inside one click: show the text before it goes on
}

int MainWindow::PageIndex() const {
    return notebook_->currentIndex();
}

void MainWindow::ShowPage(int index) {
    notebook_->ShowPageQuietly(index);
}

std::optional<std::string> MainWindow::ShowFileDialog(DialogId id, const std::string& initialDir,
                                                      const std::string& fileName) {
    const form::FileDialog& dialog = form::DialogOf(id);
    ModalRequest request;
    request.kind = dialog.save ? ModalKind::SaveFile : ModalKind::OpenFile;
    request.caption = FromDescription(dialog.title);
    request.dialog = &dialog;
    request.initialDir = FromCp1251(initialDir);
    request.fileName = FromCp1251(fileName);
    const ModalAnswer answer = Modal(request);
    // The caller gets nullopt for a cancel and for a name that cannot be settled; only the second
    // shows an error first.
    if (!answer.accepted || !answer.path)
        return std::nullopt;
    auto name = NameOfDialogPath(*answer.path);
    if (!name) // two names read alike: neither is taken for the other
        ShowError((dialog.save ? "Cannot create file " : "Cannot open file ") + ToCp1251(*answer.path));
    return name;
}

// Shared by the five message methods. Each blocks until the modal is answered, and only Confirm()
// uses the answer.
ModalAnswer MainWindow::Box(ModalKind kind, form::BoxKind box, const std::string& text) {
    ModalRequest request;
    request.kind = kind;
    request.caption = FromDescription(form::BoxOf(box).caption);
    request.box = &form::BoxOf(box);
    request.text = FromCp1251(text);
    return Modal(request);
}

void MainWindow::ShowInfo(const std::string& text) {
    (void)Box(ModalKind::Info, form::BoxKind::Info, text);
}

bool MainWindow::Confirm(const std::string& text) {
    return Box(ModalKind::Confirm, form::BoxKind::Confirm, text).accepted;
}

void MainWindow::ShowError(const std::string& text) {
    (void)Box(ModalKind::Error, form::BoxKind::Error, text);
}

void MainWindow::ShowMessage(const std::string& text) {
    (void)Box(ModalKind::Message, form::BoxKind::Message, text);
}

void MainWindow::ShowException(const std::string& text) {
    (void)Box(ModalKind::Exception, form::BoxKind::Exception, text);
}

void MainWindow::Beep() {
    QApplication::beep();
}

void MainWindow::ShowAbout() {
    // The box is handed in through SetAboutBox(); until then the command does nothing.
    if (about_)
        about_->ShowModal();
}

void MainWindow::KeepAlive() {
    PumpWithoutInput();
}

void MainWindow::ShowRunProgress(std::int64_t done, std::int64_t total) {
    if (total > 0) {
        // Capped at total, so a count that overshoots shows a full bar. 450 of 1200 gives 0.375:
        // the bar stands at 375 of 1000 and the launcher at 37 percent.
        const double part = static_cast<double>(std::min(done, total)) / static_cast<double>(total);
        // Set again on each call, because an earlier call with an unknown total may have left the
        // range at 0 to 0.
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>(part * 1000.0));
        launcher_.Show(part);
    } else {
        progress_->setRange(0, 0); // moving to and fro: the end is not known
    }
    progress_->show();
}

void MainWindow::RequestClose() {
    if (form_.Running()) {
        // Only remembered here; several requests during one run still lead to a single close.
        closeAfterRun_ = true;
        return;
    }
    // Goes through closeEvent(), so the form's CloseQuery() can still refuse it.
    close();
}

void MainWindow::OpenHandedFile(const std::string& path) {
    form_.FileDropped(EditId::Edit1, path);
}

void MainWindow::RunEnded(bool progressShown) {
    if (closeAfterRun_) {
        // Cleared before the close is tried, so that a close the form refuses is not tried again
        // after the next run.
        closeAfterRun_ = false;
        // Once the click that ran the job has returned.
        QTimer::singleShot(0, this, [this] { close(); });
    }
    // A run that showed no progress has nothing to take down, and it ends without an alert as
    // well.
    if (!progressShown)
        return;
    progress_->hide();
    progress_->reset();
    launcher_.Hide();
    // Calls for attention only when the user has moved on to another window.
    if (!isActiveWindow())
        QApplication::alert(this);
}

// The desktop session is ending: the window is asked as its close box asks it, which saves the
// settings. The window itself goes when the session ends the program. During a run the logout
// is cancelled, and the settings are saved once the run has ended.
void MainWindow::CommitData(QSessionManager& manager) {
    // A false answer stands for a run under way, and cancelling keeps the session from ending in
    // the middle of it.
    if (!form_.SessionEnding())
        manager.cancel();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (form_.CloseQuery())
        event->accept();
    else
        event->ignore();
}

ModalAnswer MainWindow::Modal(const ModalRequest& request) {
    // An empty hook selects the real dialogs, so passing one to SetModalHook() brings them back.
    return hook_ ? hook_(request) : RunModal(this, request);
}

QLineEdit* MainWindow::Edit(EditId id) const {
    // Edit ids count from 1, so ids 1 to 8 use slots 0 to 7, the same shift AddControl() applies
    // when it fills the array. An id of 0 would wrap to a huge index, and at() throws on it.
    return edits_.at(static_cast<std::size_t>(id) - 1);
}

RadioGroup* MainWindow::Radio(RadioId id) const {
    // Radio ids count from 0 and index the array directly, unlike the edits and check boxes.
    return radios_.at(static_cast<std::size_t>(id));
}

QCheckBox* MainWindow::Check(CheckId id) const {
    // Ids 1 to 3 use slots 0 to 2; a changed numbering has to be matched in AddControl().
    return checks_.at(static_cast<std::size_t>(id) - 1);
}

} // namespace tarvimo::qt
