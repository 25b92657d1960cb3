#include "support/linkrig.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "settings/configpanel.h"
#include "settings/userfilespage.h"
#include "support/testclock.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QPushButton>
#include <QTest>

LinkRig::LinkRig(int comPort) {
    // The port is a name in the test's own folder, gone while the adapter is pulled: a
    // search then can never reach the terminal another test program was given the
    // freed number of.
    device = root.path() + QStringLiteral("/ttyCOM%1").arg(comPort);
    if (!sim.setLinkPath(device))
        device = sim.slavePath();
    root.mapPorts({{comPort, device}});
    form = std::make_unique<Form1>();
    ctx().port.setWriteObserver([this](const QByteArray &bytes) {
        written_ += bytes.size();
        writes << bytes;
        if (writeWatcher)
            for (const char byte : bytes)
                writeWatcher(quint8(byte));
    });
    for (int i = 0; i < 84; ++i)
        ctx().texts.LangText[i] = QStringLiteral("T%1").arg(i);
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return platform::Answer::Ok; });
}

LinkRig::~LinkRig() { platform::setMessageAnswerer({}); }

bool LinkRig::connect() {
    if (!awaitPortSearch(ctx()) || ctx().link.EcuConnected != 1)
        return false;
    return settle();
}

bool LinkRig::settle() {
    const bool quiet = sim.waitUntil([&] { return !sim.engine().busy(); }, 5000);
    QTest::qWait(testclock::wallMs(50));  // the last bytes through the terminal
    return quiet && sim.waitUntil([&] { return ctx().link.UnsolicitedBusy == 0; }, 5000);
}

bool LinkRig::ecuHasReadAll() {
    return sim.waitUntil([&] { return sim.bytesFromTool() >= written_; }, 5000);
}

// The pause a garbled frame begins is short, and a busy machine may run it out between
// two looks: ten garbled frames on the line are as good a sign.
bool LinkRig::garbleFrames() {
    sim.engine().faults.badMarkers = -1;
    const int before = sim.engine().framesSent();
    return sim.waitUntil([&] { return ctx().link.BadFramePause == 1 || sim.engine().framesSent() >= before + 10; },
                         5000);
}

QStringList LinkRig::received(bool withKeepAlive) {
    ecuHasReadAll();
    QStringList texts;
    for (const ecusim::Received &message : sim.log())
        if (withKeepAlive || message.text() != QLatin1String("3F 96 29"))
            texts << message.text();
    return texts;
}

QStringList LinkRig::receivedOnce() {
    QStringList once;
    for (const QString &text : received())
        if (once.isEmpty() || once.last() != text)
            once << text;
    return once;
}

bool leavePanel(LinkRig &rig) {
    Context &ctx = rig.ctx();
    ctx.pages.get<Frame1>().Command23->click();
    if (!rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000)) {
        qWarning("never came: the stream's stop after the panel's exit");
        return false;
    }
    if (!rig.settle()) {
        qWarning("never came: the line at rest after the panel's exit");
        return false;
    }
    return true;
}

void saveUnderFixedNames(Context &ctx, const QString &plate) {
    UserFilesPage &files = ctx.pages.get<UserFilesPage>();
    files.Combo1->setEditText(QStringLiteral("Fiat"));
    files.Combo2->setEditText(QStringLiteral("Doblo"));
    files.Combo10->setEditText(QStringLiteral("2010"));
    files.Combo3->setEditText(plate);
    files.Command25->click();
}
