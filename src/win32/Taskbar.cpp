/*
 * Drives the progress of a window's taskbar button through the shell's COM taskbar list. The
 * factory enters COM, creates and initialises the list and hands both to the button object, which
 * gives them back when destroyed. If a step fails, what was taken so far is given back and the
 * caller gets nullptr. COM is initialised per thread, so the button must be destroyed on the
 * thread that created it.
 */
#include "Taskbar.h"

#include <objbase.h>
#include <shobjidl.h>

namespace tarvimo::win32 {
namespace {

class ShellTaskbarButton final : public TaskbarButton {
public:
    ShellTaskbarButton(ITaskbarList3* list, bool uninitialize) : list_(list), uninitialize_(uninitialize) {}
    ~ShellTaskbarButton() override {
        // The list goes first: once COM is closed on the thread, the object behind the pointer may
        // no longer be there.
        list_->Release();
        if (uninitialize_) {
            CoUninitialize();
        }
    }
    ShellTaskbarButton(const ShellTaskbarButton&) = delete;
    ShellTaskbarButton& operator=(const ShellTaskbarButton&) = delete;

    // Failures are not reported: the button's progress is a courtesy, the run is the work.
    void ShowProgress(HWND window, std::uint64_t done, std::uint64_t total) override {
        if (total == 0) {
            (void)list_->SetProgressState(window, TBPF_INDETERMINATE);
            return;
        }
        (void)list_->SetProgressState(window, TBPF_NORMAL);
        (void)list_->SetProgressValue(window, done, total);
    }
    void HideProgress(HWND window) override { (void)list_->SetProgressState(window, TBPF_NOPROGRESS); }

private:
    ITaskbarList3* list_;
    bool uninitialize_;
};

} // namespace

std::unique_ptr<TaskbarButton> SystemTaskbarButton() {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, COM already initialised on this thread, counts as success too and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE does not, but COM is usable then, so the list is still
    // tried.
    const bool uninitialize = SUCCEEDED(init);
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))) ||
        list == nullptr || FAILED(list->HrInit())) {
        if (list != nullptr) {
            list->Release();
        }
        if (uninitialize) {
            CoUninitialize();
        }
        return nullptr;
    }
    return std::make_unique<ShellTaskbarButton>(list, uninitialize);
}

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

} // namespace tarvimo::win32
