#include "TestCertificates.h"

#include <cstdlib>

namespace {

// Elliptic-curve keys: made in milliseconds where RSA keys take a noticeable moment.
constexpr const char* kNewKey = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
                                " -nodes -days 2 ";

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TestCertificates::TestCertificates() {
    const std::string dir = m_dir.Path().string() + "/";
    qorvex::test::WriteFile(m_dir / "server.ext",
                            std::string("subjectAltName=DNS:") + kHostName + "\n");
    m_bMade =
        Run(kNewKey + std::string("-subj /CN=Qorvex-Test-CA -keyout ") + dir + "ca.key -out " +
            dir + "ca.pem") &&
        Run(kNewKey + std::string("-subj /CN=Qorvex-Other-CA -keyout ") + dir +
            "other-ca.key -out " + dir + "other-ca.pem") &&
        Run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-subj /CN=" +
            std::string(kHostName) + " -keyout " + dir + "server.key -out " + dir + "server.csr") &&
        Run("openssl x509 -req -days 2 -in " + dir + "server.csr -CA " + dir + "ca.pem -CAkey " +
            dir + "ca.key -CAcreateserial -extfile " + dir + "server.ext -out " + dir +
            "server.pem");
}

std::vector<std::string> TestCertificates::ServerArguments() const {
    return {"--tls-cert", Certificate(), "--tls-key", Key()};
}
