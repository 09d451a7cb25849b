// The run command, the conversion job, the file-field setters and the codec's progress texts.
#include <memory>

#include "../platform/FileSystem.h"
#include "../platform/StdHandles.h"
#include "../support/Exceptions.h"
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
    bool replace = platform::FileExists(OutName);
    if (replace && !view_.Confirm(FormText::OverwriteQuestion(OutName))) {
        return false;
    }
    if (OutName.empty()) {
        OutName = Text(EditId::Edit6) + ExtractFileName(NameFileIn) + ".!";
        // A derived name is asked about like a typed one: two inputs of the same name from
        // different folders would otherwise overwrite each other's output without a word.
        replace = platform::FileExists(OutName);
        if (replace && !view_.Confirm(FormText::OverwriteQuestion(OutName))) {
            return false;
        }
    }
    NameDirOut = ExtractFilePath(OutName);
    ForceDirs(NameDirOut);
    SetOutputFile(OutName);

    RunCodec(InName, OutName, replace);
    WriteRecord();
    return true;
}

// Returns only when the run completed and its output is in place; the streams are released and
// the output's displays refreshed whichever way it ends. The output is written aside and put in
// place only at the end, so a run that fails leaves the file it was to replace as it was. The
// input is read through a counting stream, so that the window answers the system and shows how
// far the run is while the codec works inside this call.
void TForm1::RunCodec(const std::string& InName, const std::string& OutName, bool replace) {
    // Another spelling of the input (a link, a short name, a relative path) would have the run
    // replace the file it reads: known by identity before anything is opened.
    const auto inId = platform::IdOfPath(InName);
    const auto outId = platform::IdOfPath(OutName);
    std::unique_ptr<TStream> input = env_.openInput(InName);
    if (inId && outId && *inId == *outId) {
        throw EFCreateError("Cannot create file " + OutName);
    }
    std::unique_ptr<platform::PendingFile> output = env_.createOutput(OutName, replace);
    RunWatch watch(view_, env_.clock);
    ProgressStream counted(*input, input->Size(), env_.clock, RunWatch::kTickMs,
                           [&watch](std::int64_t done, std::int64_t total) { watch.Tick(done, total); });
    watch_ = &watch;
    running_ = true;
    endText_.clear();
    try {
        Codec1.Method = view_.ItemIndex(RadioId::RGMethod) == 1 ? uuBase64 : uuCode;
        Codec1.InputStream = &counted;
        Codec1.OutputStream = &output->Stream();
        if (view_.ItemIndex(RadioId::RGAction) == 0) {
            Codec1.Encode();
        } else {
            Codec1.Decode();
        }
        Codec1.InputStream = nullptr;
        Codec1.OutputStream = nullptr;
        input.reset();
        // The last bytes reach the device and the file its place here: only then is the run
        // finished, so a full disk is reported rather than a short file.
        output->Commit();
    } catch (...) {
        Codec1.InputStream = nullptr;
        Codec1.OutputStream = nullptr;
        input.reset();
        output.reset();
        EndRun(watch);
        SetOutputFile(OutName);
        throw;
    }
    output.reset();
    if (!endText_.empty()) {
        view_.SetStatusText(endText_);
    }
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

// During a run the end text waits for the output to be in place: a run whose last bytes do not
// reach the disk never reads as finished.
void TForm1::ShowEndText(std::string_view text) {
    if (watch_ == nullptr) {
        view_.SetStatusText(std::string(text));
        return;
    }
    watch_->Mute();
    endText_ = text;
}

void TForm1::Codec1BeginEncode(TTextCodec& /*Sender*/) {
    view_.SetStatusText(std::string(FormText::Encoding));
}

void TForm1::Codec1EndEncode(TTextCodec& /*Sender*/) {
    ShowEndText(FormText::EncodingDone);
}

void TForm1::Codec1BeginDecode(TTextCodec& /*Sender*/) {
    view_.SetStatusText(std::string(FormText::Decoding));
}

void TForm1::Codec1EndDecode(TTextCodec& /*Sender*/) {
    ShowEndText(FormText::DecodingDone);
}

} // namespace tarvimo
