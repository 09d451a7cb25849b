// The window's build: size, controls, keyboard order, and the notebook's page-change guard.
#include <QApplication>
#include <QCheckBox>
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
#include <gtest/gtest.h>
#include <span>

#include "../Memo1Text.h"
#include "../Metrics.h"
#include "../Notebook.h"
#include "../RadioGroup.h"
#include "../Text.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct ControlCase {
    const char* name;
    int left, top, width, height;
    const char* text; // nullptr: no caption to check
};

// Places inside the page area, at 96 dpi.
const ControlCase kProcessPage[] = {
    {"Label1", 5, 11, 86, 13, "Исходный файл :"},  {"Edit1", 96, 7, 377, 21, nullptr},
    {"SpeedButton1", 477, 9, 17, 17, "..."},       {"Label9", 5, 35, 52, 13, "DOS-имя :"},
    {"Edit7", 64, 32, 273, 21, nullptr},           {"Label3", 340, 35, 51, 13, "Размер = "},
    {"Edit3", 392, 31, 81, 21, nullptr},           {"Label4", 476, 35, 13, 13, "Кб"},
    {"Label2", 5, 67, 88, 13, "Выходной файл : "}, {"Edit2", 96, 63, 377, 21, nullptr},
    {"SpeedButton2", 477, 65, 17, 17, "..."},      {"Label10", 5, 91, 52, 13, "DOS-имя :"},
    {"Edit8", 64, 88, 273, 21, nullptr},           {"Label5", 340, 91, 51, 13, "Размер = "},
    {"Edit4", 392, 87, 81, 21, nullptr},           {"Label6", 476, 91, 13, 13, "Кб"},
    {"RGAction", 8, 128, 161, 70, "Действие : "},  {"RGMethod", 184, 128, 161, 70, "Метод : "},
    {"Button1", 8, 208, 97, 25, "Выполнить"},      {"Button3", 456, 208, 33, 25, "?"},
};

const ControlCase kSettingsPage[] = {
    {"Label7", 8, 12, 163, 13, "Каталог для исходных файлов : "},
    {"Edit5", 176, 8, 305, 21, nullptr},
    {"Label8", 8, 44, 165, 13, "Каталог для выходных файлов : "},
    {"Edit6", 176, 40, 305, 21, nullptr},
    {"CheckBox1", 8, 72, 473, 17, "Вести \"историю\" процессов"},
    {"CheckBox2", 8, 96, 473, 17, "Сопроводительная информация к выходным файлам"},
    {"CheckBox3", 80, 112, 401, 17, "Размещать в местоположении выходного файла"},
    {"Memo1", 184, 144, 305, 89, nullptr},
    {"Button2", 8, 192, 161, 25, "Настройки по умолчанию"},
};

QString Caption(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return {};
}

// Where the control stands in its page area, at 96 dpi.
void ExpectControls(WindowFixture& f, int page, std::span<const ControlCase> table) {
    auto* notebook = f.Find<Notebook>("TN1");
    const Metrics px = Metrics::For(f.Window());
    for (const ControlCase& c : table) {
        SCOPED_TRACE(c.name);
        auto* w = f.Find<QWidget>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), notebook->widget(page));
        const QRect place = w->geometry();
        EXPECT_EQ(place.topLeft(), QPoint(px(c.left), px(c.top)));
        EXPECT_EQ(place.height(), px(c.height));
        // Labels size to their text; the fallback font may make them wider, never narrower.
        if (qobject_cast<QLabel*>(w)) {
            EXPECT_GE(place.width(), px(c.width));
        } else {
            EXPECT_EQ(place.width(), px(c.width));
        }
        if (c.text) {
            EXPECT_EQ(Caption(w), U(c.text));
        }
    }
}

TEST(QtWindow, IsFixedSizeWithTheNotebookAndStatusLineFillingIt) {
    WindowFixture f;
    f.ShowActive();
    const Metrics px = Metrics::For(f.Window());
    MainWindow& w = f.Window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarvimo"));
    EXPECT_EQ(w.size(), px.Size(510, 291));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);

    auto* notebook = f.Find<Notebook>("TN1");
    EXPECT_EQ(notebook->geometry(), px.Rect(0, 0, 510, 272));
    ASSERT_EQ(notebook->count(), 2);
    EXPECT_EQ(notebook->tabText(0), U("Процесс"));
    EXPECT_EQ(notebook->tabText(1), U("Настройка"));
    EXPECT_EQ(notebook->currentIndex(), 0);
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(notebook->widget(page)->mapTo(notebook, QPoint()), QPoint(px(4), px(24))) << page;

    auto* status = f.Find<QStatusBar>("StatusBar1");
    EXPECT_EQ(status->geometry(), px.Rect(0, 272, 510, 19));
    EXPECT_FALSE(status->isSizeGripEnabled());
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_TRUE(f.modals.Asked().empty());
}

TEST(QtWindow, EveryControlStandsInItsPlaceWithItsText) {
    WindowFixture f;
    f.ShowActive();
    ExpectControls(f, 0, kProcessPage);
    ExpectControls(f, 1, kSettingsPage);

    EXPECT_TRUE(f.Find<QLabel>("Label1")->font().underline());
    EXPECT_TRUE(f.Find<QLabel>("Label2")->font().underline());
    EXPECT_FALSE(f.Find<QLabel>("Label3")->font().underline());
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        auto* b = f.Find<QToolButton>(name);
        EXPECT_TRUE(b->font().bold()) << name;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << name;
    }
    for (const char* name : {"Edit3", "Edit4", "Edit7", "Edit8"}) {
        auto* e = f.Find<QLineEdit>(name);
        EXPECT_TRUE(e->isReadOnly()) << name;
        EXPECT_EQ(e->focusPolicy(), Qt::ClickFocus) << name;
        EXPECT_TRUE(e->text().isEmpty()) << name;
    }
    for (const char* name : {"Button1", "Button2", "Button3"}) {
        auto* b = f.Find<QPushButton>(name);
        EXPECT_FALSE(b->autoDefault() || b->isDefault()) << name;
    }
    auto* action = f.Find<RadioGroup>("RGAction");
    auto* method = f.Find<RadioGroup>("RGMethod");
    EXPECT_EQ(action->Item(0)->text(), U("Кодировать"));
    EXPECT_EQ(action->Item(1)->text(), U("ДеКодировать"));
    EXPECT_EQ(method->Item(0)->text(), U("UU  (Encode/Decode)"));
    EXPECT_EQ(method->Item(1)->text(), U("MIME"));
    for (RadioGroup* g : {action, method})
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(g->rect().contains(g->Item(i)->geometry())) << g->objectName().toStdString() << i;
}

TEST(QtWindow, MemoHoldsTheHelpLinesByteForByteCentredAndReadOnly) {
    // Byte lengths of the 48 lines in Windows-1251.
    const int lengths[] = {40, 31, 20, 0,  36, 48, 43, 12, 49, 45, 26, 0,  27, 0,  36, 33,
                           40, 42, 33, 44, 49, 34, 47, 27, 39, 49, 5,  38, 47, 3,  26, 41,
                           39, 47, 6,  0,  55, 43, 14, 0,  17, 0,  37, 27, 18, 23, 30, 0};
    WindowFixture f;
    auto* memo = f.Find<QTextEdit>("Memo1");
    ASSERT_EQ(memo->document()->blockCount(), 48);
    int line = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next(), ++line) {
        const std::string bytes = ToCp1251(b.text());
        EXPECT_EQ(bytes, Memo1Lines().at(static_cast<std::size_t>(line))) << line + 1;
        EXPECT_EQ(static_cast<int>(bytes.size()), lengths[line]) << line + 1;
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << line + 1;
    }
    // The first letter of "СheckBox" is the Cyrillic Es; line 22 keeps the Latin C.
    for (const std::size_t index : {6U, 18U}) {
        EXPECT_NE(Memo1Lines()[index].find("\xD1heckBox"), std::string_view::npos) << index + 1;
        EXPECT_EQ(Memo1Lines()[index].find("CheckBox"), std::string_view::npos) << index + 1;
    }
    EXPECT_NE(Memo1Lines()[21].find("Checkbox "), std::string_view::npos);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(memo->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Names the control that holds the focus; a radio button stands for its group.
std::string FocusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return "(none)";
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QTabBar*>(w))
        w = w->parentWidget();
    return w->objectName().toStdString();
}

std::vector<std::string> TabRound(int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(FocusName());
    }
    return seen;
}

TEST(QtWindow, TabVisitsEachPageInOrderFromTheNotebook) {
    WindowFixture f;
    f.ShowActive();
    EXPECT_EQ(FocusName(), "TN1");
    EXPECT_EQ(TabRound(7), (std::vector<std::string>{"Edit1", "Edit2", "RGAction", "RGMethod", "Button1",
                                                     "Button3", "TN1"}));
    f.Window().ShowPage(1);
    EXPECT_EQ(TabRound(8), (std::vector<std::string>{"Edit5", "Edit6", "Button2", "CheckBox1", "CheckBox2",
                                                     "CheckBox3", "Memo1", "TN1"}));
}

TEST(QtWindow, EnterAndEscStartNothing) {
    WindowFixture f;
    f.ShowActive();
    // A missing input file: a run would say so in a box.
    f.Window().SetEditText(EditId::Edit1, f.Path(QStringLiteral("missing.bin")).toStdString());
    auto* button1 = f.Find<QPushButton>("Button1");
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.Find<QLineEdit>("Edit1"), f.Find<QLineEdit>("Edit2"), button1}) {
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

    TypeText(edit1, file.left(file.size() - 1));
    EXPECT_EQ(edit1->text(), file.left(file.size() - 1));
    EXPECT_EQ(edit3->text(), QString());
    EXPECT_EQ(edit7->text(), QString());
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

TEST(QtNotebook, AsksBeforeThePageChangesAndKeepsItWhenRefused) {
    QWidget host;
    auto* notebook = new Notebook(&host);
    notebook->addTab(new QWidget, QStringLiteral("a"));
    notebook->addTab(new QWidget, QStringLiteral("b"));
    std::vector<std::pair<int, int>> asked; // (new index, page showing while asked)
    bool allow = false;
    notebook->SetGuard([&](int index) {
        asked.emplace_back(index, notebook->currentIndex());
        return allow;
    });
    host.show();

    QTabBar* bar = notebook->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(notebook->currentIndex(), 0);
    allow = true;
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(notebook->currentIndex(), 1);
    notebook->ShowPageQuietly(0);
    EXPECT_EQ(notebook->currentIndex(), 0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
}

} // namespace
} // namespace tarvimo::qt::test
