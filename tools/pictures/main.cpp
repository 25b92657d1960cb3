/*
 * Renders every shipped picture and writes each one as a BMP into the folder named on the command
 * line, creating that folder if needed. A write failure is reported and the remaining files are
 * still tried. The exit code is 2 for wrong usage, 1 for a folder or write failure, and 0
 * otherwise.
 */
#include "pictures.h"
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

// velnor-pictures <support-dir>: draws every shipped picture into the folder.
int main(int argc, char **argv) {
    // The offscreen platform lets the images be painted with no display present; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velnor-pictures <support-dir>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(target.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    using namespace pictures;
    // Every picture is drawn up front, before any file is written.
    const struct {
        const char *name;
        QImage image;
    } files[] = {
        {"graf.bmp", graphGrid()},
        {"graf2.bmp", nozzleGraphGrid()},
        {"enrich.bmp", enrichmentGrid()},
        {"devir.bmp", operatingPointGrid()},
        {"injblu.bmp", injector(InjectorColour::Blue)},
        {"injred.bmp", injector(InjectorColour::Red)},
        {"injgrn.bmp", injector(InjectorColour::Green)},
        {"injyel.bmp", injector(InjectorColour::Yellow)},
        {"injdum.bmp", noInjector()},
        {"sema4t.bmp", connectionDiagram(Language::Turkish)},
        {"sema4e.bmp", connectionDiagram(Language::English)},
    };
    int failures = 0;
    for (const auto &file : files) {
        const QString path = target.filePath(QString::fromLatin1(file.name));
        QImageWriter writer(path, "bmp");
        if (!writer.write(file.image)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
