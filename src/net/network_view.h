#pragma once
// A scene object's identity in the room service: remote calls are addressed to a view id, and the same
// object on every device carries the same id (the scene builder chooses it). Handlers registered through
// the view go away with it, so a call arriving after the object is destroyed finds no stale receiver.
#include <string>
#include <vector>

#include "net/room_service.h"
#include "platform/game_object.h"

namespace platform {

class NetworkView : public Component {
  public:
    // `service`: the room service to use; the shared one when null. It must outlive the view.
    explicit NetworkView(int viewId, RoomService* service = nullptr);

    int ViewID() const { return viewId_; }
    RoomService& Service() const { return *service_; }

    // Sends a call to the component of the same kind on the targeted devices; false outside a room.
    bool RPC(const std::string& method, RpcTarget target, std::vector<RpcArg> args = {});
    // Receives calls of this name with exactly these argument types while the view exists.
    void AddRpc(const std::string& method, std::vector<net::ArgType> signature, RpcHandler handler);

    void OnDestroy() override;

  private:
    int viewId_;
    RoomService* service_;
    std::vector<int> tokens_;
};

}  // namespace platform
