#pragma once

#include <QString>
#include <QUrl>

namespace zelvo {

// Firmware is fetched only over HTTPS, so releases are published only at
// HTTPS addresses: a plain HTTP address would invite a downgrade or an
// interception of the update.
bool isReleaseDownloadUrl(const QUrl& url);

// The text of an address in its normal form: scheme and host in lower case,
// percent-encoded, without the scheme's default port.
QString releaseUrlText(QUrl url);

} // namespace zelvo
