#pragma once
#include "shell/form1.h"
#include "support/temproot.h"
#include "tools/ecusim/ptysim.h"
#include "ui/context.h"
#include <QStringList>

// The tool's main window, offscreen, with the simulated ECU on a pseudo-terminal as
// COM<port> and every other port absent. The language texts read "T<n>" so that a test
// can tell which one is shown.
class LinkRig {
public:
    explicit LinkRig(int comPort = 3);
    ~LinkRig();

    Context &ctx() { return form->context(); }
    ecusim::Engine &ecu() { return sim.engine(); }

    // Runs the port search to its end, then lets the probe's stream stop.
    bool connect();
    // Lets the line come to rest: the ECU's stream stopped and nothing left to send.
    bool settle();
    // What the ECU received since the log was cleared, as "AA 37 02", without the
    // keep-alives, once it has read every byte the tool wrote.
    QStringList received(bool withKeepAlive = false);
    // received() with a message sent again straight after itself counted once: a busy
    // machine may repeat a request (the probe, the stream start) before it reads the
    // answer that would have stopped the repeat.
    QStringList receivedOnce();
    // Waits until the ECU has read every byte the tool wrote; false after 5 s.
    bool ecuHasReadAll();
    // Every frame of the ECU's garbled from now on; true once the tool has met one.
    bool garbleFrames();

    // Sees every byte the tool writes (a test's own watch of the line).
    std::function<void(int byte)> writeWatcher;
    // Every write the tool made, each with its bytes, as the port took it.
    QList<QByteArray> writes;

    TempRoot root;
    ecusim::PtySim sim;
    QString device;  // the device the tool's port is mapped to
    std::unique_ptr<Form1> form;

private:
    qint64 written_ = 0;
};

// The configuration panel's exit pressed, then the line let come to rest: the stream
// stopped and nothing left to send. false, with the wait named, when either never comes.
bool leavePanel(LinkRig &rig);

// SAVE on the User files page, the vehicle named Fiat / Doblo / 2010 and the file plate.
void saveUnderFixedNames(Context &ctx, const QString &plate = QStringLiteral("34 XY 77"));
