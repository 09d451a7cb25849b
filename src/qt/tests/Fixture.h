#pragma once
// Shared by the widget tests: one QApplication, a scripted stand-in for every modal, and a
// window on a scratch program directory.
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "../AboutBox.h"
#include "../MainWindow.h"
#include "../Modal.h"

class QWidget;

// Texts in failure messages, rather than their UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tarvimo::qt::test {

// Answers modals in order from a script and records what was asked. A modal nobody scripted
// is answered with a refusal and reported as a test failure.
class ScriptedModals {
public:
    void Expect(ModalKind kind, ModalAnswer answer) { script_.push_back({kind, std::move(answer)}); }
    [[nodiscard]] ModalAnswer operator()(const ModalRequest& request);
    [[nodiscard]] const std::vector<ModalRequest>& Asked() const { return asked_; }
    [[nodiscard]] bool Done() const { return script_.empty(); }

private:
    std::deque<std::pair<ModalKind, ModalAnswer>> script_;
    std::vector<ModalRequest> asked_;
};

// A window over a temporary program directory, answering its modals from `modals`, with the
// About box attached as at start-up.
class WindowFixture {
public:
    WindowFixture();
    explicit WindowFixture(const QString& programDir);
    // With the window's surroundings changed first: a slow input, a clock of the test's.
    explicit WindowFixture(const std::function<void(FormEnvironment&)>& adjust);
    ~WindowFixture();

    [[nodiscard]] MainWindow& Window() { return *window_; }
    [[nodiscard]] AboutBox& About() { return *about_; }
    [[nodiscard]] QString Dir() const { return dir_; }
    [[nodiscard]] QString Path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }
    // Shows the window and makes it active, as the program does after start-up.
    void ShowActive();

    template <typename T> [[nodiscard]] T* Find(const char* name) {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }

    ScriptedModals modals;

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString dir_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<AboutBox> about_;
};

// Types text one character at a time, as a user would (Cyrillic included).
void TypeText(QWidget* widget, const QString& text);
// Writes a file; false when it could not be written.
[[nodiscard]] bool WriteFile(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray ReadFile(const QString& path);

} // namespace tarvimo::qt::test
