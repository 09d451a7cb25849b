/*
 * Gives a control an accessible name of our choosing and leaves the rest of its accessibility to
 * the system. A setter puts a name function on the heap, hands it to a window subclass as
 * reference data and also hangs it on the control as a property, so that a later call finds it and
 * swaps it in place. When the client object is asked for, the subclass procedure wraps the
 * system's object in one carrying the name current at that moment. The function lives until the
 * control's WM_NCDESTROY. Setters must run on the control's own thread, since window subclassing
 * does not work across threads.
 */
#include "Accessible.h"

#include <utility>

#include <commctrl.h>
#include <oleacc.h>

namespace tarvimo::win32 {
namespace {

// The procedure and this id together identify the subclass, so removal must pass the same pair as
// installation.
constexpr UINT_PTR kSubclassId = 0x4143;
// The control's name source, kept where a second call finds it (one subclass per control).
constexpr wchar_t kNameProperty[] = L"TarvimoAccessibleName";

using NameSource = std::function<std::wstring()>;

// The type is checked first because lVal means nothing in a VARIANT of another type. CHILDID_SELF
// is 0; a list's first item would come as 1 and fail the test.
[[nodiscard]] bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for the control with our name in place of its own. Everything but the
// name is the inner object's; its children (a list's items, say) keep their own names.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to inner without an AddRef; the destructor gives it back.
    NamedAccessible(IAccessible* inner, std::wstring name) : inner_(inner), name_(std::move(name)) {}
    // A copy would release inner_ a second time.
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // IAccessible derives from IDispatch and IUnknown, so one pointer serves all three. COM
        // also requires the IUnknown pointer to be the same at every query.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, out); // IEnumVARIANT, IOleWindow: the system's
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because refs_ is gone once the object has deleted itself.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* error, UINT* argError) override {
        return inner_->Invoke(id, iid, lcid, flags, params, result, error, argError);
    }

    // IAccessible: the name is ours.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // A child element, such as a list item, is named by the system's object.
        if (!IsSelf(child)) {
            return inner_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
        // The caller frees the string. An empty name still gives a string of length 0, not null,
        // so null here means that memory ran out.
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return inner_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return inner_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return inner_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return inner_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    // A name set by a client goes to the system's object; name_ and what get_accName answers for
    // the control stay as they are.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so that the object can end only through Release, never by an outside delete or by
    // leaving a scope.
    ~NamedAccessible() { inner_->Release(); }

    IAccessible* inner_;
    // Fixed when the object is built: a client holding on to it keeps this name, and a changed one
    // arrives with the next query.
    std::wstring name_;
    // The first reference is the creator's; AnswerQuery drops it.
    LONG refs_ = 1;
};

// The answer travels to the screen reader through COM. The window's thread joins COM's
// apartment on the first query and stays in it until it ends (the taskbar button may have
// joined it already, which is just as good).
void JoinComOnce() {
    // The thread_local initialiser runs once per thread, on the first pass. RPC_E_CHANGED_MODE
    // means the thread already uses COM in another mode, which counts as joined.
    thread_local const bool joined = [] {
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(init) || init == RPC_E_CHANGED_MODE;
    }();
    (void)joined;
}

// Returns 0 when the system's object cannot be had, and NamedProc then lets the default handling
// answer.
LRESULT AnswerQuery(HWND hwnd, WPARAM wp, const NameSource& name) {
    JoinComOnce();
    IAccessible* inner = nullptr;
    if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&inner))) ||
        inner == nullptr) {
        return 0;
    }
    // The name function runs here, on the window's thread, once for each query answered.
    auto* named = new NamedAccessible(inner, name());
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wp, named);
    named->Release(); // the result holds its own reference
    return result;
}

LRESULT CALLBACK NamedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* name = reinterpret_cast<NameSource*>(ref);
    // OBJID_CLIENT is -4. In a 64-bit LPARAM it may arrive sign-extended or as 0xFFFFFFFC, so both
    // sides are cut to 32 bits before comparing.
    if (msg == WM_GETOBJECT && static_cast<DWORD>(lp) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT answer = AnswerQuery(hwnd, wp, *name); answer != 0) {
            return answer;
        }
    } else if (msg == WM_NCDESTROY) {
        // The subclass and the property both hold the pointer, so both go before the function is
        // deleted. The message still travels on to the control's own procedure below.
        RemoveWindowSubclass(hwnd, &NamedProc, kSubclassId);
        RemovePropW(hwnd, kNameProperty);
        delete name;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace

void SetAccessibleNameSource(HWND control, std::function<std::wstring()> name) {
    if (control == nullptr) {
        return;
    }
    // The subclass already holds this pointer, so the function behind it is replaced and the
    // pointer kept; a second allocation would leave the subclass with the old name.
    if (auto* old = static_cast<NameSource*>(GetPropW(control, kNameProperty)); old != nullptr) {
        *old = std::move(name);
        return;
    }
    auto* source = new NameSource(std::move(name));
    // The subclass takes ownership only when it is installed; otherwise the function is freed here
    // and the control keeps its own name.
    if (SetWindowSubclass(control, &NamedProc, kSubclassId, reinterpret_cast<DWORD_PTR>(source)) == FALSE) {
        delete source;
        return;
    }
    // Set after the subclass is in place, so that a failed installation leaves no property
    // pointing at freed memory.
    SetPropW(control, kNameProperty, source);
}

// A fixed name is a source that returns a copy of the same text at each query.
void SetAccessibleName(HWND control, std::wstring name) {
    SetAccessibleNameSource(control, [name = std::move(name)] { return name; });
}

// This only announces. Set the new name first, as a listener may query the control in response.
void NotifyNameChange(HWND control) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tarvimo::win32
