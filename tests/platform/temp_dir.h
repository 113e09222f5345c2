#pragma once
// A fresh folder under $TMPDIR for one test, removed with everything in it afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace testing_support {

class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bubbles-test-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

  private:
    std::filesystem::path _path;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one scope and puts the old value (or its absence) back.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::string& value) : _name(std::move(name)) {
        if (const char* old = std::getenv(_name.c_str())) _old = old;
        setenv(_name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string _name;
    std::optional<std::string> _old;
};

// Points $XDG_DATA_HOME (and so the default settings folder) somewhere harmless for a test's lifetime.
class ScopedDataHome {
  public:
    explicit ScopedDataHome(const std::filesystem::path& dir) : _env("XDG_DATA_HOME", dir.string()) {}

  private:
    ScopedEnv _env;
};

}  // namespace testing_support
