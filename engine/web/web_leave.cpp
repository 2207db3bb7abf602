// The page's leave question; its page side is engine/web/web_leave.js.

#include "engine/web/web_platform.h"

extern "C" {
void crweb_ask_leave();
}

namespace eng {

bool WebPlatform::askToLeave() {
  crweb_ask_leave();
  return true;
}

}  // namespace eng
