// The simulated ECU as a program: serves a pseudo-terminal until it is killed.
//   ecusim-run [--root DIR --com N] [--version CODE] [--extended] [--echo]
// The first line on stdout is the terminal's path. With --root and --com, the line
// "COMn=<path>" goes into DIR/ports.txt (a new file maps the other numbers to nothing,
// so the tool's port search does not probe real hardware). --echo returns every byte the
// tool sends, as many adapters do.
#include "tools/ecusim/ptysim.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

bool writePortMap(const QString &root, int com, const QString &device, QString *error) {
    QDir().mkpath(root);
    QFile file(QDir(root).filePath(QStringLiteral("ports.txt")));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.close();
    } else {
        for (int n = 1; n <= 18; ++n)
            lines << QStringLiteral("COM%1=").arg(n);
    }
    const QString prefix = QStringLiteral("COM%1=").arg(com);
    lines.removeIf([&](const QString &line) {
        return line.trimmed().startsWith(prefix, Qt::CaseInsensitive);
    });
    lines << prefix + device;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

// An engine at idle on petrol, its values wandering a little around their rest.
void idleDrift(ecusim::Engine &engine, double t) {
    ecusim::LiveValues &v = engine.live;
    auto *random = QRandomGenerator::global();
    const double wobble = std::sin(t / 3.0);
    v.rpm = 820 + 25 * wobble + random->bounded(10);
    const bool onPetrol = v.fuelState & 0x20;
    for (int k = 0; k < 4; ++k) {
        v.petrolMs[k] = std::round((3.1 + 0.15 * wobble + random->bounded(5) / 100.0) * 100) / 100;
        v.gasMs[k] = onPetrol ? 0 : std::round(v.petrolMs[k] * 1.22 * 100) / 100;
    }
    v.mapMbar = 340 + std::round(12 * wobble) + random->bounded(4);
    v.p1Mbar = (onPetrol ? 1000 : 1250) + random->bounded(20) + std::round(v.mapMbar - 340);
    v.coolantC = std::min(85.0, 60 + t / 20);
    v.gasTempC = 28 + std::round(2 * std::sin(t / 17.0));
    v.batteryV = 13.8 + random->bounded(10) / 100.0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecusim-run"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated ECU on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Install root whose ports.txt names the terminal."), QStringLiteral("dir"));
    const QCommandLineOption comOption(QStringLiteral("com"), QStringLiteral("Port number (1..18) to map to the terminal."), QStringLiteral("n"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Program version code of the ECU (default 62)."), QStringLiteral("code"), QStringLiteral("62"));
    const QCommandLineOption extendedOption(QStringLiteral("extended"), QStringLiteral("The ECU has the 50-word data block."));
    const QCommandLineOption echoOption(QStringLiteral("echo"), QStringLiteral("The line returns every byte the tool sends, as many adapters do."));
    parser.addOptions({rootOption, comOption, versionOption, extendedOption, echoOption});
    parser.process(app);

    QTextStream err(stderr);
    ecusim::PtySim sim;
    if (!sim.isOpen()) {
        err << sim.errorString() << Qt::endl;
        return 1;
    }
    if (parser.isSet(rootOption) != parser.isSet(comOption)) {
        err << "--root and --com go together" << Qt::endl;
        return 2;
    }
    if (parser.isSet(rootOption)) {
        bool ok = false;
        const int com = parser.value(comOption).toInt(&ok);
        if (!ok || com < 1 || com > 18) {
            err << "--com takes a number 1..18" << Qt::endl;
            return 2;
        }
        QString error;
        if (!writePortMap(parser.value(rootOption), com, sim.slavePath(), &error)) {
            err << "cannot write ports.txt: " << error << Qt::endl;
            return 1;
        }
    }

    sim.setEcho(parser.isSet(echoOption));
    ecusim::Engine &engine = sim.engine();
    engine.setVersionCode(parser.value(versionOption).toInt());
    engine.extended = parser.isSet(extendedOption);
    // Plausible settings: gains 1.0, a 20 ms reference, enrichment off.
    engine.data[0] = engine.data[3] = engine.data[5] = 16384;
    engine.data[2] = 20000;
    engine.data[11] = 330;
    engine.data[16] = 2000;
    // The enrichment editor's own design limits, so it closes on the ECU as found.
    engine.data[22] = 0;
    engine.data[23] = 8000;
    for (int i = 24; i < 50; ++i)
        engine.data[i] = 32768;
    engine.config[0] = 120;
    engine.config[6] = 3;
    engine.config[57] = 16;

    std::printf("%s\n", qPrintable(sim.slavePath()));
    std::fflush(stdout);

    QElapsedTimer running;
    running.start();
    QTimer drift;
    QObject::connect(&drift, &QTimer::timeout, [&] { idleDrift(engine, running.elapsed() / 1000.0); });
    drift.start(200);
    idleDrift(engine, 0);

    return app.exec();
}
