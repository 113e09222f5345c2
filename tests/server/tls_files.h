#pragma once
// A throw-away self-signed certificate for 127.0.0.1 (made with the openssl tool), and a second key
// that does not belong to it, for tests of the server's TLS.
#include <cstdlib>
#include <string>

#include "../platform/temp_dir.h"

namespace testing_support {

class TlsFiles {
  public:
    TlsFiles() {
        const std::string quiet = " >/dev/null 2>&1";
        ok_ = std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                           " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                           key() + " -out " + cert() + quiet)
                              .c_str()) == 0 &&
              std::system(("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " +
                           otherKey() + quiet)
                              .c_str()) == 0;
    }
    bool ok() const { return ok_; }
    std::string cert() const { return dir_ / "cert.pem"; }
    std::string key() const { return dir_ / "key.pem"; }
    std::string otherKey() const { return dir_ / "other-key.pem"; }
    std::string Path(const std::string& name) const { return dir_ / name; }

  private:
    testing_support::TempDir dir_;
    bool ok_ = false;
};

}  // namespace testing_support
