#pragma once
// What the main window's source files share: its window classes and small helpers.
#include <windows.h>

#include "Controls.h"

namespace tarvimo::win32::parts {

inline constexpr wchar_t MainClass[] = L"TarvimoMainWindow";
inline constexpr wchar_t PageClass[] = L"TarvimoPage";

[[nodiscard]] inline HMENU AsMenu(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}
[[nodiscard]] inline bool IsFileEdit(int id) {
    return id == IdOf(EditId::Edit1) || id == IdOf(EditId::Edit2);
}

} // namespace tarvimo::win32::parts
