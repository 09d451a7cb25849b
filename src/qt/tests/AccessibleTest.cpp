// What a screen reader hears: the window's accessibility tree walked from the top as an
// assistive tool walks it, every control's name against the form description, the labels tied
// to their fields, the status line's name after each change.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "../../app/FormDescription.h"
#include "../RadioGroup.h"
#include "../Text.h"
#include "Fixture.h"

namespace tarvimo::qt::test {
namespace {

// Every object the tree reaches from the window, with the name it says.
QMap<QObject*, QString> WalkNames(QWidget* top) {
    QMap<QObject*, QString> names;
    // Depth first on an explicit stack; the order of visits does not matter, since the result is
    // looked up by object.
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(top)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* node = pending.takeLast();
        // A null or invalid node is dropped, and with it whatever lies beneath.
        if (node == nullptr || !node->isValid())
            continue;
        // Nodes with no QObject behind them share the null key and overwrite one another; the
        // tests look up only real widgets.
        names.insert(node->object(), node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return names;
}

// An expected name takes the same way through Windows-1251 as the window's own texts, so both
// sides of a comparison are converted alike.
QString Name(std::string_view utf8) {
    return FromDescription(utf8);
}

// The length is passed because a string_view need not end in a zero.
QString ObjectName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

TEST(QtAccessible, TheTreeNamesEveryControlOfBothPagesAsTheDescription) {
    WindowFixture f;
    f.ShowActive();
    const QMap<QObject*, QString> names = WalkNames(&f.Window());
    for (const form::Control& c : form::Controls()) {
        SCOPED_TRACE(std::string(c.name));
        auto* widget = f.Window().findChild<QWidget*>(ObjectName(c.name));
        ASSERT_NE(widget, nullptr);
        // findChild searches the QObject tree, while the map holds what the accessibility tree
        // reached: a widget can exist and still be missing here.
        ASSERT_TRUE(names.contains(widget)) << "not reached from the window";
        EXPECT_FALSE(names.value(widget).isEmpty());
        EXPECT_EQ(names.value(widget), Name(form::AccessibleName(c)));
        if (c.kind == form::Kind::RadioGroup) {
            for (int i = 0; i < 2; ++i) // the items say their own texts
                EXPECT_EQ(names.value(f.Find<RadioGroup>(c.name.data())->Item(i)),
                          Name(c.items[static_cast<std::size_t>(i)]));
        }
    }
}

// A field's label points at it, so that a screen reader on the label knows what it labels.
TEST(QtAccessible, EachNamingLabelIsRelatedToItsControl) {
    // The window is never shown: buddies and relations are there once it is built.
    WindowFixture f;
    for (const form::Control& c : form::Controls()) {
        if (c.label.empty())
            continue;
        SCOPED_TRACE(std::string(c.name));
        auto* widget = f.Window().findChild<QWidget*>(ObjectName(c.name));
        auto* label = f.Window().findChild<QLabel*>(ObjectName(c.label));
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(label, nullptr);
        // The tie is checked from both ends: the label's buddy here, then the relation the field
        // itself reports.
        EXPECT_EQ(label->buddy(), widget);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(field, nullptr);
        // A field may report several labels, so it is enough that one of them is the described
        // label.
        bool found = false;
        for (const auto& [other, relation] : field->relations(QAccessible::Label))
            found = found || other->object() == label;
        EXPECT_TRUE(found);
    }
}

TEST(QtAccessible, TheStatusLineIsNamedByWhatItShowsAfterEveryChange) {
    WindowFixture f;
    f.ShowActive();
    auto* status = f.Find<QStatusBar>("StatusBar1");
    ASSERT_NE(status, nullptr);
    // This one interface is kept through the whole test and asked again after each change, so the
    // name has to follow the status line rather than be fixed when the interface is made.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(line, nullptr);
    // Before anything has been done, the name is the description's fallback.
    EXPECT_EQ(line->text(QAccessible::Name), Name(form::Form1().statusAccessibleName));

    ASSERT_TRUE(WriteFile(f.Path(QStringLiteral("in.bin")), QByteArray(3000, 'x')));
    TypeText(f.Find<QLineEdit>("Edit1"), f.Path(QStringLiteral("in.bin")));
    TypeText(f.Find<QLineEdit>("Edit2"), f.Path(QStringLiteral("out.uue")));
    // Scripted before the click, because the job and its closing message run inside it: Done() is
    // checked as soon as mouseClick returns.
    f.modals.Expect(ModalKind::Info, {true, {}});
    QTest::mouseClick(f.Find<QWidget>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(f.modals.Done());
    // With an empty message the next comparison would prove nothing about a changed name.
    ASSERT_FALSE(status->currentMessage().isEmpty());
    EXPECT_EQ(line->text(QAccessible::Name), status->currentMessage());
    // SetStatusText takes Windows-1251, one byte a letter: thirteen bytes for the thirteen
    // letters, the first, C4, being Д.
    f.Window().SetStatusText("\xC4\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5"); // Декодирование
    EXPECT_EQ(line->text(QAccessible::Name), QString::fromUtf8("Декодирование"));
}

TEST(QtAccessible, TheAboutBoxPartsSayTheirTextsAndThePictureItsName) {
    WindowFixture f;
    // The About box is walked from itself as the top, and without being shown.
    const QMap<QObject*, QString> names = WalkNames(&f.About());
    for (const form::AboutPart& part : form::About().parts) {
        if (part.kind == form::AboutKind::Panel)
            continue;
        SCOPED_TRACE(std::string(part.name));
        auto* widget = f.About().findChild<QWidget*>(ObjectName(part.name));
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(names.contains(widget));
        // A part with a name of its own, such as the picture, is expected to say that; the others
        // say their visible text.
        const std::string_view expected = part.accessibleName.empty() ? part.text : part.accessibleName;
        EXPECT_EQ(names.value(widget), Name(expected));
    }
}

} // namespace
} // namespace tarvimo::qt::test
