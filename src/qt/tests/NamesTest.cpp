// Every name of the kit's table through the Qt window: chosen in the open dialog, dropped as the
// output, run, and the files land under exactly those names. Qt reads a name's bytes as UTF-8,
// so a name that is not UTF-8 comes from the dialog with U+FFFD in it and must be found again.
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../LocalNames.h"
#include "../Text.h"
#include "Fixture.h"
#include "kit/Names.h"
#include "support/Cp1251.h"

namespace tarvimo::qt::test {
namespace {

namespace fs = std::filesystem;

// The scratch folder's 1251 name with a trailing separator.
std::string Folder(WindowFixture& f) {
    return Cp1251FromUtf8(QFile::encodeName(f.Dir()).toStdString()) + "/";
}

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(kit::NativePath(name), std::ios::binary) << bytes;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(kit::NativePath(dir), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(Cp1251FromUtf8(it->path().filename().native()));
    std::sort(names.begin(), names.end());
    return names;
}

// The path as Qt's own file dialog hands it over: the bytes read as UTF-8.
QString AsQtReadsIt(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(kit::NativePath(name).native()));
}

// A drop from a file manager: a file URL of the name's bytes, percent-encoded.
void DropName(QWidget* target, const std::string& name) {
    const QByteArray bytes = QByteArray::fromStdString(kit::NativePath(name).native());
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST(QtNames, ADialogsAndADropsPathReachTheJob) {
    for (const kit::TestName& name : kit::HostNames()) {
        SCOPED_TRACE(name.label);
        WindowFixture f;
        f.ShowActive();
        const std::string dir = Folder(f) + name.text + "/";
        ASSERT_TRUE(fs::create_directory(kit::NativePath(dir)));
        const std::string in = dir + name.text;
        const std::string out = dir + "out " + name.text;
        Write(in, std::string(1500, 'q'));

        f.modals.Expect(ModalKind::OpenFile, {true, AsQtReadsIt(in)});
        QTest::mouseClick(f.Find<QWidget>("SpeedButton1"), Qt::LeftButton);
        EXPECT_EQ(f.Find<QLineEdit>("Edit1")->text(), FromCp1251(in)); // the real name, shown
        EXPECT_EQ(f.Find<QLineEdit>("Edit3")->text(), QStringLiteral("1.500"));
        DropName(f.Find<QLineEdit>("Edit2"), out);
        EXPECT_EQ(ToCp1251(f.Find<QLineEdit>("Edit2")->text()), out);

        f.modals.Expect(ModalKind::Info, {true, {}});
        QTest::mouseClick(f.Find<QWidget>("Button1"), Qt::LeftButton);
        EXPECT_TRUE(f.modals.Done());
        std::vector<std::string> expected{name.text, "out " + name.text, "out " + name.text + ".~~~"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(dir), expected);
        EXPECT_EQ(NameOfDialogPath(AsQtReadsIt(out)), out);
        std::error_code ec;
        fs::remove_all(kit::NativePath(dir), ec); // QTemporaryDir cannot: it reads names as UTF-8
    }
}

// Two names Qt reads alike: the dialog's answer could be either, so neither is taken.
TEST(QtNames, ADialogPathTwoNamesReadAlikeIsAnErrorNotAGuess) {
    WindowFixture f;
    f.ShowActive();
    const std::string first = Folder(f) + Cp1251FromUtf8("caf\xE9.bin");
    const std::string second = Folder(f) + Cp1251FromUtf8("caf\xE8.bin");
    Write(first, "1");
    Write(second, "2");
    ASSERT_EQ(AsQtReadsIt(first), AsQtReadsIt(second));

    f.modals.Expect(ModalKind::OpenFile, {true, AsQtReadsIt(first)});
    f.modals.Expect(ModalKind::Error, {true, {}});
    QTest::mouseClick(f.Find<QWidget>("SpeedButton1"), Qt::LeftButton);
    ASSERT_EQ(f.modals.Asked().size(), 2U);
    EXPECT_EQ(f.modals.Asked()[1].text, QStringLiteral("Cannot open file ") + AsQtReadsIt(first));
    EXPECT_TRUE(f.Find<QLineEdit>("Edit1")->text().isEmpty());

    // A new name that reads with U+FFFD is taken as it reads; one of a single match is that file.
    const std::string fresh = Folder(f) + Cp1251FromUtf8("new \xEF\xBF\xBD.bin");
    EXPECT_EQ(NameOfDialogPath(AsQtReadsIt(fresh)), fresh);
    std::error_code ec;
    fs::remove(kit::NativePath(second), ec);
    EXPECT_EQ(NameOfDialogPath(AsQtReadsIt(first)), first);
    fs::remove(kit::NativePath(first), ec);
}

} // namespace
} // namespace tarvimo::qt::test
