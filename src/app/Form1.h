#pragma once
// TForm1: the main window's state and logic, with no toolkit. A view (Qt, Win32 or a test fake)
// shows the controls and calls the event entry points below; every entry point runs its handler
// under the application's error handling, so an error that escapes a handler is shown through
// IView::ShowException and the window stays usable.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../codec/TextCodec.h"
#include "../platform/Platform.h"
#include "../support/ProgressStream.h"
#include "IniFile.h"
#include "OutputFile.h"
#include "View.h"

namespace tarvimo {

using StreamFactory = std::function<std::unique_ptr<TStream>(const std::string& path)>;
// replace: the user agreed to replace the file there.
using OutputFactory =
    std::function<std::unique_ptr<platform::PendingFile>(const std::string& path, bool replace)>;
using TextFileFactory = std::function<std::unique_ptr<platform::TextFile>(const std::string& path)>;

// What the form takes from its surroundings; tests pass fixed values and failing devices.
struct FormEnvironment {
    std::string programDir; // empty: the executable's directory, or the per-user one
    std::function<platform::LocaleFormats()> now = platform::NowInLocale;
    std::function<platform::NumberSeparators()> separators = platform::LocaleNumberSeparators;
    StreamFactory openInput = platform::OpenFileRead;
    OutputFactory createOutput = CreateOutputFile;
    TextFileFactory createTextFile = CreateTextFileSafely;
    TextFileFactory appendTextFile = platform::AppendTextFile; // nullptr: cannot append
    TIniFile::Writer writeSettings = platform::ReplaceFileAtomically;
    MillisecondClock clock = SteadyMilliseconds; // times a run for its progress
};

class RunWatch;

class TForm1 {
public:
    explicit TForm1(IView& view, FormEnvironment env = {});
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // --- Event entry points for views ---------------------------------------------------
    void Create();                               // the window is being created: FormCreate
    [[nodiscard]] bool CloseQuery();             // the window is asked to close; true: let it close
    // The desktop session is ending. During a run: false, and the settings are saved as the
    // close query saves them once the run has ended. Otherwise as CloseQuery.
    [[nodiscard]] bool SessionEnding();
    [[nodiscard]] bool PageChanging(int newTab); // before the notebook's page changes; false: stay
    void UserEdited(EditId id);                  // the user changed Edit1 or Edit2 (others are ignored)
    void Clicked(ButtonId id);
    // A file dropped onto Edit1 or Edit2: set that field as a browse would.
    void FileDropped(EditId id, const std::string& path);
    // A run is under way: the view is answering the system from inside it, and every entry
    // point above but SessionEnding does nothing (a close is refused, a page stays).
    [[nodiscard]] bool Running() const { return running_; }

    // --- Window state -------------------------------------------------------------------
    TTextCodec Codec1;
    std::string NameFileIn;
    std::string NameFileOut;
    std::string NameDirIn;
    std::string NameDirOut;
    std::string TempStr1;
    std::string TempStr2;
    std::string ProgramDir;  // ends with the path separator
    std::string OD1FileName; // the file each dialog offers when it next opens
    std::string SD1FileName;

    // --- Handlers -----------------------------------------------------------------------
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void TN1Change(int NewTab, bool& AllowChange);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Edit1Change();
    void Edit2Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Codec1BeginEncode(TTextCodec& Sender);
    void Codec1EndEncode(TTextCodec& Sender);
    void Codec1BeginDecode(TTextCodec& Sender);
    void Codec1EndDecode(TTextCodec& Sender);

private:
    [[nodiscard]] bool ConvertFile(std::string InName, std::string OutName);
    void RunCodec(const std::string& InName, const std::string& OutName, bool replace);
    void EndRun(const RunWatch& watch);
    void ShowEndText(std::string_view text);
    void WriteRecord();
    void WriteInfoFile(const std::string& infoName);
    void WriteHistory(const std::string& infoName);
    void ReadClock();
    void SetInputFile(const std::string& Path);
    void SetOutputFile(const std::string& Path);
    void LoadSettings();
    void SaveSettings();

    // The controls, as a window's own code would reach them.
    [[nodiscard]] std::string Text(EditId id) const { return view_.EditText(id); }
    void SetText(EditId id, const std::string& text); // runs the change handler on a real change
    void SetItemIndex(RadioId id, int index);         // clamped to -1 .. 1
    void RefreshFileDisplays(EditId field, EditId size, EditId dosName);
    [[nodiscard]] std::string SizeOf(const std::string& path) const;

    // Runs a handler under the application's error handling; false when an error escaped.
    bool RunHandler(const std::function<void()>& handler);

    IView& view_;
    FormEnvironment env_;
    RunWatch* watch_ = nullptr; // the run's, while one is under way
    bool running_ = false;
    bool saveAfterRun_ = false; // a session end came during the run
    std::string endText_;       // the codec's end text, shown once the output is in place
};

} // namespace tarvimo
