#include "app/driver/update_view_hook.h"

namespace zelvo {

// The update screen's state is not built yet; its notifier takes this over.
void resetUpdateViewAction() {}

} // namespace zelvo
