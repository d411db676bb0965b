#pragma once

#include "sim/firmware_server/test_certificates.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSslServer;
class QSslSocket;

namespace zelvo::sim {

// How the server answers one path. The defaults give a plain 200 with the
// body and its true length.
struct WebRouteOptions {
    int status = 200;
    std::string contentType = "application/octet-stream";
    // A Content-Length other than the body's length.
    std::optional<int64_t> declaredLength{};
    // No Content-Length at all: the body ends when the connection closes.
    bool omitLength = false;
    // The response head goes out this long after the request (real time).
    std::chrono::milliseconds headDelay{0};
    // The response head waits until `releaseHeads`.
    bool holdHead = false;
    // Only this many body bytes go out; then the connection stays open, silent.
    std::optional<int64_t> stallAfter{};
    // A "302 Found" to this address instead of the body.
    std::string redirectTo{};
};

// A small HTTPS server of our own on 127.0.0.1 for firmware catalogs and files:
// the tests' firmware server and the simulated run's. It speaks real TLS with a
// certificate it is given (see TestCertificateAuthority), serves bodies from
// memory or files from a folder, and answers each GET with one response on a
// connection it then closes. Lives on the thread that made it, with its event
// loop.
class FirmwareWebServer : public QObject {
public:
    explicit FirmwareWebServer(TlsIdentity identity, QObject* parent = nullptr);
    ~FirmwareWebServer() override;

    // Listens on 127.0.0.1 (port 0: one the system picks); false when it cannot.
    bool listen(uint16_t port = 0);
    uint16_t port() const;
    // "127.0.0.1:<port>", the host setting of a client that comes here.
    std::string authority() const;
    QUrl url(const std::string& path) const;

    // Serves `body` at `path` (a path from "/", without query).
    void serve(const std::string& path, QByteArray body, WebRouteOptions options = {});
    // Serves the files below `folder` under the path prefix `prefix` ("/a/b"),
    // read when asked; a path that leaves the folder gets 404. JSON files go
    // out as application/json.
    void serveFolder(const std::string& prefix, const QString& folder);
    // Changes how a served path answers; a path not served gets the options
    // with an empty body.
    void setOptions(const std::string& path, WebRouteOptions options);
    void remove(const std::string& path);

    // Lets every held response head go.
    void releaseHeads();
    // Sends `bytes` more of every stalled body (all that is left when not
    // given); a body sent to its end closes its connection.
    void resumeBodies(std::optional<int64_t> bytes = std::nullopt);

    // The GET requests seen for `path`, and all paths in order of arrival.
    int requests(const std::string& path) const;
    const std::vector<std::string>& requestLog() const { return _log; }
    // Connections whose TLS handshake failed (a client that refused the certificate).
    int failedHandshakes() const { return _failedHandshakes; }

private:
    struct Route {
        QByteArray body;
        WebRouteOptions options;
    };
    struct Connection;

    void accept();
    void readRequest(Connection& connection);
    void respond(Connection& connection, const std::string& path);
    void sendHead(Connection& connection);
    std::optional<Route> route(const std::string& path) const;
    void drop(QSslSocket* socket);

    QSslServer* _server;
    std::map<std::string, Route> _routes;
    std::map<std::string, QString> _folders;
    std::map<QSslSocket*, std::unique_ptr<Connection>> _connections;
    std::vector<std::string> _log;
    int _failedHandshakes = 0;
};

} // namespace zelvo::sim
