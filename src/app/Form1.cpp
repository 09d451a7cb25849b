/*
 * Stands between the view and the form's handlers. Entry points that find running_ set turn the
 * call away, since the view can call back in during a conversion; otherwise they pass the matching
 * handler to RunHandler, which shows an escaped exception. SetText and SetItemIndex carry changes
 * the other way, from the handlers to the controls.
 */
#include "Form1.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "../platform/FileSystem.h"
#include "Displays.h"

namespace tarvimo {

TForm1::TForm1(IView& view, FormEnvironment env) : view_(view), env_(std::move(env)) {
    // These callbacks hold this form's address, so they rely on the form not being copied or
    // moved.
    Codec1.OnBeginEncode = [this](TTextCodec& sender) { Codec1BeginEncode(sender); };
    Codec1.OnEndEncode = [this](TTextCodec& sender) { Codec1EndEncode(sender); };
    Codec1.OnBeginDecode = [this](TTextCodec& sender) { Codec1BeginDecode(sender); };
    Codec1.OnEndDecode = [this](TTextCodec& sender) { Codec1EndDecode(sender); };
    Codec1.OnMessage = [this](const std::string& text) { view_.ShowMessage(text); };
}

// Catches the exception but undoes nothing: whatever the handler changed before it threw stays
// changed.
bool TForm1::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        view_.ShowException(ErrorBoxText(e.what()));
    } catch (...) {
        view_.ShowException(ErrorBoxText("Unknown error"));
    }
    return false;
}

void TForm1::Create() {
    RunHandler([this] { FormCreate(); });
}

bool TForm1::CloseQuery() {
    bool canClose = false;
    if (running_) {
        return false;
    }
    // A save that fails is shown, and the window closes all the same: a program kept in a place
    // it may not write to must still be closable.
    RunHandler([this, &canClose] { FormCloseQuery(canClose); });
    return canClose;
}

bool TForm1::SessionEnding() {
    if (running_) {
        // EndRun picks the flag up, clears it and runs FormCloseQuery for its saving, discarding
        // the answer about closing.
        saveAfterRun_ = true;
        return false;
    }
    return CloseQuery();
}

bool TForm1::PageChanging(int newTab) {
    if (running_) {
        return false;
    }
    bool allowChange = true;
    // An error in the handler stops the change: the page stays where it was.
    const bool ok = RunHandler([this, newTab, &allowChange] { TN1Change(newTab, allowChange); });
    // Both are needed: allowChange starts as true, so a handler that throws before setting it
    // would otherwise let the page change.
    return ok && allowChange;
}

void TForm1::UserEdited(EditId id) {
    if (running_) {
        return;
    }
    if (id == EditId::Edit1) {
        RunHandler([this] { Edit1Change(); });
    } else if (id == EditId::Edit2) {
        RunHandler([this] { Edit2Change(); });
    }
}

void TForm1::Clicked(ButtonId id) {
    if (running_) {
        return;
    }
    switch (id) {
    case ButtonId::Button1:
        RunHandler([this] { Button1Click(); });
        return;
    case ButtonId::Button2:
        RunHandler([this] { Button2Click(); });
        return;
    case ButtonId::Button3:
        RunHandler([this] { Button3Click(); });
        return;
    case ButtonId::SpeedButton1:
        RunHandler([this] { SpeedButton1Click(); });
        return;
    case ButtonId::SpeedButton2:
        RunHandler([this] { SpeedButton2Click(); });
        return;
    }
}

void TForm1::FileDropped(EditId id, const std::string& path) {
    if (running_) {
        return;
    }
    if (id == EditId::Edit1) {
        RunHandler([this, &path] { SetInputFile(path); });
    } else if (id == EditId::Edit2) {
        RunHandler([this, &path] { SetOutputFile(path); });
    }
}

void TForm1::Button3Click() {
    view_.ShowAbout();
}

void TForm1::SetText(EditId id, const std::string& text) {
    // Stopping at equal text keeps the change handler from running when nothing changed. The
    // handler is called directly, so its errors reach the caller of SetText.
    if (view_.EditText(id) == text) {
        return;
    }
    view_.SetEditText(id, text);
    if (id == EditId::Edit1) {
        Edit1Change();
    } else if (id == EditId::Edit2) {
        Edit2Change();
    }
}

void TForm1::SetItemIndex(RadioId id, int index) {
    // An index of 5 becomes 1 and -7 becomes -1.
    view_.SetItemIndex(id, std::clamp(index, -1, 1));
}

std::string TForm1::SizeOf(const std::string& path) const {
    // The separators are asked for on each call, not stored.
    return SizeDisplay(FileSizeOf(path), env_.separators());
}

} // namespace tarvimo
