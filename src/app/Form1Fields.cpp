// The live refresh of the two file fields and their browse buttons.
#include "../support/Files.h"
#include "Displays.h"
#include "Form1.h"

namespace tarvimo {

void TForm1::RefreshFileDisplays(EditId field, EditId size, EditId dosName) {
    // The old short name is blanked before the lookups, so it does not stand beside the new file's
    // size while they run.
    SetText(dosName, "");
    SetText(size, SizeOf(Text(field)));
    SetText(dosName, DosNameDisplay(Text(field)));
}

void TForm1::Edit1Change() {
    RefreshFileDisplays(EditId::Edit1, EditId::Edit3, EditId::Edit7);
}

void TForm1::Edit2Change() {
    RefreshFileDisplays(EditId::Edit2, EditId::Edit4, EditId::Edit8);
}

void TForm1::SpeedButton1Click() {
    TempStr1 = Text(EditId::Edit1);
    TempStr2 = ExtractFilePath(TempStr1);
    // The directory already typed in the field wins over the configured one: "C:\data\a.txt"
    // starts the dialog in "C:\data\", while a bare "a.txt" has no path and starts it in
    // NameDirIn.
    const std::string& initialDir = TempStr2.empty() ? NameDirIn : TempStr2;
    const auto chosen = view_.ShowFileDialog(DialogId::OD1, initialDir, OD1FileName);
    if (!chosen) {
        // Cancelling leaves both the field and the remembered dialog name as they were.
        return;
    }
    OD1FileName = *chosen;
    SetInputFile(*chosen);
}

void TForm1::SpeedButton2Click() {
    TempStr1 = Text(EditId::Edit2);
    TempStr2 = ExtractFilePath(TempStr1);
    // Same choice as for the input, with NameDirOut as the fallback.
    const std::string& initialDir = TempStr2.empty() ? NameDirOut : TempStr2;
    const auto chosen = view_.ShowFileDialog(DialogId::SD1, initialDir, SD1FileName);
    if (!chosen) {
        return;
    }
    SD1FileName = *chosen;
    SetOutputFile(*chosen);
}

} // namespace tarvimo
