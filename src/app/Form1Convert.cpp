// The run command, the conversion job, the file-field setters and the codec's progress texts.
#include <memory>

#include "../platform/FileSystem.h"
#include "../support/Str.h"
#include "Displays.h"
#include "Form1.h"
#include "FormText.h"
#include "RunWatch.h"

namespace tarvimo {

void TForm1::Button1Click() {
    NameFileIn = Text(EditId::Edit1);
    NameFileOut = Text(EditId::Edit2);
    SetText(EditId::Edit3, SizeOf(NameFileIn));
    SetText(EditId::Edit4, SizeOf(NameFileOut));

    TempStr1 = NameFileIn;
    TrimSpaces(TempStr1);
    if (TempStr1.empty()) {
        view_.Beep();
        return;
    }
    TempStr2 = NameFileOut;
    TrimSpaces(TempStr2);
    UpperCase1251(TempStr1);
    UpperCase1251(TempStr2);
    if (TempStr1 == TempStr2) {
        view_.ShowError(std::string(FormText::SameNames));
        return;
    }
    if (ConvertFile(Text(EditId::Edit1), Text(EditId::Edit2))) {
        view_.ShowInfo(std::string(FormText::Done));
    }
}

bool TForm1::ConvertFile(std::string InName, std::string OutName) {
    TrimSpaces(InName);
    TrimSpaces(OutName);
    if (!platform::FileExists(InName)) {
        view_.ShowInfo(FormText::InputMissing(InName));
        return false;
    }
    if (platform::FileExists(OutName) && !view_.Confirm(FormText::OverwriteQuestion(OutName))) {
        return false;
    }
    if (OutName.empty()) {
        OutName = Text(EditId::Edit6) + ExtractFileName(NameFileIn) + ".!";
        // A derived name is asked about like a typed one: two inputs of the same name from
        // different folders would otherwise overwrite each other's output without a word.
        if (platform::FileExists(OutName) && !view_.Confirm(FormText::OverwriteQuestion(OutName))) {
            return false;
        }
    }
    NameDirOut = ExtractFilePath(OutName);
    ForceDirs(NameDirOut);
    SetOutputFile(OutName);

    RunCodec(InName, OutName);
    WriteRecord();
    return true;
}

// Returns only when the run completed; the streams are released and the output's displays
// refreshed whichever way it ends. The input is read through a counting stream, so that the
// window answers the system and shows how far the run is while the codec works inside this call.
void TForm1::RunCodec(const std::string& InName, const std::string& OutName) {
    std::unique_ptr<TStream> input = env_.openInput(InName);
    std::unique_ptr<TStream> output = env_.createOutput(OutName);
    RunWatch watch(view_, env_.clock);
    ProgressStream counted(*input, input->Size(), env_.clock, RunWatch::kTickMs,
                           [&watch](std::int64_t done, std::int64_t total) { watch.Tick(done, total); });
    watch_ = &watch;
    running_ = true;
    try {
        Codec1.Method = view_.ItemIndex(RadioId::RGMethod) == 1 ? uuBase64 : uuCode;
        Codec1.InputStream = &counted;
        Codec1.OutputStream = output.get();
        if (view_.ItemIndex(RadioId::RGAction) == 0) {
            Codec1.Encode();
        } else {
            Codec1.Decode();
        }
        // The file stream holds its last bytes back; the run counts as completed only once they
        // are on the device, so a full disk is reported rather than a short file.
        output->Flush();
    } catch (...) {
        Codec1.InputStream = nullptr;
        Codec1.OutputStream = nullptr;
        input.reset();
        output.reset();
        EndRun(watch);
        SetOutputFile(OutName);
        throw;
    }
    Codec1.InputStream = nullptr;
    Codec1.OutputStream = nullptr;
    input.reset();
    output.reset();
    EndRun(watch);
    SetOutputFile(OutName);
}

void TForm1::EndRun(const RunWatch& watch) {
    watch_ = nullptr;
    running_ = false;
    view_.RunEnded(watch.ProgressShown());
    if (saveAfterRun_) {
        saveAfterRun_ = false;
        bool canClose = false;
        RunHandler([this, &canClose] { FormCloseQuery(canClose); });
    }
}

void TForm1::SetInputFile(const std::string& Path) {
    SetText(EditId::Edit7, "");
    SetText(EditId::Edit1, Path);
    NameFileIn = Path;
    SetText(EditId::Edit3, SizeOf(Path));
    SetText(EditId::Edit7, DosNameDisplay(Text(EditId::Edit1)));
}

void TForm1::SetOutputFile(const std::string& Path) {
    SetText(EditId::Edit8, "");
    SetText(EditId::Edit2, Path);
    NameFileOut = Path;
    SetText(EditId::Edit4, SizeOf(Path));
    SetText(EditId::Edit8, DosNameDisplay(Text(EditId::Edit2)));
}

void TForm1::Codec1BeginEncode(TTextCodec& /*Sender*/) {
    view_.SetStatusText(std::string(FormText::Encoding));
}

void TForm1::Codec1EndEncode(TTextCodec& /*Sender*/) {
    if (watch_ != nullptr) {
        watch_->Mute();
    }
    view_.SetStatusText(std::string(FormText::EncodingDone));
}

void TForm1::Codec1BeginDecode(TTextCodec& /*Sender*/) {
    view_.SetStatusText(std::string(FormText::Decoding));
}

void TForm1::Codec1EndDecode(TTextCodec& /*Sender*/) {
    if (watch_ != nullptr) {
        watch_->Mute();
    }
    view_.SetStatusText(std::string(FormText::DecodingDone));
}

} // namespace tarvimo
