/*
 * Opens a host file through the desktop's URL handler, or through the test opener when one is
 * installed.
 */
#include "platform/launch.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {
std::function<bool(const QString &)> externalOpener;
}

void setExternalOpener(std::function<bool(const QString &)> opener) {
    externalOpener = std::move(opener);
}

bool openExternal(const QString &hostPath) {
    // Folders and missing paths never reach either opener.
    if (!QFileInfo(hostPath).isFile())
        return false;
    if (externalOpener)
        return externalOpener(hostPath);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
}

}  // namespace platform
