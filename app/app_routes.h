#pragma once

#include "app/components/navigation/navigator.h"

namespace zelvo {

// The named routes of the application and the page each opens. A page is
// built inside its route's host and reads its route arguments from there.
RouteTable appRoutes();

} // namespace zelvo
