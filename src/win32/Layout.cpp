#include "Controls.h"

#include <algorithm>

namespace tarvimo::win32 {

int IdOf(const form::Control& c) {
    switch (c.kind) {
    case form::Kind::Label:
        return IdLabel1 + c.id - 1;
    case form::Kind::Edit:
        return IdOf(form::EditOf(c));
    case form::Kind::CheckBox:
        return IdOf(form::CheckOf(c));
    case form::Kind::RadioGroup:
        return IdOf(form::RadioOf(c));
    case form::Kind::Button:
    case form::Kind::SpeedButton:
        return IdOf(form::ButtonOf(c));
    case form::Kind::Memo:
        return IdMemo1;
    }
    return 0;
}

std::vector<const form::Control*> CreationOrder(int page) {
    std::vector<const form::Control*> order;
    for (const form::Control& c : form::Controls()) {
        if (c.page == page) {
            order.push_back(&c);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const form::Control* a, const form::Control* b) {
        return a->tabOrder < b->tabOrder;
    });
    return order;
}

} // namespace tarvimo::win32
