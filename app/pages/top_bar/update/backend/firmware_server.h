#pragma once

#include "app/components/preferences/preferences_store.h"
#include "app/components/state/provider.h"
#include "app/firmware/firmware_failure.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// The firmware server's host name, optionally with ":port".
inline constexpr const char* kFirmwareHostPreference = "firmware.serverHost";
inline constexpr const char* kDefaultFirmwareHost = "firmware.zelvo.studio";
// A file of one or more PEM (or one DER) certificates that this client trusts
// as certificate authorities in addition to the system's: the way a local
// firmware server with a certificate of its own is reached without weakening
// verification. Empty or absent: the system's authorities only.
inline constexpr const char* kFirmwareExtraCaPreference = "firmware.extraCaCertificateFile";
inline constexpr qint64 kExtraCaFileLimit = 1024 * 1024;

// Where the firmware client goes and whom it trusts. Both are read at the start
// of every transfer, so a changed setting takes effect with the next one.
class FirmwareServer {
public:
    // The settings of the tool's store.
    explicit FirmwareServer(std::shared_ptr<PreferencesStore> store);
    // Fixed settings: the simulated run's local server.
    FirmwareServer(std::string host, QList<QSslCertificate> extraCertificates);

    // The HTTPS address of `path` on the server. A host setting that does not
    // make a plain https address (user information, a path of its own) fails.
    FirmwareResult<QUrl> address(std::string_view path) const;
    // The system's authorities and the extra one; a set but unreadable
    // certificate file fails, so that no transfer runs on a trust the user did
    // not mean.
    FirmwareResult<QSslConfiguration> tlsConfiguration() const;

private:
    std::string host() const;
    FirmwareResult<QList<QSslCertificate>> extraCertificates() const;

    std::shared_ptr<PreferencesStore> _store;
    std::optional<std::string> _host;
    QList<QSslCertificate> _extraCertificates;
};

// The firmware client's server; by default from `preferencesProvider`.
extern const state::Provider<FirmwareServer> firmwareServerProvider;

} // namespace zelvo
