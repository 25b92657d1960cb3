/*
 * Runs the main window under Qt and ends with status 1 when its load fails.
 */
#include "platform/programend.h"
#include "shell/form1.h"
#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Form1 window;
    if (!window.load())
        platform::endProgram(1);
    window.show();
    return app.exec();
}
