// The window's build: size, controls, keyboard order, and the notebook's page-change guard.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "../../app/FormDescription.h"
#include "../Metrics.h"
#include "../Notebook.h"
#include "../RadioGroup.h"
#include "../Text.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

// Compares the built window with the form description, then works it through keys, clicks and the
// clipboard. Expected places go through Metrics and expected texts through FromDescription, so
// most checks follow the description instead of repeating its numbers. Tests that depend on the
// focus call ShowActive first, because QApplication::focusWidget answers only for an active
// window. FocusName, TabRound and ExpectedTabRound together turn keyboard order into lists of
// names that can be compared. The last test takes the notebook alone, in a plain host widget with
// a guard of its own.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A string_view need not end in a zero byte, so its length is passed along.
QString Name(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Tries the widget classes in turn; QAbstractButton covers push buttons, tool buttons and check
// boxes alike. Edits and the memo fall through to a null QString, which compares equal to an empty
// one, so the description's text for them has to be empty.
QString Caption(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return {};
}

TEST(QtWindow, RendersTheFramesOfItsDescription) {
    WindowFixture f;
    f.ShowActive();
    const form::Window& d = form::Form1();
    // Turns the description's units into pixels for this window; each expected place below goes
    // through it.
    const Metrics px = Metrics::For(f.Window());
    MainWindow& w = f.Window();
    EXPECT_EQ(w.objectName(), Name(d.name));
    EXPECT_EQ(w.windowTitle(), FromDescription(d.caption));
    EXPECT_EQ(w.size(), px.Size(d.clientWidth, d.clientHeight));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);

    auto* notebook = w.findChild<Notebook*>(Name(d.notebookName));
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->geometry(),
              px.Rect(d.notebook.left, d.notebook.top, d.notebook.width, d.notebook.height));
    // An ASSERT, because the loop below dereferences widget(page), which is null for a page that
    // is not there.
    ASSERT_EQ(notebook->count(), 2);
    EXPECT_EQ(notebook->currentIndex(), 0);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(notebook->tabText(page), FromDescription(d.pageCaptions[static_cast<std::size_t>(page)]));
        // mapTo gives the page's offset within the notebook whatever containers Qt puts between
        // the two.
        EXPECT_EQ(notebook->widget(page)->mapTo(notebook, QPoint()), QPoint(px(d.pageLeft), px(d.pageTop)))
            << page;
    }

    auto* status = w.findChild<QStatusBar*>(Name(d.statusName));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry(),
              px.Rect(d.statusBar.left, d.statusBar.top, d.statusBar.width, d.statusBar.height));
    EXPECT_FALSE(status->isSizeGripEnabled());
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_TRUE(f.modals.Asked().empty());
}

// Every control of the description stands on its page at its place, with its text and its
// settings, as the widget its kind calls for.
TEST(QtWindow, RendersEveryControlOfItsDescription) {
    WindowFixture f;
    f.ShowActive();
    auto* notebook = f.Find<Notebook>("TN1");
    const Metrics px = Metrics::For(f.Window());
    // Looks each control up as a plain QWidget for the checks all kinds share; the switch then
    // casts it to the class its kind needs.
    for (const form::Control& c : form::Controls()) {
        SCOPED_TRACE(std::string(c.name));
        auto* w = f.Window().findChild<QWidget*>(Name(c.name));
        ASSERT_NE(w, nullptr);
        // Geometry is relative to the parent, so the places below hold only if the control sits
        // directly on its page.
        EXPECT_EQ(w->parentWidget(), notebook->widget(c.page));
        const QRect place = w->geometry();
        EXPECT_EQ(place.topLeft(), QPoint(px(c.place.left), px(c.place.top)));
        EXPECT_EQ(place.height(), px(c.place.height));
        EXPECT_EQ(w->font().underline(), c.underlined);
        EXPECT_EQ(w->font().bold(), c.bold);
        // The "..." buttons never take the focus; nor do labels, nor a radio group's frame,
        // whose items take it.
        const bool focusless = c.kind == form::Kind::SpeedButton || c.kind == form::Kind::Label ||
                               c.kind == form::Kind::RadioGroup;
        // Comparing two truths checks both directions: a control listed above must refuse the
        // focus, and one not listed must accept it.
        EXPECT_EQ(w->focusPolicy() == Qt::NoFocus, focusless);
        EXPECT_EQ(Caption(w), FromDescription(c.text));
        switch (c.kind) {
        case form::Kind::Label:
            // Labels size to their text; the fallback font may make them wider, never narrower.
            EXPECT_NE(qobject_cast<QLabel*>(w), nullptr);
            EXPECT_GE(place.width(), px(c.place.width));
            break;
        case form::Kind::Edit: {
            auto* e = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            EXPECT_EQ(e->isReadOnly(), c.readOnly);
            // An edit outside the tab order can still be clicked into, for instance to select and
            // copy its text.
            EXPECT_EQ(e->focusPolicy(), c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            if (c.readOnly) {
                EXPECT_TRUE(e->text().isEmpty()); // the displays start empty
            }
            break;
        }
        case form::Kind::SpeedButton:
            EXPECT_NE(qobject_cast<QToolButton*>(w), nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            break;
        case form::Kind::Button: {
            auto* b = qobject_cast<QPushButton*>(w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            // Either property could let Enter press the button from elsewhere in a dialog.
            EXPECT_FALSE(b->autoDefault() || b->isDefault());
            break;
        }
        case form::Kind::RadioGroup: {
            auto* g = dynamic_cast<RadioGroup*>(w);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(g->Item(i)->text(), FromDescription(c.items[static_cast<std::size_t>(i)])) << i;
                // rect() starts at (0, 0) and an item's geometry is in its parent's coordinates,
                // so this catches an item cut off by the frame.
                EXPECT_TRUE(g->rect().contains(g->Item(i)->geometry())) << i;
            }
            // The settings' defaults, which a fresh program directory gives, are the design's.
            EXPECT_EQ(g->ItemIndex(), c.designIndex);
            break;
        }
        case form::Kind::CheckBox: {
            auto* b = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            EXPECT_EQ(b->isChecked(), c.designChecked);
            break;
        }
        case form::Kind::Memo:
            EXPECT_NE(qobject_cast<QTextEdit*>(w), nullptr);
            EXPECT_EQ(place.width(), px(c.place.width));
            break;
        }
    }
}

TEST(QtWindow, MemoHoldsTheHelpLinesByteForByteCentredAndReadOnly) {
    WindowFixture f;
    auto* memo = f.Find<QTextEdit>("Memo1");
    const auto lines = form::Memo1Lines();
    // An ASSERT, because the loop indexes lines by block number and would run past the end if the
    // memo had more blocks.
    ASSERT_EQ(memo->document()->blockCount(), static_cast<int>(lines.size()));
    std::size_t line = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next(), ++line) {
        // Both sides are brought to 1251 before comparing; line + 1 makes the failure message
        // count from 1.
        EXPECT_EQ(ToCp1251(b.text()), Cp1251FromUtf8(lines[line])) << line + 1;
        // The mask drops the vertical bits, which may be set alongside the horizontal ones.
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << line + 1;
    }
    EXPECT_TRUE(memo->isReadOnly());
    // Read-only still has to let the user select the help text with the mouse.
    EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(memo->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Names the control that holds the focus; a radio button stands for its group.
std::string FocusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return "(none)";
    // The tab bar's parent is the notebook and a radio button's is its group; it is these parents
    // that carry the names the description knows.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QTabBar*>(w))
        w = w->parentWidget();
    return w->objectName().toStdString();
}

// Sends each Tab to whichever widget holds the focus at that moment, so some widget must hold it
// at the start. Names are recorded after the key: the starting control is missing from the list
// and the last stop is included.
std::vector<std::string> TabRound(int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(FocusName());
    }
    return seen;
}

// The page's stops in the description's order, then back to the notebook.
std::vector<std::string> ExpectedTabRound(int page) {
    std::vector<const form::Control*> stops;
    for (const form::Control& c : form::Controls())
        if (c.page == page && c.tabStop)
            stops.push_back(&c);
    // Sorted by tabOrder, since the order of the controls in the description need not be the
    // keyboard order.
    std::sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    std::vector<std::string> names;
    for (const form::Control* c : stops)
        names.emplace_back(c->name);
    // The notebook closes the round: a page with n stops takes n + 1 Tabs to come back.
    names.emplace_back(form::Form1().notebookName);
    return names;
}

TEST(QtWindow, TabVisitsEachPageInOrderFromTheNotebook) {
    WindowFixture f;
    f.ShowActive();
    EXPECT_EQ(FocusName(), "TN1");
    const auto process = ExpectedTabRound(0);
    EXPECT_EQ(TabRound(static_cast<int>(process.size())), process);
    // The first round ended on the notebook, so the second one starts there without setting the
    // focus again.
    f.Window().ShowPage(1);
    const auto settings = ExpectedTabRound(1);
    EXPECT_EQ(TabRound(static_cast<int>(settings.size())), settings);
}

TEST(QtWindow, EnterAndEscStartNothing) {
    WindowFixture f;
    f.ShowActive();
    // A missing input file: a run would say so in a box.
    f.Window().SetEditText(EditId::Edit1, f.Path(QStringLiteral("missing.bin")).toStdString());
    auto* button1 = f.Find<QPushButton>("Button1");
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.Find<QLineEdit>("Edit1"), f.Find<QLineEdit>("Edit2"), button1}) {
        // Return and Enter are separate keys in Qt, the latter on the keypad, so both are tried in
        // each control.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter);
        QTest::keyClick(w, Qt::Key_Escape);
    }
    EXPECT_TRUE(f.modals.Asked().empty());
    EXPECT_TRUE(f.Window().isVisible());
}

TEST(QtWindow, TypingAFileNameRefreshesItsSizeAndFullName) {
    WindowFixture f;
    f.ShowActive();
    QDir().mkpath(f.Path(U("вход")));
    const QString file = f.Path(U("вход/данные.bin"));
    ASSERT_TRUE(WriteFile(file, QByteArray(1234567, 'x')));
    auto* edit1 = f.Find<QLineEdit>("Edit1");
    auto* edit3 = f.Find<QLineEdit>("Edit3");
    auto* edit7 = f.Find<QLineEdit>("Edit7");
    edit1->setFocus();

    // All but the last character: this names no file, so both displays must stay empty.
    TypeText(edit1, file.left(file.size() - 1));
    EXPECT_EQ(edit1->text(), file.left(file.size() - 1));
    EXPECT_EQ(edit3->text(), QString());
    EXPECT_EQ(edit7->text(), QString());
    // The last character completes an existing name, and the displays fill at once, without
    // leaving the field. The size 1234567 reads as 1,234.567, with commas between the groups
    // before the point.
    TypeText(edit1, file.right(1));
    EXPECT_EQ(edit3->text(), QStringLiteral("1,234.567"));
    EXPECT_EQ(edit7->text(), file);
    TypeText(edit1, QStringLiteral("x"));
    EXPECT_EQ(edit3->text(), QString());
    EXPECT_EQ(edit7->text(), QString());
    // The output side is the twin; Edit2 drives only its own displays.
    TypeText(f.Find<QLineEdit>("Edit2"), f.Dir());
    EXPECT_EQ(f.Find<QLineEdit>("Edit4")->text(), QString());
    EXPECT_EQ(f.Find<QLineEdit>("Edit8")->text(), f.Dir());
    EXPECT_EQ(edit7->text(), QString());
}

TEST(QtWindow, RadioGroupCanShowNoSelection) {
    WindowFixture f;
    // An exclusive set of Qt buttons does not let its checked button simply be unchecked, so
    // showing none is a case of its own. The steps after it check that selecting works again,
    // first by program and then by a click.
    f.Window().SetItemIndex(RadioId::RGMethod, -1);
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), -1);
    auto* method = f.Find<RadioGroup>("RGMethod");
    EXPECT_FALSE(method->Item(0)->isChecked() || method->Item(1)->isChecked());
    f.Window().SetItemIndex(RadioId::RGMethod, 0);
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), 0);
    QTest::mouseClick(method->Item(1), Qt::LeftButton);
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), 1);
    EXPECT_FALSE(method->Item(0)->isChecked());
}

// Tab enters a radio group on its selected item, as a Windows radio group takes the focus, so
// a Space there changes nothing; the arrow keys move the selection within the group.
TEST(QtWindow, TabIntoARadioGroupLandsOnItsSelectedItem) {
    WindowFixture f;
    f.ShowActive();
    auto* action = f.Find<RadioGroup>("RGAction");
    auto* method = f.Find<RadioGroup>("RGMethod");
    auto* button1 = f.Find<QPushButton>("Button1");
    // Sends the key to the focused widget and returns the one focused afterwards, so each
    // expectation below reads as key and destination.
    const auto key = [](int k) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k));
        return QApplication::focusWidget();
    };
    // Both groups now have their second item selected, so a Tab that simply went to a group's
    // first item would fail.
    f.Window().SetItemIndex(RadioId::RGAction, 1);
    ASSERT_EQ(f.Window().ItemIndex(RadioId::RGMethod), 1);
    f.Find<QLineEdit>("Edit2")->setFocus();
    EXPECT_EQ(key(Qt::Key_Tab), action->Item(1));
    EXPECT_EQ(key(Qt::Key_Tab), method->Item(1));
    EXPECT_EQ(key(Qt::Key_Tab), button1);
    EXPECT_EQ(key(Qt::Key_Backtab), method->Item(1));
    EXPECT_EQ(key(Qt::Key_Space), method->Item(1));
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), 1);

    // An arrow moves focus and selection together. Leaving the group and coming back must then
    // land on item 0, the new selection.
    EXPECT_EQ(key(Qt::Key_Up), method->Item(0));
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), 0);
    EXPECT_EQ(key(Qt::Key_Backtab), action->Item(1));
    EXPECT_EQ(key(Qt::Key_Tab), method->Item(0));

    // A selection set by the program moves the tab stop too; with none, the first item has it.
    f.Window().SetItemIndex(RadioId::RGMethod, 1);
    button1->setFocus();
    EXPECT_EQ(key(Qt::Key_Backtab), method->Item(1));
    f.Window().SetItemIndex(RadioId::RGMethod, -1);
    button1->setFocus();
    EXPECT_EQ(key(Qt::Key_Backtab), method->Item(0));
    // Landing on the first item gives it the focus only; the group still has no selection.
    EXPECT_EQ(f.Window().ItemIndex(RadioId::RGMethod), -1);
}

// A path copied from a terminal or a file manager often ends in a line break: a one-line
// field takes the first line of what is pasted, as a Windows edit does.
TEST(QtWindow, PastingIntoAOneLineFieldTakesTheFirstLine) {
    WindowFixture f;
    f.ShowActive();
    // cursor is the place in before where the paste goes in. In the middle case, 5 is just past
    // "/tmp/", so the x lands there and the y on the second line is dropped. A break at the very
    // start makes the first line empty, and the field stays as it was.
    struct Case {
        const char* name;
        const char* before;
        int cursor;
        const char* pasted;
        const char* after;
    };
    const Case cases[] = {
        {"a trailing LF", "", 0, "/tmp/a b.bin\n", "/tmp/a b.bin"},
        {"CR LF and more lines", "", 0, "C:\\in.txt\r\nsecond\r\n", "C:\\in.txt"},
        {"into the middle", "/tmp/.bin", 5, "x\ny", "/tmp/x.bin"},
        {"a line break first", "abc", 3, "\nrest", "abc"},
        {"one line", "ab", 1, "ф", "aфb"},
    };
    for (const char* name : {"Edit1", "Edit2", "Edit5", "Edit6"}) {
        // name[4] is the digit after "Edit": 1 and 2 are on page 0, 5 and 6 on page 1. The page
        // has to show before its field can take the focus.
        f.Window().ShowPage(name[4] < '5' ? 0 : 1);
        auto* edit = f.Find<QLineEdit>(name);
        for (const Case& c : cases) {
            edit->setText(U(c.before));
            edit->setFocus();
            // Comes after setText, which leaves the cursor at the end of the new text.
            edit->setCursorPosition(c.cursor);
            QGuiApplication::clipboard()->setText(U(c.pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), U(c.after)) << name << ": " << c.name;
        }
    }
    // The form hears of the pasted name as of a typed one.
    f.Window().ShowPage(0);
    const QString file = f.Path(QStringLiteral("pasted.bin"));
    ASSERT_TRUE(WriteFile(file, QByteArray(2000, 'x')));
    auto* edit1 = f.Find<QLineEdit>("Edit1");
    // The cases above left text in this field, and the pasted path would be added to it.
    edit1->clear();
    edit1->setFocus();
    QGuiApplication::clipboard()->setText(file + QLatin1Char('\n'));
    QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
    // 2000 bytes read as 2.000 only if the break was cut off before the name was looked up.
    EXPECT_EQ(f.Find<QLineEdit>("Edit3")->text(), QStringLiteral("2.000"));
    EXPECT_EQ(f.Find<QLineEdit>("Edit7")->text(), file);
}

TEST(QtNotebook, AsksBeforeThePageChangesAndKeepsItWhenRefused) {
    QWidget host;
    // The host owns the notebook and deletes it, so it is never deleted here.
    auto* notebook = new Notebook(&host);
    notebook->addTab(new QWidget, QStringLiteral("a"));
    notebook->addTab(new QWidget, QStringLiteral("b"));
    std::vector<std::pair<int, int>> asked; // (new index, page showing while asked)
    bool allow = false;
    // The guard gets the index asked for and answers whether to go there. It records
    // currentIndex() as well, to show that the old page is still up while it is asked.
    notebook->SetGuard([&](int index) {
        asked.emplace_back(index, notebook->currentIndex());
        return allow;
    });
    host.show();

    QTabBar* bar = notebook->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(notebook->currentIndex(), 0);
    allow = true;
    // The refused click left tab 0 current, so Right asks for page 1 once more.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(notebook->currentIndex(), 1);
    notebook->ShowPageQuietly(0);
    EXPECT_EQ(notebook->currentIndex(), 0);
    // Two entries, both from page 0 to page 1: one refused, one allowed. ShowPageQuietly added
    // none, so it changes the page without asking the guard.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
}

} // namespace
} // namespace tarvimo::qt::test
