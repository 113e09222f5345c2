#pragma once
// An installed tree for one test: a program linked (or copied) into PREFIX/DIR/NAME, so that it finds
// what it reads beside its own folder, as from /usr/games or /usr/bin.
#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path InstallProgram(const std::filesystem::path& prefix, const std::string& dir,
                                            const std::string& program) {
    const std::filesystem::path target = prefix / dir / std::filesystem::path(program).filename();
    std::filesystem::create_directories(target.parent_path());
    std::error_code ec;
    std::filesystem::create_hard_link(program, target, ec);  // the executables are large; a copy is slow
    if (ec) std::filesystem::copy_file(program, target);
    return target;
}

}  // namespace testing_support
