#pragma once

#include "sim/firmware_server/firmware_web_server.h"

#include <memory>

namespace zelvo::sim {

// The simulated run's firmware server: its own authority, a server certificate
// for 127.0.0.1, and the catalogs of both device lines with their update files,
// each newer than what the simulated platforms report.
class DemoFirmwareServer {
public:
    DemoFirmwareServer();
    ~DemoFirmwareServer();

    // False when no port could be opened on 127.0.0.1.
    bool start();
    FirmwareWebServer& server() { return *_server; }
    // The authority clients must trust to reach it.
    QSslCertificate caCertificate() const { return _authority.certificate(); }

private:
    TestCertificateAuthority _authority;
    std::unique_ptr<FirmwareWebServer> _server;
};

// Serves the demo catalogs and files on `server`, with addresses on the server itself.
void serveDemoFirmware(FirmwareWebServer& server);

} // namespace zelvo::sim
