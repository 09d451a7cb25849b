// Start-up, the settings file, and the three occasions on which it is saved.
#include "../platform/FileSystem.h"
#include "../support/Str.h"
#include "Form1.h"
#include "IniFile.h"
#include "ProgramDir.h"

namespace tarvimo {
namespace {

const char* const SettingsFileName = "tarvimo.ini";

} // namespace

void TForm1::FormCreate() {
    // The trailing delimiter is required: later code appends names straight to ProgramDir, as in
    // ProgramDir + "IN". This must be set before LoadSettings, which builds the settings path and
    // both default directories from it.
    ProgramDir = env_.programDir.empty() ? ResolveProgramDir() : WithTrailingDelim(env_.programDir);
    for (EditId id :
         {EditId::Edit7, EditId::Edit8, EditId::Edit1, EditId::Edit2, EditId::Edit3, EditId::Edit4}) {
        SetText(id, "");
    }
    LoadSettings();
    view_.ShowPage(0);
}

void TForm1::LoadSettings() {
    NameFileIn.clear();
    NameFileOut.clear();
    // These defaults are passed back in as the fallback of each read below, so a key absent from
    // the file keeps the value set here.
    NameDirIn = ProgramDir + "IN" + PathDelim;
    NameDirOut = ProgramDir + "OUT" + PathDelim;
    // Encode and MIME, the same pair that Button2Click restores.
    int action = 0;
    int method = 1;
    {
        // The block ends the reader's life before the controls are filled and the directories
        // created.
        const TIniFile ini(ProgramDir + SettingsFileName, env_.writeSettings);
        NameFileIn = ini.ReadString("FILES", "NameFileIn", NameFileIn);
        NameFileOut = ini.ReadString("FILES", "NameFileOut", NameFileOut);
        NameDirIn = ini.ReadString("DIR", "NameDirIn", NameDirIn);
        NameDirOut = ini.ReadString("DIR", "NameDirOut", NameDirOut);
        action = ini.ReadInteger("ANY", "Action", action);
        method = ini.ReadInteger("ANY", "Method", method);
        view_.SetChecked(CheckId::CheckBox1, ini.ReadBool("ANY", "History", true));
        view_.SetChecked(CheckId::CheckBox2, ini.ReadBool("ANY", "Info", true));
        view_.SetChecked(CheckId::CheckBox3, ini.ReadBool("ANY", "DirInfo", true));
    }
    SetItemIndex(RadioId::RGAction, action);
    SetItemIndex(RadioId::RGMethod, method);
    SetText(EditId::Edit5, NameDirIn);
    SetText(EditId::Edit6, NameDirOut);
    // The dialogs begin with the files of the last session as their proposed names.
    OD1FileName = NameFileIn;
    SD1FileName = NameFileOut;
    // Copies: the setters assign NameFileIn and NameFileOut themselves.
    const std::string fileIn = NameFileIn;
    const std::string fileOut = NameFileOut;
    SetInputFile(fileIn);
    SetOutputFile(fileOut);
    ForceDirs(NameDirIn);
    ForceDirs(NameDirOut);
}

// All nine keys go into one new file text, written in one atomic replace: a failed save leaves
// the previous file whole.
void TForm1::SaveSettings() {
    // The edit fields are the source here, not the members: whatever the members held is
    // overwritten by the text on screen. A caller that wants a new value saved must put it in the
    // field first.
    NameFileIn = Text(EditId::Edit1);
    NameFileOut = Text(EditId::Edit2);
    NameDirIn = Text(EditId::Edit5);
    NameDirOut = Text(EditId::Edit6);
    TIniFile ini(ProgramDir + SettingsFileName, env_.writeSettings);
    ini.WriteString("FILES", "NameFileIn", NameFileIn);
    ini.WriteString("FILES", "NameFileOut", NameFileOut);
    ini.WriteString("DIR", "NameDirIn", NameDirIn);
    ini.WriteString("DIR", "NameDirOut", NameDirOut);
    ini.WriteInteger("ANY", "Action", view_.ItemIndex(RadioId::RGAction));
    ini.WriteInteger("ANY", "Method", view_.ItemIndex(RadioId::RGMethod));
    ini.WriteBool("ANY", "History", view_.Checked(CheckId::CheckBox1));
    ini.WriteBool("ANY", "Info", view_.Checked(CheckId::CheckBox2));
    ini.WriteBool("ANY", "DirInfo", view_.Checked(CheckId::CheckBox3));
    ini.UpdateFile();
}

void TForm1::FormCloseQuery(bool& CanClose) {
    // Set before the save, so the window may still close if saving throws.
    CanClose = true;
    SaveSettings();
}

void TForm1::TN1Change(int NewTab, bool& /*AllowChange*/) {
    // Page 0 is the process page, so the work below runs on coming back from the settings page;
    // going to the settings page saves nothing.
    if (NewTab != 0) {
        return;
    }
    NameDirIn = Text(EditId::Edit5);
    NameDirOut = Text(EditId::Edit6);
    TrimSpaces(NameDirIn);
    TrimSpaces(NameDirOut);
    ForceDirs(NameDirIn);
    ForceDirs(NameDirOut);
    SaveSettings();
}

void TForm1::Button2Click() {
    view_.SetChecked(CheckId::CheckBox1, true);
    view_.SetChecked(CheckId::CheckBox2, true);
    view_.SetChecked(CheckId::CheckBox3, true);
    NameDirIn = ProgramDir + "IN" + PathDelim;
    NameDirOut = ProgramDir + "OUT" + PathDelim;
    // The fields must be filled before SaveSettings below, which reads the names and directories
    // back from them. The default directories are not created here; that happens on the switch to
    // page 0 or at the next start.
    SetText(EditId::Edit5, NameDirIn);
    SetText(EditId::Edit6, NameDirOut);
    SetItemIndex(RadioId::RGAction, 0);
    SetItemIndex(RadioId::RGMethod, 1);
    NameFileIn.clear();
    NameFileOut.clear();
    SetText(EditId::Edit1, "");
    SetText(EditId::Edit2, "");
    // The reset reaches the settings file at once, replacing the stored values without waiting for
    // a page switch or for the window to close.
    SaveSettings();
}

} // namespace tarvimo
