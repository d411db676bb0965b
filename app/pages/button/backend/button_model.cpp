/*
 * Finds an input by its (type, id) pair with a linear scan, and hands editors a by-value draft
 * copy.
 */
#include "app/pages/button/backend/button_model.h"

namespace zelvo {

int buttonIndex(const ButtonList& list, int64_t type, int64_t id) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].type == type && list[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

OneButton buttonDraft(const OneButton& button) {
    return button;
}

} // namespace zelvo
