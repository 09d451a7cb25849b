#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

#include "AboutBox.h"
#include "Metrics.h"
#include "Notebook.h"
#include "RadioGroup.h"
#include "Resources.h"
#include "Text.h"

namespace tarvimo::qt {

MainWindow::MainWindow(FormEnvironment env, ModalHook hook)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      hook_(std::move(hook)), form_(*this, std::move(env)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setWindowIcon(QIcon(ProgramIcon()));
    setFont(WindowFont());
    const Metrics px = Metrics::For(*this);
    setFixedSize(px.Size(510, 291));

    notebook_ = new Notebook(this);
    notebook_->setObjectName(QStringLiteral("TN1"));
    notebook_->setGeometry(px.Rect(0, 0, 510, 272));
    auto* process = new QWidget;
    auto* settings = new QWidget;
    notebook_->addTab(process, QString::fromUtf8("Процесс"));
    notebook_->addTab(settings, QString::fromUtf8("Настройка"));
    notebook_->SetPageArea(px.Rect(4, 24, 502, 244));
    BuildProcessPage(process);
    BuildSettingsPage(settings);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);
    status_->setFont(QApplication::font());
    status_->setGeometry(px.Rect(0, 272, 510, 19));

    SetTabOrder();
    notebook_->SetGuard([this](int index) { return form_.PageChanging(index); });
    form_.Create();
    notebook_->setFocus();
}

// The form goes before the controls do: nothing may call it from their teardown.
MainWindow::~MainWindow() {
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
    const bool open = id == DialogId::OD1;
    ModalRequest request;
    request.kind = open ? ModalKind::OpenFile : ModalKind::SaveFile;
    request.caption = QString::fromUtf8(open ? "Открыть файл" : "Сохранить в файл");
    request.initialDir = FromCp1251(initialDir);
    request.fileName = FromCp1251(fileName);
    const ModalAnswer answer = Modal(request);
    if (!answer.accepted || !answer.path)
        return std::nullopt;
    return ToCp1251(*answer.path);
}

void MainWindow::ShowInfo(const std::string& text) {
    (void)Modal({ModalKind::Info, QString::fromLatin1(ApplicationTitle), FromCp1251(text), {}, {}});
}

bool MainWindow::Confirm(const std::string& text) {
    return Modal({ModalKind::Confirm, QStringLiteral("Confirm"), FromCp1251(text), {}, {}}).accepted;
}

void MainWindow::ShowError(const std::string& text) {
    (void)Modal({ModalKind::Error, QStringLiteral("Error"), FromCp1251(text), {}, {}});
}

void MainWindow::ShowMessage(const std::string& text) {
    (void)Modal({ModalKind::Message, QString::fromLatin1(ApplicationTitle), FromCp1251(text), {}, {}});
}

void MainWindow::ShowException(const std::string& text) {
    (void)Modal({ModalKind::Exception, QString::fromLatin1(ApplicationTitle), FromCp1251(text), {}, {}});
}

void MainWindow::Beep() {
    QApplication::beep();
}

void MainWindow::ShowAbout() {
    if (about_)
        about_->ShowModal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (form_.CloseQuery())
        event->accept();
    else
        event->ignore();
}

ModalAnswer MainWindow::Modal(const ModalRequest& request) {
    return hook_ ? hook_(request) : RunModal(this, request);
}

QLineEdit* MainWindow::Edit(EditId id) const {
    return edits_.at(static_cast<std::size_t>(id) - 1);
}

RadioGroup* MainWindow::Radio(RadioId id) const {
    return radios_.at(static_cast<std::size_t>(id));
}

QCheckBox* MainWindow::Check(CheckId id) const {
    return checks_.at(static_cast<std::size_t>(id) - 1);
}

} // namespace tarvimo::qt
