/*
 * Ties remote calls to one view id by passing them on to the room service, and keeps the token of
 * every handler it registers so that OnDestroy can take them all back.
 */
#include "net/network_view.h"

namespace platform {

NetworkView::NetworkView(int viewId, RoomService* service)
    : viewId_(viewId), service_(service ? service : &RoomService::Shared()) {}

bool NetworkView::RPC(const std::string& method, RpcTarget target, std::vector<RpcArg> args) {
    return service_->Rpc(viewId_, method, target, std::move(args));
}

void NetworkView::AddRpc(const std::string& method, std::vector<net::ArgType> signature, RpcHandler handler) {
    tokens_.push_back(service_->RegisterRpc(viewId_, method, std::move(signature), std::move(handler)));
}

void NetworkView::OnDestroy() {
    for (int token : tokens_) service_->UnregisterRpc(token);
    tokens_.clear();
}

}  // namespace platform
