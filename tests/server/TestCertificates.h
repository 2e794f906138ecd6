// A private certificate authority and a server certificate it signed for the host name
// "localhost" only, made with the openssl program when the test runs; and a second authority
// that signed nothing the server has.
#pragma once

#include <string>
#include <vector>

#include "TestSupport.h"

class TestCertificates {
public:
    static constexpr const char* kHostName = "localhost";

    TestCertificates();

    // False when openssl failed; the files are then incomplete.
    bool IsMade() const { return m_bMade; }
    std::string Authority() const { return (m_dir / "ca.pem").string(); }
    std::string AuthorityKey() const { return (m_dir / "ca.key").string(); }
    std::string OtherAuthority() const { return (m_dir / "other-ca.pem").string(); }
    std::string Certificate() const { return (m_dir / "server.pem").string(); }
    std::string Key() const { return (m_dir / "server.key").string(); }
    // The arguments that make qorvex-server serve HTTPS with them.
    std::vector<std::string> ServerArguments() const;

private:
    qorvex::test::TempDir m_dir;
    bool m_bMade = false;
};
