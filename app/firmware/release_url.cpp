/*
 * Checks that a release address is a valid HTTPS URL with a host, and renders an address as
 * encoded text without its scheme's default port.
 */
#include "app/firmware/release_url.h"

namespace zelvo {

bool isReleaseDownloadUrl(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString releaseUrlText(QUrl url) {
    if ((url.scheme() == QLatin1String("https") && url.port() == 443) ||
        (url.scheme() == QLatin1String("http") && url.port() == 80))
        url.setPort(-1);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace zelvo
