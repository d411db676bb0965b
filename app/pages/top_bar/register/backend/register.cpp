#include "app/pages/top_bar/register/backend/register.h"

namespace zelvo {

void RxRegister::receiver(const CommandMsg&) {}

} // namespace zelvo
