/*
 * Turns the form description into what window creation needs: an id for each control, the place of
 * each radio item and the order of a page's controls. The order is built by collecting the page,
 * taking out the labels that name other controls, sorting by tab order and putting each such label
 * back before its control.
 */
#include "Controls.h"

#include <algorithm>

namespace tarvimo::win32 {

// Numbered kinds count from 1, so label 3 becomes 601 + 3 - 1 = 603. A kind outside the switch
// gives 0.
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

// With the group at left 10 and top 20, item 1 lands at left 18 and top 20 + 14 + 26 = 60.
form::Place RadioItemPlace(const form::Control& group, int index) {
    return form::Place{group.place.left + RadioItemLeft,
                       group.place.top + RadioItemTop + index * RadioItemHeight, RadioItemWidth,
                       RadioItemHeight};
}

// The pointers lead into the form description and are not owned by the list.
std::vector<const form::Control*> CreationOrder(int page) {
    std::vector<const form::Control*> order;
    std::vector<const form::Control*> labels; // those that name a control of the page
    for (const form::Control& c : form::Controls()) {
        if (c.page != page) {
            continue;
        }
        const form::Control* named = c.label.empty() ? nullptr : form::FindControl(c.label);
        if (named != nullptr) {
            labels.push_back(named);
        }
        order.push_back(&c);
    }
    const auto names = [&labels](const form::Control* c) {
        return std::find(labels.begin(), labels.end(), c) != labels.end();
    };
    // Without this a naming label would appear twice: at its own tab order and again before its
    // control.
    order.erase(std::remove_if(order.begin(), order.end(), names), order.end());
    // Stable, so controls of equal tab order keep the description's order.
    std::stable_sort(order.begin(), order.end(), [](const form::Control* a, const form::Control* b) {
        return a->tabOrder < b->tabOrder;
    });
    // A label goes just before the control it names, where screen readers look for it; it takes
    // no tab stop, so the keyboard order stays as it was.
    for (auto it = order.begin(); it != order.end(); ++it) {
        // Inserting invalidates the iterator, so it is taken anew from the result: that is the
        // label, and + 1 is the control again. The loop's own step then moves past it.
        if (const form::Control* label = (*it)->label.empty() ? nullptr : form::FindControl((*it)->label)) {
            it = order.insert(it, label) + 1;
        }
    }
    return order;
}

} // namespace tarvimo::win32
