#pragma once
// TForm1: the main window's state and logic, with no toolkit. A view (Qt, Win32 or a test fake)
// shows the controls and calls the event entry points below; every entry point runs its handler
// under the application's error handling, so an error that escapes a handler is shown through
// IView::ShowException and the window stays usable.
#include <functional>
#include <string>

#include "../codec/TextCodec.h"
#include "../platform/Platform.h"
#include "View.h"

namespace tarvimo {

inline constexpr const char* ApplicationTitle = "Tarvimo";

// What the form takes from its surroundings; tests pass fixed values.
struct FormEnvironment {
    std::string programDir; // empty: the executable's directory, or the per-user one
    std::function<platform::LocaleFormats()> now = platform::NowInLocale;
    std::function<platform::NumberSeparators()> separators = platform::LocaleNumberSeparators;
};

class TForm1 {
public:
    explicit TForm1(IView& view, FormEnvironment env = {});

    // --- Event entry points for views ---------------------------------------------------
    void Create();                  // the window is being created: FormCreate
    [[nodiscard]] bool CloseQuery(); // the window is asked to close; true: let it close
    [[nodiscard]] bool PageChanging(int newTab); // before the notebook's page changes; false: stay
    void UserEdited(EditId id);      // the user changed Edit1 or Edit2 (others are ignored)
    void Clicked(ButtonId id);
    // A file dropped onto Edit1 or Edit2: set that field as a browse would.
    void FileDropped(EditId id, const std::string& path);

    // --- The rest is filled in by the window's logic (see Form1.cpp) ---------------------
};

} // namespace tarvimo
