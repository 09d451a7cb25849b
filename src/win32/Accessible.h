#pragma once
// Names for screen readers where neither a control's own text nor the label created before it
// serves. The control answers the accessibility query (WM_GETOBJECT) with the system's own
// object for it, whose name alone is ours: role, state, value and keys stay the system's.
// Wine's accessibility layer keeps no names set through the property service, so the query is
// answered directly, which both Wine and Windows honour.
#include <functional>
#include <string>

#include <windows.h>

namespace tarvimo::win32 {

// The control's name from now on.
void SetAccessibleName(HWND control, std::wstring name);

// The name is asked for again at every query: a status line names itself by what it shows.
void SetAccessibleNameSource(HWND control, std::function<std::wstring()> name);

// Tells listening screen readers that the control's name has changed.
void NotifyNameChange(HWND control);

} // namespace tarvimo::win32
