#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>
#include <string>
#include <vector>

namespace zelvo::sim {

// A certificate with its private key, both in memory only.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// A certificate authority made at run time for a local firmware server: its key
// is generated in memory and never leaves the object, so nothing secret is
// checked in or written out. Clients trust its certificate only where a test or
// the simulated run adds it to their trust.
class TestCertificateAuthority {
public:
    explicit TestCertificateAuthority(const std::string& commonName = "zelvo local firmware CA");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    QSslCertificate certificate() const { return _certificate; }

    // A server certificate signed by this authority, valid for the given DNS
    // names and IP addresses.
    TlsIdentity issueServer(const std::vector<std::string>& dnsNames,
                            const std::vector<std::string>& ipAddresses) const;
    // The usual identity of a server on this machine: "localhost" and 127.0.0.1.
    TlsIdentity issueLocalServer() const { return issueServer({"localhost"}, {"127.0.0.1"}); }

private:
    struct Keys;
    std::unique_ptr<Keys> _keys;
    QSslCertificate _certificate;
};

} // namespace zelvo::sim
