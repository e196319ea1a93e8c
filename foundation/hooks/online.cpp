/*
 * Forwards to the online hooks; a join request without a hook is answered as declined.
 */
#include "foundation/hooks/online.h"

#include "engine/core/runtime.h"
#include "foundation/hooks/call.h"

std::shared_ptr<AvatarTileHandle> NewAvatarTile(const std::string& facebookId) {
  return hooks::online().newAvatarTile ? hooks::online().newAvatarTile(facebookId) : nullptr;
}

void ShowFacebookConnectDialog(const FacebookConnectRequest& req) {
  if (hooks::online().showFacebookConnectDialog) return hooks::online().showFacebookConnectDialog(req);
  // The request is captured by copy because the caller's reference may be gone when this runs.
  engine::later([req] {
    if (req.onCancel) req.onCancel();
    if (req.onClosed) req.onClosed();
  });
}
