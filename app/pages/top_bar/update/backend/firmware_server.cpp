/*
 * Resolves where the firmware client connects and which certificate authorities it trusts, either
 * from the preference store or from fixed values given at construction. The store is read again on
 * every call, so a changed setting applies to the next transfer. host() feeds address(), which
 * turns the host into a plain https URL for one path. extraCertificates() feeds
 * tlsConfiguration(), which adds the extra authorities to the system's. Bad settings come back as
 * network failures instead of a URL or configuration.
 */
#include "app/pages/top_bar/update/backend/firmware_server.h"

#include "app/components/preferences/preferences_provider.h"

#include <QFile>

namespace zelvo {

// Leaves _host unset, so host() and extraCertificates() read the store each time.
FirmwareServer::FirmwareServer(std::shared_ptr<PreferencesStore> store) : _store(std::move(store)) {}

// No store is kept, so extraCertificates() returns this fixed list as it is.
FirmwareServer::FirmwareServer(std::string host, QList<QSslCertificate> extraCertificates)
    : _host(std::move(host)), _extraCertificates(std::move(extraCertificates)) {}

std::string FirmwareServer::host() const {
    if (_host)
        return *_host;
    std::optional<std::string> stored = _store ? _store->getString(kFirmwareHostPreference) : std::nullopt;
    // A stored empty string counts as unset and gives the default host.
    return stored && !stored->empty() ? *stored : kDefaultFirmwareHost;
}

FirmwareResult<QUrl> FirmwareServer::address(std::string_view path) const {
    const std::string name = host();
    const QString pathText = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    const QUrl url(QStringLiteral("https://") + QString::fromStdString(name) + pathText, QUrl::StrictMode);
    // Any extra part in the host setting changes the parsed URL. For example, "h/x" with path "/p"
    // parses to path "/x/p", which is not "/p"; "u@h" gives user information; "h?q" gives a query.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != pathText ||
        url.hasQuery() || url.hasFragment())
        return networkFailure("Адрес сервера прошивок \"" + name + "\" в настройках неверен.");
    return url;
}

FirmwareResult<QList<QSslCertificate>> FirmwareServer::extraCertificates() const {
    if (!_store)
        return _extraCertificates;
    const std::optional<std::string> path = _store->getString(kFirmwareExtraCaPreference);
    if (!path || path->empty())
        return QList<QSslCertificate>{};
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly))
        return networkFailure("Не удалось открыть файл сертификата ЦС \"" + *path + "\".");
    // Reading one byte past the limit exposes an oversized file. Its size is then above the limit,
    // no parse is tried, and the empty list fails below.
    const QByteArray data = file.read(kExtraCaFileLimit + 1);
    QList<QSslCertificate> certificates;
    if (data.size() <= kExtraCaFileLimit) {
        // PEM is tried first because one PEM file can hold several certificates. DER is the
        // fallback and yields a single one.
        certificates = QSslCertificate::fromData(data, QSsl::Pem);
        if (certificates.isEmpty())
            certificates = QSslCertificate::fromData(data, QSsl::Der);
    }
    if (certificates.isEmpty())
        return networkFailure("Файл \"" + *path + "\" не содержит сертификата ЦС.");
    return certificates;
}

FirmwareResult<QSslConfiguration> FirmwareServer::tlsConfiguration() const {
    FirmwareResult<QList<QSslCertificate>> extra = extraCertificates();
    if (!extra.ok())
        return extra.failure();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Without extras the default configuration's authorities stay untouched. With extras, the
    // system set is listed again so the extras add trust instead of replacing it.
    if (!extra.value().isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra.value());
    return configuration;
}

// Each container builds its server over the shared preference store, so the settings are read
// live.
const state::Provider<FirmwareServer>
    firmwareServerProvider("firmwareServerProvider", [](state::ProviderContainer& c) {
        return std::make_shared<FirmwareServer>(c.readShared(preferencesProvider));
    });

} // namespace zelvo
