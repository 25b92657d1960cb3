#include <QByteArray>
#include <QtGlobal>

// The tests are written for the offscreen platform, the one ctest gives them: a test
// program run by hand takes it too, desktop or not, unless QT_QPA_PLATFORM names
// another (xcb to watch the windows). It must be chosen before the application is made,
// so it is chosen before main runs.
namespace {

const bool offscreenChosen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return true;
}();

}  // namespace
