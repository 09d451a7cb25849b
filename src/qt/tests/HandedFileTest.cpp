// A file handed on the command line ("Open With", a launcher's %f): the first argument, whatever
// its bytes, reaches the window exactly as a drop of that file onto the input field does.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../Startup.h"
#include "../Text.h"
#include "Fixture.h"
#include "kit/Names.h"
#include "support/Cp1251.h"

namespace tarvimo::qt::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Handed(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return HandedFile(static_cast<int>(args.size()), argv.data());
}

// A drop from a file manager: a file URL of the name's bytes, percent-encoded.
void DropName(QWidget* target, const std::string& bytes) {
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(bytes).toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST(QtHandedFile, TheFirstArgumentIsTakenWithAllItsBytes) {
    EXPECT_EQ(Handed({"tarvimo"}), std::nullopt);
    EXPECT_EQ(Handed({"tarvimo", "/tmp/a.uue"}), "/tmp/a.uue");
    EXPECT_EQ(Handed({"tarvimo", "/tmp/first", "/tmp/second", "/tmp/third"}), "/tmp/first");
    // Latin-1 é (not UTF-8) and a UTF-8 ж: each comes back as the bytes it was.
    const auto odd = Handed({"tarvimo", "/tmp/caf\xE9 \xD0\xB6.txt"});
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(NameBytesFrom1251(*odd), "/tmp/caf\xE9 \xD0\xB6.txt");
    // A name given relative to the terminal's folder is taken from the root, as a drop names it.
    const auto relative = Handed({"tarvimo", "a.uue"});
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(*relative, Cp1251FromUtf8((fs::current_path() / "a.uue").native()));
}

TEST(QtHandedFile, AHandedPathReachesTheJobAsADropDoes) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        WindowFixture handed;
        WindowFixture dropped;
        const std::string in =
            Cp1251FromUtf8(QFile::encodeName(handed.Dir()).toStdString()) + "/" + name.text;
        const std::string bytes = kit::NativePath(in).native();
        std::ofstream(bytes, std::ios::binary) << std::string(1500, 'h');

        dropped.ShowActive();
        DropName(dropped.Find<QLineEdit>("Edit1"), bytes);
        handed.ShowActive();
        handed.Window().OpenHandedFile(*Handed({"tarvimo", bytes, "/ignored"}));

        EXPECT_EQ(ToCp1251(handed.Find<QLineEdit>("Edit1")->text()), in);
        EXPECT_EQ(handed.Find<QLineEdit>("Edit3")->text(), QStringLiteral("1.500"));
        for (const char* field : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit7", "Edit8"}) {
            SCOPED_TRACE(field);
            EXPECT_EQ(handed.Find<QLineEdit>(field)->text(), dropped.Find<QLineEdit>(field)->text());
        }
        EXPECT_TRUE(handed.modals.Asked().empty()) << "a handed file asks nothing";

        // And it runs: the output goes into the working folder under the input's name.
        handed.modals.Expect(ModalKind::Info, {true, {}});
        QTest::mouseClick(handed.Find<QWidget>("Button1"), Qt::LeftButton);
        EXPECT_TRUE(handed.modals.Done());
        const std::string out = ToCp1251(handed.Find<QLineEdit>("Edit2")->text());
        EXPECT_EQ(out.substr(out.size() - name.text.size() - 2), name.text + ".!");
        std::error_code ec;
        EXPECT_TRUE(fs::exists(kit::NativePath(out), ec));
        fs::remove(bytes, ec); // QTemporaryDir cannot: it reads names as UTF-8
        fs::remove(kit::NativePath(out), ec);
        fs::remove(kit::NativePath(out + ".~~~"), ec);
    }
}

} // namespace
} // namespace tarvimo::qt::test
