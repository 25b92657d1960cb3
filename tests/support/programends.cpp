/*
 * Pumps posted and other events in 5 ms slices until an Ended exception escapes them (true) or
 * timeoutMs passes (false).
 */
#include "support/programends.h"
#include <QCoreApplication>
#include <QElapsedTimer>

bool programEnds(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    try {
        while (waited.elapsed() < timeoutMs) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    } catch (const Ended &) {
        return true;
    }
    return false;
}
