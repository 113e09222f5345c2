/*
 * Ties one view id to a room service, sending calls under that id and keeping the token of each
 * handler it registers for removal in OnDestroy.
 */
#include "platform/network_view.h"

namespace platform {

NetworkView::NetworkView(int viewId, RoomService* service)
    : _viewId(viewId), _service(service ? service : &RoomService::Shared()) {}

bool NetworkView::RPC(const std::string& method, RpcTarget target, std::vector<RpcArg> args) {
    return _service->Rpc(_viewId, method, target, std::move(args));
}

void NetworkView::AddRpc(const std::string& method, std::vector<net::ArgType> signature, RpcHandler handler) {
    _tokens.push_back(_service->RegisterRpc(_viewId, method, std::move(signature), std::move(handler)));
}

void NetworkView::OnDestroy() {
    for (int token : _tokens) _service->UnregisterRpc(token);
    // Without this, a second call would unregister the same tokens again.
    _tokens.clear();
}

}  // namespace platform
