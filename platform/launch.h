#pragma once
#include <QString>
#include <functional>

namespace platform {

// Opens a file with the desktop's own program for it, as a program of its own: no
// shell, not waited for, and it may outlive the tool. false when the file is missing
// or no program took it.
bool openExternal(const QString &hostPath);

// Tests watch the openings instead; an empty function restores the real one.
void setExternalOpener(std::function<bool(const QString &hostPath)> opener);

}  // namespace platform
