// The record step after a completed run: the info file and the history log.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "../support/Files.h"
#include "Form1.h"
#include "FormText.h"

namespace tarvimo {
namespace {

std::string Str(std::string_view text) {
    return std::string(text);
}

// Writes the lines and puts them in place; a failing line closes the file before its error goes
// on, and a file written aside then leaves the old one as it was.
void WriteLines(platform::TextFile& file, const std::vector<std::string>& lines) {
    try {
        for (const auto& line : lines) {
            file.WriteLine(line);
        }
        file.Commit();
    } catch (...) {
        file.Close();
        throw;
    }
    file.Close();
}

std::string ActionLine(const IView& view) {
    return Str(view.ItemIndex(RadioId::RGAction) == 0 ? FormText::ActionEncode : FormText::ActionDecode);
}

// The codec runs UU for every method index but 1 (none selected included); the line says what ran.
std::string MethodLine(const IView& view) {
    return Str(view.ItemIndex(RadioId::RGMethod) == 1 ? FormText::MethodMime : FormText::MethodUU);
}

} // namespace

void TForm1::ReadClock() {
    const platform::LocaleFormats now = env_.now();
    TempStr1 = now.shortDate;
    TempStr2 = now.longTime;
}

void TForm1::WriteRecord() {
    std::string infoName;
    if (view_.Checked(CheckId::CheckBox2)) {
        infoName = view_.Checked(CheckId::CheckBox3) ? NameFileOut + ".~~~"
                                                     : ProgramDir + ExtractFileName(NameFileOut) + ".~~~";
        WriteInfoFile(infoName);
    }
    if (view_.Checked(CheckId::CheckBox1)) {
        WriteHistory(infoName);
    }
}

void TForm1::WriteInfoFile(const std::string& infoName) {
    const std::unique_ptr<platform::TextFile> file = env_.createTextFile(infoName);
    ReadClock();
    WriteLines(*file, {
                          Str(FormText::DateLabel) + TempStr1 + "  " + TempStr2,
                          Str(FormText::InputLabel) + NameFileIn,
                          Str(FormText::DosNameLabel) + Text(EditId::Edit7),
                          Str(FormText::OutputLabel) + NameFileOut,
                          Str(FormText::DosNameLabel) + Text(EditId::Edit8),
                          ActionLine(view_),
                          MethodLine(view_),
                          Str(FormText::RecordEnd),
                      });
}

void TForm1::WriteHistory(const std::string& infoName) {
    const std::string historyName = ProgramDir + "~History.~~~";
    if (!platform::FileExists(historyName)) {
        const std::unique_ptr<platform::TextFile> created = env_.createTextFile(historyName);
        ReadClock();
        WriteLines(*created,
                   {Str(FormText::HistoryCreated) + TempStr1 + "  " + TempStr2, Str(FormText::HistoryRule)});
    }
    // Another copy of the program may hold the log; this job's record is then left out.
    const std::unique_ptr<platform::TextFile> file = env_.appendTextFile(historyName);
    if (!file) {
        return;
    }
    ReadClock();
    std::vector<std::string> lines = {
        Str(FormText::DateLabel) + TempStr1 + "  " + TempStr2, Str(FormText::InputLabel) + NameFileIn,
        Str(FormText::DosNameLabel) + Text(EditId::Edit7),     Str(FormText::OutputLabel) + NameFileOut,
        Str(FormText::DosNameLabel) + Text(EditId::Edit8),
    };
    if (view_.Checked(CheckId::CheckBox2)) {
        lines.push_back(Str(FormText::InfoFileLabel) + infoName);
    }
    lines.push_back(ActionLine(view_));
    lines.push_back(MethodLine(view_));
    lines.push_back(Str(FormText::RecordEnd));
    WriteLines(*file, lines);
}

} // namespace tarvimo
