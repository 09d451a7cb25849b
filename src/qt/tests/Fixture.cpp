/*
 * Runs the widget tests on one QApplication and gives each a main window whose modals are answered
 * from a script instead of being shown. Every constructor builds the window first, with a hook
 * into the fixture's script, then the About box on it, and attaches the two; the destructor undoes
 * this in reverse. Clock and number separators are fixed, so expected texts do not depend on the
 * machine.
 */
#include "Fixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarvimo::qt::test {
namespace {

// One QApplication for the whole test program, made before the first test and gone after the
// last. A timer closes any real modal that slips past the hooks, so a fault fails the test
// instead of hanging it.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        app_ = std::make_unique<QApplication>(argc_, argv_);
        net_ = std::make_unique<QTimer>();
        // A modal's nested event loop still runs timers, so this fires while the modal blocks the
        // test. A widget without the property reads as false and is closed; a test that opens a
        // real modal for longer sets it.
        QObject::connect(net_.get(), &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->property("expectedModal").toBool() == false) {
                ADD_FAILURE() << "an unexpected modal was open: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        net_->start(2000);
    }
    void TearDown() override {
        // The timer goes before the application whose event loop drives it.
        net_.reset();
        app_.reset();
    }

private:
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are
    // members, declared before app_ to be destroyed after it.
    int argc_ = 1;
    char name_[8] = "test_qt";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTimer> net_;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes it.
[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

[[nodiscard]] FormEnvironment FixedEnvironment(const QString& programDir) {
    FormEnvironment env;
    env.programDir = programDir.toStdString() + "/";
    // With these separators a size of 1500 shows as 1.500.
    env.now = [] { return platform::LocaleFormats{"01.02.2026", "10:20:30"}; };
    env.separators = [] { return platform::NumberSeparators{",", "."}; };
    return env;
}

} // namespace

ModalAnswer ScriptedModals::operator()(const ModalRequest& request) {
    asked_.push_back(request);
    if (script_.empty()) {
        ADD_FAILURE() << "unscripted modal: " << request.caption.toStdString() << ": "
                      << request.text.toStdString();
        return {};
    }
    // A copy, not a reference: pop_front destroys the entry.
    auto [kind, answer] = script_.front();
    script_.pop_front();
    // A modal of the wrong kind fails the test but still uses up its entry and gets its answer.
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(request.kind)) << request.text.toStdString();
    return answer;
}

WindowFixture::WindowFixture() : temp_(std::make_unique<QTemporaryDir>()) {
    dir_ = temp_->path();
    // The hook holds `this`; `modals` is declared before window_ and so outlives it.
    window_ = std::make_unique<MainWindow>(FixedEnvironment(dir_),
                                           [this](const ModalRequest& r) { return modals(r); });
    about_ = std::make_unique<AboutBox>(window_.get());
    window_->SetAboutBox(about_.get());
}

WindowFixture::WindowFixture(const std::function<void(FormEnvironment&)>& adjust)
    : temp_(std::make_unique<QTemporaryDir>()) {
    dir_ = temp_->path();
    FormEnvironment env = FixedEnvironment(dir_);
    // Runs before the window is built, which then takes the changed environment.
    adjust(env);
    window_ =
        std::make_unique<MainWindow>(std::move(env), [this](const ModalRequest& r) { return modals(r); });
    about_ = std::make_unique<AboutBox>(window_.get());
    window_->SetAboutBox(about_.get());
}

// temp_ stays empty: the directory belongs to the caller and its files outlast the fixture.
WindowFixture::WindowFixture(const QString& programDir) : dir_(programDir) {
    window_ = std::make_unique<MainWindow>(FixedEnvironment(dir_),
                                           [this](const ModalRequest& r) { return modals(r); });
    about_ = std::make_unique<AboutBox>(window_.get());
    window_->SetAboutBox(about_.get());
}

WindowFixture::~WindowFixture() {
    // The About box was built on the window, so it goes first; the scratch directory is removed
    // after this body, once both are gone.
    about_.reset();
    window_->hide();
    window_.reset();
}

void WindowFixture::ShowActive() {
    window_->Centre();
    window_->show();
    window_->activateWindow();
    // Activation arrives through events, and focus is unreliable until then.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

void TypeText(QWidget* widget, const QString& text) {
    // The text travels in the event and the key code is left unknown, so letters with no Qt key
    // constant work too.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tarvimo::qt::test
