#include "app/documents.h"

#include <filesystem>

#include "platform/system.h"

namespace app {

namespace {

std::string FileAddress(const std::filesystem::path& relativeToAssets) {
    std::error_code ec;
    const auto file = std::filesystem::weakly_canonical(
        std::filesystem::path(platform::Application::AssetDir()) / relativeToAssets, ec);
    return "file://" + (ec ? std::string() : file.string());
}

}  // namespace

std::string ManualAddress() { return FileAddress(std::filesystem::path("..") / "README.md"); }

std::string PrivacyPolicyAddress() { return FileAddress("privacy_policy.md"); }

}  // namespace app
