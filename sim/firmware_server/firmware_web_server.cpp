/*
 * Runs a small HTTPS server on the loopback address. accept() creates a Connection per socket, and
 * readRequest collects bytes until the blank line that ends the request head. It then checks the
 * request line, and respond() looks the path up in the in-memory routes and then in the served
 * folders. sendHead writes the head and body unless the route's options hold, delay, stall or
 * redirect them; releaseHeads and resumeBodies later finish held and stalled answers. Each
 * connection gets one response and is closed, and drop() forgets it when its socket disconnects.
 */
#include "sim/firmware_server/firmware_web_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace zelvo::sim {

namespace {

// A request head larger than this is not a firmware client's: the connection is dropped.
constexpr qsizetype kRequestHeadLimit = 16 * 1024;
// Handed to QSslServer as its handshake timeout.
constexpr int kHandshakeTimeoutMs = 5000;
// Served files are catalogs and update files; nothing larger is read.
constexpr qint64 kServedFileLimit = 16 * 1024 * 1024;

// Statuses not listed still get a phrase: 418 goes out as "418 Status".
const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Per-socket state: request accumulates the head, answered stops further parsing, held marks a
// head waiting for releaseHeads, and body with options is the chosen response.
struct FirmwareWebServer::Connection {
    QSslSocket* socket = nullptr;
    QByteArray request;
    bool answered = false;
    bool held = false;
    QByteArray body;
    // Body bytes sent so far, while the body is stalled.
    std::optional<int64_t> stalledAt;
    WebRouteOptions options;
};

FirmwareWebServer::FirmwareWebServer(TlsIdentity identity, QObject* parent)
    : QObject(parent), _server(new QSslServer(this)) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // The server asks no certificate of its clients; the clients verify the server.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // TLS 1.2 or later; ALPN offers only http/1.1, the one protocol the server speaks.
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
    _server->setSslConfiguration(configuration);
    _server->setHandshakeTimeout(kHandshakeTimeoutMs);
    connect(_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    connect(_server, &QSslServer::errorOccurred, this,
            [this](QSslSocket*, QAbstractSocket::SocketError error) {
                // Both a handshake error and a remote close reported by the server count as a
                // failed handshake.
                if (error == QAbstractSocket::SslHandshakeFailedError ||
                    error == QAbstractSocket::RemoteHostClosedError)
                    ++_failedHandshakes;
            });
}

FirmwareWebServer::~FirmwareWebServer() {
    // Each remaining socket is detached from this object first, so its disconnected signal cannot
    // reach drop() while the map is being destroyed; it is then aborted and deleted by the event
    // loop.
    for (auto& [socket, connection] : _connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool FirmwareWebServer::listen(uint16_t port) {
    // Listens on the loopback interface only; port 0 lets the system choose, and port() reads back
    // the choice.
    return _server->listen(QHostAddress::LocalHost, port);
}

uint16_t FirmwareWebServer::port() const {
    return _server->serverPort();
}

std::string FirmwareWebServer::authority() const {
    return "127.0.0.1:" + std::to_string(port());
}

QUrl FirmwareWebServer::url(const std::string& path) const {
    return QUrl(QString::fromStdString("https://" + authority() + path));
}

void FirmwareWebServer::serve(const std::string& path, QByteArray body, WebRouteOptions options) {
    // Replaces any route already at the path, body and options together.
    _routes[path] = Route{std::move(body), std::move(options)};
}

void FirmwareWebServer::serveFolder(const std::string& prefix, const QString& folder) {
    // Stored in canonical form so route() can compare a requested file's canonical path against
    // it.
    _folders[prefix] = QDir(folder).canonicalPath();
}

void FirmwareWebServer::setOptions(const std::string& path, WebRouteOptions options) {
    _routes[path].options = std::move(options);
}

void FirmwareWebServer::remove(const std::string& path) {
    _routes.erase(path);
}

int FirmwareWebServer::requests(const std::string& path) const {
    // Counts exact matches in the log; query strings were stripped before logging.
    return static_cast<int>(std::count(_log.begin(), _log.end(), path));
}

void FirmwareWebServer::accept() {
    while (_server->hasPendingConnections()) {
        auto* socket = static_cast<QSslSocket*>(_server->nextPendingConnection());
        if (!socket)
            continue;
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection* c = connection.get();
        // The map owns the Connection; the lambdas hold the raw pointer c, which stays valid until
        // drop() erases it after disconnecting the socket from this.
        _connections[socket] = std::move(connection);
        connect(socket, &QSslSocket::readyRead, this, [this, c] { readRequest(*c); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] { drop(socket); });
        // Bytes that arrived before readyRead was connected raise no signal, so they are read now.
        if (socket->bytesAvailable() > 0)
            readRequest(*c);
    }
}

void FirmwareWebServer::drop(QSslSocket* socket) {
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    // Disconnected first so no later signal can reach a Connection erased on the next line.
    socket->disconnect(this);
    socket->deleteLater();
    _connections.erase(it);
}

void FirmwareWebServer::readRequest(Connection& c) {
    // Only one request is answered per connection; anything after it is read and thrown away.
    if (c.answered) {
        c.socket->readAll(); // nothing more is read on an answered connection
        return;
    }
    c.request += c.socket->readAll();
    const qsizetype end = c.request.indexOf("\r\n\r\n");
    // No blank line yet: keep waiting, unless the partial head has passed the limit.
    if (end < 0) {
        if (c.request.size() > kRequestHeadLimit)
            c.socket->abort();
        return;
    }
    c.answered = true;
    // "GET /a HTTP/1.1" splits into three parts. Any other shape, or another method, gets 405
    // without a route lookup and is not logged.
    const QList<QByteArray> line = c.request.left(c.request.indexOf("\r\n")).split(' ');
    if (line.size() != 3 || line[0] != "GET") {
        c.options = WebRouteOptions{.status = 405, .contentType = "text/plain"};
        c.body = "method not allowed";
        sendHead(c);
        return;
    }
    QByteArray target = line[1];
    // The query is cut off, so "/x.json?t=1" is looked up and logged as "/x.json".
    if (const qsizetype query = target.indexOf('?'); query >= 0)
        target.truncate(query);
    respond(c, target.toStdString());
}

std::optional<FirmwareWebServer::Route> FirmwareWebServer::route(const std::string& path) const {
    // An exact in-memory route wins over any folder.
    if (auto it = _routes.find(path); it != _routes.end())
        return it->second;
    for (const auto& [prefix, folder] : _folders) {
        // The path must be the prefix, a '/', and at least one more character: with prefix "/f",
        // "/f/a.zfw" qualifies, while "/f", "/f/" and "/fx" do not.
        if (path.size() <= prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0 ||
            path[prefix.size()] != '/')
            continue;
        const QString relative =
            QUrl::fromPercentEncoding(QByteArray::fromStdString(path.substr(prefix.size() + 1)));
        const QFileInfo file(QDir(folder), relative);
        const QString canonical = file.canonicalFilePath();
        // The canonical path has ".." and links resolved and is empty for a missing file. It must
        // lie under the folder, name a regular file and stay within the size limit, or the next
        // folder is tried.
        if (canonical.isEmpty() || !canonical.startsWith(folder + u'/') || !file.isFile() ||
            file.size() > kServedFileLimit)
            continue;
        QFile content(canonical);
        if (!content.open(QIODevice::ReadOnly))
            continue;
        // Folder files get the default options, apart from the JSON content type.
        Route found{content.readAll(), {}};
        if (canonical.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
            found.options.contentType = "application/json";
        return found;
    }
    return std::nullopt;
}

void FirmwareWebServer::respond(Connection& c, const std::string& path) {
    // Logged before the lookup, so paths that end in 404 are counted too.
    _log.push_back(path);
    std::optional<Route> found = route(path);
    if (!found)
        found = Route{"not found", WebRouteOptions{.status = 404, .contentType = "text/plain"}};
    c.body = std::move(found->body);
    c.options = std::move(found->options);
    if (c.options.holdHead) {
        c.held = true;
        return;
    }
    if (c.options.headDelay.count() > 0) {
        QSslSocket* socket = c.socket;
        // The timer captures the socket, not the Connection, and looks it up again, since the
        // connection may have been dropped before it fires.
        QTimer::singleShot(c.options.headDelay, this, [this, socket] {
            if (auto it = _connections.find(socket); it != _connections.end())
                sendHead(*it->second);
        });
        return;
    }
    sendHead(c);
}

void FirmwareWebServer::releaseHeads() {
    // Held connections are collected before any head is sent, so sending does not happen while the
    // map is being walked.
    std::vector<Connection*> held;
    for (auto& [socket, connection] : _connections)
        if (connection->held)
            held.push_back(connection.get());
    for (Connection* c : held) {
        c->held = false;
        sendHead(*c);
    }
}

void FirmwareWebServer::resumeBodies(std::optional<int64_t> bytes) {
    for (auto& [socket, c] : _connections) {
        if (!c->stalledAt)
            continue;
        // For example, with stalledAt 100, a 1000-byte body and bytes 300, bytes 100..399 go out
        // and stalledAt becomes 400; with no count, the remaining 900 go out and the connection
        // closes.
        const int64_t from = *c->stalledAt;
        const int64_t to = bytes ? std::min<int64_t>(from + *bytes, c->body.size()) : c->body.size();
        socket->write(c->body.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from)));
        c->stalledAt = to;
        if (to == c->body.size()) {
            c->stalledAt.reset();
            socket->disconnectFromHost();
        }
    }
}

void FirmwareWebServer::sendHead(Connection& c) {
    const WebRouteOptions& o = c.options;
    QByteArray head;
    if (!o.redirectTo.empty()) {
        // A redirect keeps its status only when it is 3xx, so the default 200 goes out as "302
        // Found"; no body is sent.
        const int status = o.status >= 300 && o.status < 400 ? o.status : 302;
        head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason(status) +
               "\r\nLocation: " + QByteArray::fromStdString(o.redirectTo) +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        c.socket->write(head);
        c.socket->disconnectFromHost();
        return;
    }
    head = "HTTP/1.1 " + QByteArray::number(o.status) + " " + reason(o.status) + "\r\n";
    head += "Content-Type: " + QByteArray::fromStdString(o.contentType) + "\r\n";
    // omitLength overrides declaredLength. Otherwise the declared or true size is sent:
    // declaredLength 10 on a 1000-byte body claims 10, yet all 1000 bytes are written.
    if (!o.omitLength)
        head += "Content-Length: " + QByteArray::number(o.declaredLength.value_or(c.body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    c.socket->write(head);
    if (o.stallAfter) {
        // Clamped to the body size, so stallAfter 0 sends the head alone; the connection then
        // waits for resumeBodies.
        c.stalledAt = std::min<int64_t>(*o.stallAfter, c.body.size());
        c.socket->write(c.body.left(static_cast<qsizetype>(*c.stalledAt)));
        return; // stays open and silent
    }
    // Closing after the body also marks its end when no length was declared.
    c.socket->write(c.body);
    c.socket->disconnectFromHost();
}

} // namespace zelvo::sim
