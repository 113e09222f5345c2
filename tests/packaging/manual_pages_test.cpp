// Every option the programs list in their usage text is in their manual pages, and every server
// setting in the packaged configuration file, so the installed documentation follows the programs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
    return out;
}

std::string Source(const std::string& relative) {
    std::ifstream in(std::string(BUBBLES_SOURCE_DIR) + "/" + relative);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The long options a usage text names, without their dashes.
std::set<std::string> Options(const std::string& usage) {
    std::set<std::string> names;
    const std::regex option(R"((^|[\s\[|])--([a-z][a-z0-9-]*))");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[2]);
    return names;
}

// Manual pages write a dash as \-.
bool InManual(const std::string& manual, const std::string& name) {
    return manual.find(std::regex_replace("--" + name, std::regex("-"), "\\-")) != std::string::npos;
}

TEST(ManualPages, TheGamesManualNamesEveryOptionOfItsUsage) {
    const std::set<std::string> options = Options(Output(std::string(BUBBLES_EXE) + " --help"));
    ASSERT_GT(options.size(), 20u);
    const std::string manual = Source("data/bubbles.6");
    for (const auto& name : options) EXPECT_TRUE(InManual(manual, name)) << "--" << name;
}

TEST(ManualPages, TheServersManualAndConfigurationNameEveryOption) {
    std::set<std::string> options = Options(Output(std::string(BUBBLES_SERVER_EXE) + " --help"));
    ASSERT_GT(options.size(), 20u);
    const std::string manual = Source("data/bubbles-server.1");
    const std::string config = Source("debian/bubbles-server.conf");
    for (const auto& name : options) {
        EXPECT_TRUE(InManual(manual, name)) << "--" << name;
        if (name == "help" || name == "config") continue;
        const std::regex setting("(^|\\n)#?" + name + " =");
        EXPECT_TRUE(std::regex_search(config, setting)) << name << " in debian/bubbles-server.conf";
    }
}

}  // namespace
