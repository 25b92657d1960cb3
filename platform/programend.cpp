#include "platform/programend.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {
std::vector<std::function<void()>> &endWork() {
    static std::vector<std::function<void()>> work;
    return work;
}
std::function<void(int)> &ending() {
    static std::function<void(int)> end;
    return end;
}
}  // namespace

void atProgramEnd(std::function<void()> work) { endWork().push_back(std::move(work)); }

void setProgramEnding(std::function<void(int)> end) { ending() = std::move(end); }

void endProgram(int status) {
    for (auto &work : endWork())
        work();
    if (ending())
        ending()(status);
    std::fflush(nullptr);
    // The waits on the stack are not unwound: the original ends the same way.
    std::_Exit(status);
}

}  // namespace platform
