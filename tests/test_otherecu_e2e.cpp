#include "calibration/autocalibrationpage.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "platform/dialogs.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "settings/frame9.h"
#include "settings/lambdapage.h"
#include "settings/numberfile.h"
#include "settings/setupwizard.h"
#include "settings/switchoverpage.h"
#include "settings/switchoverrules.h"
#include "settings/userfiles.h"
#include "settings/userfilespage.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

// Edits meet another ECU than the one they were read from: a second ECU on another
// port found after the first was unplugged, or other settings in the ECU on the same
// port after a silence. Nothing is written into it unasked, the fitter chooses, and
// the ECU the edits belong to gets them once it answers again.
namespace {

struct EcuSettings {
    std::array<int, ecusim::Engine::ConfigSize> config{};
    std::array<int, ecusim::Engine::DataWords> data{};
    bool operator==(const EcuSettings &) const = default;
};

// Settings every configuration page can show (a 1.10 ECU's, which no bit-0 rule
// touches); `car` sets pass-through positions and a data word apart.
EcuSettings carSettings(int version, int car) {
    EcuSettings s;
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        s.config[i] = (7 * i + 3) % 200;
    const std::pair<int, int> config[] = {{7, 200}, {8, 129}, {9, 150}, {10, 160}, {72, 110},
                                          {57, 128}, {58, 0},  {52, 10},  {39, 208}, {40, 7},
                                          {73, 200}, {74, 0}};
    for (const auto &[position, value] : config)
        s.config[position] = value;
    for (int position = 21; position <= 28; ++position)
        s.config[position] = 10 * car + position;
    s.data[0] = s.data[3] = s.data[5] = 16384;
    s.data[12] = 1000 * car;
    s.data[16] = 7800;
    s.data[14] = version;
    return s;
}

void install(ecusim::Engine &ecu, const EcuSettings &s) {
    ecu.config = s.config;
    ecu.data = s.data;
}

EcuSettings held(const ecusim::Engine &ecu) { return {ecu.config, ecu.data}; }

enum class Swap {
    OtherPort,  // A unplugged; B answers on COM5
    SamePort,   // the ECU on COM3 silent, then holding B's settings
};

// Car A on COM3; car B comes on COM5 when A goes. A port whose terminal went away maps
// to no device: its number may be handed to another program's terminal meanwhile.
struct TwoCars {
    LinkRig rig;
    ecusim::PtySim b;
    Swap swap = Swap::OtherPort;
    EcuSettings settingsA = carSettings(62, 1);
    EcuSettings settingsB;
    QStringList asked;  // the questions of the fitter's choice, as asked
    platform::Answer choice = platform::Answer::Cancel;

    TwoCars(Swap how, int versionB) : swap(how), settingsB(carSettings(versionB, 2)) {
        rig.root.mapPorts({{3, rig.sim.slavePath()}});
        install(rig.ecu(), settingsA);
        install(b.engine(), settingsB);
        // The confirmations a path asks are answered OK, the choice as the test says.
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            if (!request.text.contains(ui::text(ui::Msg::KeepOrReadThisEcu, ctx().texts.LangIndex)))
                return platform::Answer::Ok;
            asked << request.text;
            return choice;
        });
    }
    Context &ctx() { return rig.ctx(); }
    // The ECU that answers after the swap.
    ecusim::Engine &other() { return swap == Swap::OtherPort ? b.engine() : rig.ecu(); }
    ecusim::PtySim &otherSim() { return swap == Swap::OtherPort ? b : rig.sim; }

    // What the fitter is asked: which ECU answers, and his choice. A version is named
    // by its text and its code.
    QString question() {
        const int language = ctx().texts.LangIndex;
        const int versionB = settingsB.data[14], versionA = settingsA.data[14];
        const auto named = [](int code) { return QStringLiteral("%1 (%2)").arg(*versionText(code)).arg(code); };
        const QString headline = versionB == versionA
                                     ? ui::text(ui::Msg::OtherSettingsAnswer, language)
                                     : ui::text(ui::Msg::OtherEcuAnswers, language).arg(named(versionB), named(versionA));
        return headline + QLatin1Char('\n') + ui::text(ui::Msg::KeepOrReadThisEcu, language);
    }
    // A's settings with the fuel level edit.
    EcuSettings editedA() const {
        EcuSettings edited = settingsA;
        edited.config[7] = 201;
        return edited;
    }
    // Car A with other settings of its own, before the link is made.
    void setA(const EcuSettings &settings, bool extended) {
        settingsA = settings;
        install(rig.ecu(), settingsA);
        rig.ecu().extended = extended;
    }
    void setB(const EcuSettings &settings, bool extended) {
        settingsB = settings;
        install(b.engine(), settingsB);
        b.engine().extended = extended;
    }

    // A's place taken by B. On the same port the ECU is silent long enough for the
    // watchdog of a running stream to say so.
    bool swapToB() {
        if (swap == Swap::OtherPort) {
            rig.sim.unplug();
            rig.root.mapPorts({{5, b.slavePath()}});
            if (!rig.sim.waitUntil([&] { return ctx().link.EcuConnected == 0; }, 5000)) {
                qWarning("never came: the lost link");
                return false;
            }
        } else {
            // The page's stream runs (its watchdog armed by a frame), then stops.
            const int frames = rig.ecu().framesSent();
            if (!rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 1; }, 30000)) {
                qWarning("never came: the page's stream");
                return false;
            }
            rig.ecu().silence(4000, rig.sim.nowMs());
            if (!rig.sim.waitUntil([&] { return ctx().status.statusTone() != StatusTone::Connected; }, 30000)) {
                qWarning("never came: the watchdog's silence");
                return false;
            }
            install(rig.ecu(), settingsB);
        }
        otherSim().clearLog();
        return true;
    }
    // A back in B's place, holding what it held.
    bool swapBackToA() {
        if (swap == Swap::OtherPort) {
            b.unplug();
            rig.root.mapPorts({});
            if (!b.waitUntil([&] { return ctx().link.EcuConnected == 0; }, 5000)) {
                qWarning("never came: B's lost link");
                return false;
            }
            if (!rig.sim.plugIn()) {
                qWarning("A cannot be plugged in: %s", qPrintable(rig.sim.errorString()));
                return false;
            }
            rig.root.mapPorts({{3, rig.sim.slavePath()}});
        } else {
            install(rig.ecu(), settingsA);
        }
        rig.sim.clearLog();
        return true;
    }

    // The block writes the answering ECU received since the swap.
    QStringList writesToTheOther() {
        QStringList writes;
        for (const ecusim::Received &message : otherSim().log())
            if (message.bytes[0] == 0x46)
                writes << message.text();
        return writes;
    }

    // The block reads and writes the ECU on A's port received since the log was cleared.
    QStringList blockMessagesToA() {
        return rig.received().filter(QRegularExpression(QStringLiteral("^(46|AA 58|AA 42)")));
    }

    // The next look at the ECU cut as it asks for the configuration block: the ECU falls
    // silent ("silence"), the adapter is pulled ("pulled"), or the cable goes to B ("B").
    void cutTheLook(const QString &how) {
        lookCut = false;
        rig.writeWatcher = [this, how, written = QByteArray()](int byte) mutable {
            written.append(char(byte));
            if (lookCut || !written.endsWith(QByteArray::fromHex("AA4202")))
                return;
            lookCut = true;
            if (how == QLatin1String("silence"))
                rig.ecu().faults.noReply = -1;
            else if (how == QLatin1String("pulled"))
                QTimer::singleShot(0, [this] { rig.sim.unplug(); });
            else
                install(rig.ecu(), settingsB);
        };
    }
    // A answers again after the cut, holding what it held; false when its adapter
    // cannot be plugged in again.
    bool answerAfterTheCut(const QString &how) {
        rig.writeWatcher = nullptr;
        if (how == QLatin1String("silence")) {
            rig.ecu().faults.noReply = 0;
        } else if (how == QLatin1String("pulled")) {
            if (!rig.sim.plugIn()) {
                qWarning("A cannot be plugged in: %s", qPrintable(rig.sim.errorString()));
                return false;
            }
            rig.root.mapPorts({{3, rig.sim.slavePath()}});
        } else {
            install(rig.ecu(), settingsA);
        }
        return true;
    }
    bool lookCut = false;

    // The read-back of the next write answered by B from `request` on (the data
    // block's request, or the configuration's): the cable goes to B, which first stays
    // silent for one try when `silence`. What A held and received until then is kept;
    // the sim's log holds what B received from then on. With `toB` false the ECU on
    // the port stays A, silent as said.
    void cutTheReadBack(const QString &request, bool silence, bool toB = true) {
        readBackCut = false;
        const QByteArray asked = QByteArray::fromHex(request.toLatin1().replace(' ', ""));
        rig.writeWatcher = [this, asked, silence, toB, written = QByteArray(), writeSent = false](int byte) mutable {
            written.append(char(byte));
            if (written.endsWith(QByteArray::fromHex("465802")))
                writeSent = true;
            if (readBackCut || !writeSent || !written.endsWith(asked))
                return;
            readBackCut = true;
            aHeld = held(rig.ecu());
            aReceived.clear();
            for (const ecusim::Received &message : rig.sim.log())
                if (message.text().contains(QRegularExpression(QStringLiteral("^(46|AA 58|AA 42)"))))
                    aReceived << message.text();
            rig.sim.clearLog();
            if (toB)
                install(rig.ecu(), settingsB);
            if (silence)
                rig.ecu().faults.noReply = 1;
        };
    }
    bool readBackCut = false;
    EcuSettings aHeld;       // what A held when B took its place
    QStringList aReceived;   // the block reads and writes A received until then

    // SAVE on the User files page under fixed names.
    void save() {
        ctx().pages.get<UserFilesPage>().Command25->setEnabled(true);
        saveUnderFixedNames(ctx());
    }
    std::optional<QStringList> savedFile(const QString &extension) {
        return readFields(userFilesFolder({"Fiat", "Doblo", "2010"}) + QStringLiteral("/34 XY 77") + extension);
    }
};

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

// The fuel level page's LED 1 one step up: the fitter's edit.
void editFuelLevel(Context &ctx) {
    form1(ctx).Command12->click();
    menu(ctx).button("Command14")->click();
    Frame9 &page = ctx.pages.get<Frame9>();
    page.Option3[0]->setChecked(true);
    page.Command42[0]->click();
}

// The fuel level edit, then the panel's exit to the save page.
void editAndLeave(Context &ctx) {
    editFuelLevel(ctx);
    ctx.pages.get<Frame1>().Command23->click();
}

// The next block write is lost on the line: from its first message on, the ECU hears
// nothing of it when `heard` is false (else it stores it), and answers no request,
// until answerAgain().
void loseWriteAtItsStart(LinkRig &rig, bool heard) {
    auto written = std::make_shared<QByteArray>();
    rig.writeWatcher = [&rig, heard, written](int byte) {
        written->append(char(byte));
        if (written->endsWith(QByteArray::fromHex("464202"))) {
            rig.ecu().faults.noReply = -1;
            rig.ecu().faults.writesLost = heard ? 0 : -1;
        }
    };
}
void answerAgain(LinkRig &rig) {
    rig.writeWatcher = nullptr;
    rig.ecu().faults.noReply = 0;
    rig.ecu().faults.writesLost = 0;
}

// Whether the tool sent a block write since the rig's list of writes was emptied: a
// command leaves the port in one write, so a port that vanished shows it too.
bool blocksWritten(const LinkRig &rig) {
    for (const QByteArray &write : rig.writes)
        if (write.startsWith(QByteArray::fromHex("4642")) || write.startsWith(QByteArray::fromHex("4658")))
            return true;
    return false;
}

// The lines of a settings file: 112, or 140 with the enrichment words.
int linesOf(const std::optional<QStringList> &file) { return file ? int(file->size()) : 0; }

// The wizard's first three steps on A: the blocks written at step 3, then one edit on
// the lambda page.
bool wizardToLambdaEdit(TwoCars &cars) {
    Context &ctx = cars.ctx();
    form1(ctx).show();
    menu(ctx).button("Command6")->show();
    menu(ctx).button("Command6")->click();
    Frame1 &panel = ctx.pages.get<Frame1>();
    panel.Command68[0]->click();
    panel.Command68[0]->click();
    if (ctx.pages.get<SetupWizard>().steps().step() != 3 || ctx.flags.TransferFailed != 0)
        return false;
    ctx.pages.get<LambdaPage>().Option12[0]->click();  // no RPM signal
    return ctx.blocks.SettingsChanged == 1;
}

}  // namespace

class TestOtherEcuEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // An edit on the fuel level page, the ECU swapped, ÇIKIŞ and SAVE: the file keeps
    // the edit, the ECU that answers gets nothing and the fitter is asked; he keeps the
    // edit. A back: the next SAVE writes A's settings with the edit, asking nothing.
    void pageEditsGoToNoOtherEcu_data() {
        QTest::addColumn<int>("swap");
        QTest::addColumn<int>("versionB");
        QTest::newRow("B on another port, same version") << int(Swap::OtherPort) << 62;
        QTest::newRow("B on another port, semi") << int(Swap::OtherPort) << 45;
        QTest::newRow("other settings on the same port") << int(Swap::SamePort) << 62;
    }
    void pageEditsGoToNoOtherEcu() {
        QFETCH(int, swap);
        QFETCH(int, versionB);
        TwoCars cars(Swap(swap), versionB);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editFuelLevel(ctx);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);

        QVERIFY(cars.swapToB());
        ctx.pages.get<Frame1>().Command23->click();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        QVERIFY(files.isVisibleTo(&form1(ctx)));
        cars.save();

        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
        QCOMPARE(held(cars.other()).config, cars.settingsB.config);
        QCOMPARE(held(cars.other()).data, cars.settingsB.data);
        // The edits stand, as A's settings; the file holds them.
        QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
        QCOMPARE(ctx.blocks.VersionCode, 62);
        QCOMPARE(ctx.blocks.SemiEcu, 0);
        const auto file = cars.savedFile(QStringLiteral(".clb"));
        QVERIFY(file);
        QCOMPARE(file->at(36), QStringLiteral("201"));  // position 7
        QCOMPARE(file->at(58), QStringLiteral("31"));   // position 21: A's

        // A answers again: its settings with the edit, written and proven.
        QVERIFY(cars.swapBackToA());
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        EcuSettings expected = cars.settingsA;
        expected.config[7] = 201;
        QCOMPARE(cars.rig.ecu().config, expected.config);
        QCOMPARE(cars.rig.ecu().data[12], expected.data[12]);
    }

    // The fitter drops his edits for the ECU that answers: its settings are read, its
    // version and model stand, nothing was written into it, and the next SAVE stores
    // and writes its own settings in its own kind of file.
    void droppedEditsReadTheEcuThatAnswers() {
        TwoCars cars(Swap::OtherPort, 45);
        cars.choice = platform::Answer::Ok;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editFuelLevel(ctx);
        QVERIFY(cars.swapToB());
        ctx.pages.get<Frame1>().Command23->click();
        cars.save();

        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(ctx.blocks.VersionCode, 45);
        QCOMPARE(ctx.blocks.SemiEcu, 1);
        for (int i = 0; i < 75; ++i)
            QCOMPARE(ctx.blocks.ConfigBlock[i], float(cars.settingsB.config[i]));
        QCOMPARE(ctx.blocks.DataBlock[12], float(cars.settingsB.data[12]));
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09 semi"));

        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(cars.writesToTheOther(), (QStringList{"46 42 02", "46 58 02"}));
        auto writtenB = cars.settingsB.config;
        writtenB[OptionByteA] |= 1;  // the bit-0 rule of a 1.09 ECU
        QCOMPARE(held(cars.b.engine()).config, writtenB);
        QVERIFY(cars.savedFile(QStringLiteral(".qqq")));
    }

    // The wizard's blocks written into A at step 3, an edit on the lambda page, the ECU
    // swapped: İLERİ asks before it shows the switchover page with the edits kept, and
    // SAVE at the end asks again, writes nothing into the ECU that answers and goes on
    // to no calibration.
    void wizardEditsGoToNoOtherEcu_data() {
        QTest::addColumn<int>("swap");
        QTest::addColumn<int>("versionB");
        QTest::newRow("B on another port, semi") << int(Swap::OtherPort) << 45;
        QTest::newRow("other settings on the same port") << int(Swap::SamePort) << 62;
    }
    void wizardEditsGoToNoOtherEcu() {
        QFETCH(int, swap);
        QFETCH(int, versionB);
        TwoCars cars(Swap(swap), versionB);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        QVERIFY(wizardToLambdaEdit(cars));
        const float lambdaByte = ctx.blocks.ConfigBlock[OptionByteC];

        QVERIFY(cars.swapToB());
        Frame1 &panel = ctx.pages.get<Frame1>();
        panel.Command68[0]->click();
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 4);
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QVERIFY(ctx.pages.get<SwitchoverPage>().isVisibleTo(&form1(ctx)));
        QCOMPARE(ctx.blocks.ConfigBlock[OptionByteC], lambdaByte);
        QCOMPARE(ctx.blocks.VersionCode, 62);

        panel.Command68[0]->click();
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 6);
        cars.save();
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(cars.asked.size(), 2);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(held(cars.other()).config, cars.settingsB.config);
        QVERIFY(!ctx.pages.get<AutoCalibrationPage>().isVisibleTo(&form1(ctx)));
        QVERIFY(ctx.pages.get<UserFilesPage>().isVisibleTo(&form1(ctx)));
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 6);
    }

    // A unplugged on the vehicle page; İLERİ finds B, whose blocks step 3 would have
    // been written into. The fitter drops his edits: nothing is written, and the
    // vehicle page shows B's settings at step 2.
    void wizardWriteMeetsAnotherEcu() {
        TwoCars cars(Swap::OtherPort, 62);
        cars.choice = platform::Answer::Ok;
        cars.settingsB.config[73] = 250;  // B's double-nozzle time
        install(cars.b.engine(), cars.settingsB);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        form1(ctx).show();
        menu(ctx).button("Command6")->show();
        menu(ctx).button("Command6")->click();
        Frame1 &panel = ctx.pages.get<Frame1>();
        panel.Command68[0]->click();
        Frame32 &vehicle = ctx.pages.get<Frame32>();
        vehicle.Command70[0]->click();
        QCOMPARE(ctx.blocks.SettingsChanged, 1);

        QVERIFY(cars.swapToB());
        panel.Command68[0]->click();
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 2);
        QVERIFY(vehicle.isVisibleTo(&form1(ctx)));
        QCOMPARE(ctx.blocks.ConfigBlock[73], 250.0f);
        QCOMPARE(vehicle.HScroll5->value(), 250);
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
    }

    // A SAVE whose write the line loses (the ECU hears nothing of it, or takes it and
    // then falls silent) fails with its notice; once the same ECU answers, KAPAT and
    // SAVE again write the edit without a question: what the ECU holds was learnt by
    // reading it, not by sending to it.
    void failedWriteIsRetriedWithoutAQuestion_data() {
        QTest::addColumn<bool>("heard");
        QTest::newRow("nothing reached the ECU") << false;
        QTest::newRow("taken, the read-back unanswered") << true;
    }
    void failedWriteIsRetriedWithoutAQuestion() {
        QFETCH(bool, heard);
        TwoCars cars(Swap::SamePort, 62);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editAndLeave(ctx);
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        loseWriteAtItsStart(cars.rig, heard);
        cars.save();
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
        QCOMPARE(cars.rig.ecu().config[7], heard ? 201 : cars.settingsA.config[7]);

        answerAgain(cars.rig);
        form2(ctx).hideAndEnableMain();
        cars.rig.sim.clearLog();
        cars.save();
        QCOMPARE(cars.asked, QStringList());
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        // The silence had the ECU read before the write, which went as the first did.
        QCOMPARE(cars.blockMessagesToA(), (QStringList{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02", "46 42 02",
                                                       "46 58 02", "AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"}));
        QCOMPARE(held(cars.rig.ecu()), cars.editedA());
    }

    // The wizard alike: an edit at step 2, İLERİ with the write lost goes back to step
    // 2; with the ECU answering again İLERİ writes the edit, asking nothing, and goes on.
    void wizardWriteIsRetriedWithoutAQuestion() {
        TwoCars cars(Swap::SamePort, 62);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        form1(ctx).show();
        menu(ctx).button("Command6")->show();
        menu(ctx).button("Command6")->click();
        Frame1 &panel = ctx.pages.get<Frame1>();
        panel.Command68[0]->click();
        ctx.pages.get<Frame32>().Command70[0]->click();
        const float minGasTime = ctx.blocks.DataBlock[16];
        QVERIFY(minGasTime != float(cars.settingsA.data[16]));

        loseWriteAtItsStart(cars.rig, false);
        panel.Command68[0]->click();
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 2);
        QCOMPARE(held(cars.rig.ecu()), cars.settingsA);

        answerAgain(cars.rig);
        form2(ctx).hideAndEnableMain();
        cars.rig.sim.clearLog();
        panel.Command68[0]->click();
        QCOMPARE(cars.asked, QStringList());
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 3);
        QCOMPARE(cars.rig.ecu().data[16], int(minGasTime));
        // The silence had the ECU read whole; the write goes straight after, with no
        // look that could tell nothing new.
        QCOMPARE(cars.blockMessagesToA(), (QStringList{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02", "46 42 02",
                                                       "46 58 02", "AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"}));
    }

    // The wizard on A, the injection delay moved to 2.40 ms at step 2; the cable goes to
    // B, of another version and block size, with no silence between. The step that
    // writes asks, and the fitter takes B's settings: the step he returns to shows B's,
    // the vehicle page its delay, injection type and cylinders, the switchover page its
    // temperature; pressed again, the step writes into B what the pages show.
    void okAtTheWizardsQuestionShowsTheOtherEcusSettings_data() {
        QTest::addColumn<int>("press");  // Command68 with B answering: 0 İLERİ at step 2, 1 GERİ at step 4
        QTest::newRow("İLERİ at step 2") << 0;
        QTest::newRow("GERİ at step 4") << 1;
    }
    void okAtTheWizardsQuestionShowsTheOtherEcusSettings() {
        QFETCH(int, press);
        TwoCars cars(Swap::SamePort, 42);
        cars.setA(carSettings(41, 1), false);
        const std::pair<int, int> ownB[] = {{0, 60}, {39, 3000 % 256}, {40, 3000 / 256}, {57, 0}, {58, 4}};
        for (const auto &[position, value] : ownB)
            cars.settingsB.config[position] = value;
        cars.choice = platform::Answer::Ok;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        form1(ctx).show();
        menu(ctx).button("Command6")->show();
        menu(ctx).button("Command6")->click();
        Frame1 &panel = ctx.pages.get<Frame1>();
        panel.Command68[0]->click();
        Frame32 &vehicle = ctx.pages.get<Frame32>();
        QVERIFY(vehicle.isVisibleTo(&form1(ctx)));
        vehicle.HScroll4->setValue(4800);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        const int returnStep = press == 0 ? 2 : 4;
        while (ctx.pages.get<SetupWizard>().steps().step() != returnStep)
            panel.Command68[0]->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);

        install(cars.rig.ecu(), cars.settingsB);
        cars.rig.ecu().extended = true;
        cars.rig.sim.clearLog();
        panel.Command68[press]->click();
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), returnStep);
        QCOMPARE(ctx.blocks.ConfigBlock[0], 60.0f);
        if (press == 0) {
            QVERIFY(vehicle.isVisibleTo(&form1(ctx)));
            QCOMPARE(vehicle.HScroll4->value(), 3000);
            QCOMPARE(vehicle.Combo8->currentIndex(), 8);  // 1-2-3, three cylinders
            QCOMPARE(vehicle.Text18->text(), QStringLiteral("3"));
        } else {
            SwitchoverPage &switchover = ctx.pages.get<SwitchoverPage>();
            QVERIFY(switchover.isVisibleTo(&form1(ctx)));
            QCOMPARE(switchover.Text2[4]->text(), switchoverTempText(ctx.blocks));
        }

        panel.Command68[press]->click();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 3);
        EcuSettings expected = cars.settingsB;
        expected.config[OptionByteA] |= 1;  // the bit-0 rule of a 1.09 ECU
        QCOMPARE(held(cars.rig.ecu()), expected);
    }

    // Edits on A meet B of the other block size: every SAVE stores A's settings in a
    // file of A's size and asks; with A back the edit is written into it.
    void aCopyKeepsTheSizeOfItsEcu_data() {
        QTest::addColumn<bool>("extendedA");
        QTest::newRow("A 22 words, B 50") << false;
        QTest::newRow("A 50 words, B 22") << true;
    }
    void aCopyKeepsTheSizeOfItsEcu() {
        QFETCH(bool, extendedA);
        TwoCars cars(Swap::OtherPort, 62);
        cars.settingsA.data[30] = 23456;  // an enrichment word, A's when it has them
        cars.setA(cars.settingsA, extendedA);
        cars.setB(cars.settingsB, !extendedA);
        const int linesA = extendedA ? 140 : 112;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editFuelLevel(ctx);
        QVERIFY(cars.swapToB());
        ctx.pages.get<Frame1>().Command23->click();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        for (int save = 1; save <= 2; ++save) {
            cars.save();
            QCOMPARE(cars.asked, QStringList(save, cars.question()));
            QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
            QCOMPARE(linesOf(cars.savedFile(QStringLiteral(".clb"))), linesA);
            form2(ctx).hideAndEnableMain();
        }
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(held(cars.b.engine()), cars.settingsB);

        QVERIFY(cars.swapBackToA());
        cars.save();
        QCOMPARE(cars.asked.size(), 2);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        const auto file = cars.savedFile(QStringLiteral(".clb"));
        QCOMPARE(linesOf(file), linesA);
        if (extendedA)
            QCOMPARE(file->at(112 + 30 - 22), QStringLiteral("23456"));
        QCOMPARE(held(cars.rig.ecu()), cars.editedA());
    }

    // OEM chosen on A's lambda page; B answers at the MAP sensor calibration and the
    // fitter takes B's settings: the page shows B's options, and the option chosen
    // next is written into B over B's own option bytes.
    void okShowsAndWritesTheOtherEcusOptions() {
        TwoCars cars(Swap::OtherPort, 62);
        cars.settingsB.config[OptionByteA] = 85;
        cars.settingsB.config[OptionByteB] = 10;
        cars.settingsB.config[OptionByteC] = 1;
        cars.setB(cars.settingsB, false);
        cars.choice = platform::Answer::Ok;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        form1(ctx).show();
        ctx.pages.open("Lambda");
        LambdaPage &page = ctx.pages.get<LambdaPage>();
        page.Option8[2]->click();  // OEM
        QVERIFY(cars.swapToB());
        page.Command37->click();

        QCOMPARE(cars.asked, QStringList{cars.question()});
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QVERIFY(page.isVisibleTo(&form1(ctx)));
        QVERIFY(page.Option8[0]->isChecked());   // B: no lambda sensor
        QVERIFY(page.Option12[0]->isChecked());  // nor RPM signal
        QVERIFY(!page.Command37->isEnabled());
        QVERIFY(ctx.pages.get<Frame1>().Command23->isEnabled());
        QCOMPARE(ctx.blocks.OptionFlags[15], 0);
        QCOMPARE(ctx.blocks.OptionFlags2[0], 1);

        page.Option8[1]->click();  // a lambda sensor connected
        ctx.pages.get<Frame1>().Command23->click();
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        EcuSettings expected = cars.settingsB;
        expected.config[OptionByteA] = 85 | 2;
        QCOMPARE(held(cars.b.engine()).config, expected.config);
    }

    // The fitter keeps his edit when B answers and leaves the save page unsaved. A page
    // opened again asks again while B answers: the fuel level page shows his edit, the
    // automatic calibration (which would send B a gas pair) stays closed. With A back
    // either shows the edit unasked, and the fuel level page's exit SAVE writes it into A.
    void keptEditsOutliveThePage_data() {
        QTest::addColumn<bool>("aBack");
        QTest::addColumn<bool>("calibration");
        QTest::newRow("fuel level, B answers") << false << false;
        QTest::newRow("fuel level, A back") << true << false;
        QTest::newRow("automatic calibration, B answers") << false << true;
        QTest::newRow("automatic calibration, A back") << true << true;
    }
    void keptEditsOutliveThePage() {
        QFETCH(bool, aBack);
        QFETCH(bool, calibration);
        TwoCars cars(Swap::OtherPort, 45);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editFuelLevel(ctx);
        QVERIFY(cars.swapToB());
        ctx.pages.get<Frame1>().Command23->click();
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        form2(ctx).hideAndEnableMain();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        files.Command27->click();
        if (aBack)
            QVERIFY(cars.swapBackToA());

        QWidget *page = nullptr;
        if (calibration) {
            ctx.pages.open(QStringLiteral("AutoCalibration"));
            page = &ctx.pages.get<AutoCalibrationPage>();
        } else {
            form1(ctx).Command12->click();
            menu(ctx).button("Command14")->click();
            page = &ctx.pages.get<Frame9>();
        }
        QCOMPARE(cars.asked.size(), aBack ? 1 : 2);
        QCOMPARE(page->isVisibleTo(&form1(ctx)), aBack || !calibration);
        QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
        QCOMPARE(ctx.blocks.VersionCode, 62);
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(cars.b.engine().gasWrites.multiplierCount, 0);
        if (calibration)
            return;

        ctx.pages.get<Frame1>().Command23->click();
        QVERIFY(files.isVisibleTo(&form1(ctx)));
        if (!aBack)
            return;
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(held(cars.rig.ecu()), cars.editedA());
    }

    // The look before SAVE's write cut as it asks for the configuration block: the ECU
    // falls silent, the adapter is pulled, or the cable goes to B. Nothing is written;
    // the fitter is told, or asked about B and keeps his edit. With A answering again
    // SAVE writes the edit into A and asks nothing more.
    void aLookCutAtItsConfigurationCopy_data() {
        QTest::addColumn<QString>("cut");
        QTest::newRow("the ECU falls silent") << "silence";
        QTest::newRow("the adapter pulled") << "pulled";
        QTest::newRow("the cable to B") << "B";
    }
    void aLookCutAtItsConfigurationCopy() {
        QFETCH(QString, cut);
        TwoCars cars(Swap::SamePort, 62);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editAndLeave(ctx);
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        cars.cutTheLook(cut);
        cars.rig.writes.clear();
        cars.save();
        QVERIFY2(cars.lookCut, "never came: the look's configuration copy");
        QVERIFY(!blocksWritten(cars.rig));
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
        const bool otherEcu = cut == QLatin1String("B");
        QCOMPARE(cars.asked, otherEcu ? QStringList{cars.question()} : QStringList());
        QCOMPARE(held(cars.rig.ecu()), otherEcu ? cars.settingsB : cars.settingsA);

        QVERIFY(cars.answerAfterTheCut(cut));
        if (form2(ctx).Command4->isVisible())
            form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
        cars.save();
        QCOMPARE(cars.asked.size(), otherEcu ? 1 : 0);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        QCOMPARE(held(cars.rig.ecu()), cars.editedA());
    }

    // Edits kept when B answered, A back on the line; the fuel level page's opener has
    // its look cut as it asks for the configuration block. A silence or a pulled adapter
    // leaves the page closed under the notice; B at that moment has the fitter asked
    // again, and the page opens on the kept edit. B gets nothing, and with A answering
    // the opener opens on the edit as an unsaved change, asking nothing more.
    void anOpenersLookCutWhileEditsAreKept_data() {
        QTest::addColumn<QString>("cut");
        QTest::newRow("the ECU falls silent") << "silence";
        QTest::newRow("the adapter pulled") << "pulled";
        QTest::newRow("the cable to B") << "B";
    }
    void anOpenersLookCutWhileEditsAreKept() {
        QFETCH(QString, cut);
        TwoCars cars(Swap::SamePort, 62);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editAndLeave(ctx);
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        install(cars.rig.ecu(), cars.settingsB);
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        files.Command27->click();
        install(cars.rig.ecu(), cars.settingsA);

        Frame9 &page = ctx.pages.get<Frame9>();
        cars.cutTheLook(cut);
        cars.rig.writes.clear();
        form1(ctx).Command12->click();
        menu(ctx).button("Command14")->click();
        QVERIFY2(cars.lookCut, "never came: the look's configuration copy");
        const bool otherEcu = cut == QLatin1String("B");
        QCOMPARE(cars.asked.size(), otherEcu ? 2 : 1);
        QCOMPARE(page.isVisibleTo(&form1(ctx)), otherEcu);
        QCOMPARE(ctx.blocks.EditsKept, 1);
        QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
        if (otherEcu) {
            ctx.pages.get<Frame1>().Command23->click();
            files.Command27->click();
        }

        QVERIFY(cars.answerAfterTheCut(cut));
        if (form2(ctx).Command4->isVisible())
            form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
        form1(ctx).Command12->click();
        menu(ctx).button("Command14")->click();
        QCOMPARE(cars.asked.size(), otherEcu ? 2 : 1);
        QVERIFY(page.isVisibleTo(&form1(ctx)));
        QCOMPARE(ctx.blocks.EditsKept, 0);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
        QVERIFY(!blocksWritten(cars.rig));
        QCOMPARE(held(cars.rig.ecu()), cars.settingsA);
    }

    // The fitter keeps his edit when B answers, the cable moved while nothing streamed
    // and no silence anywhere. Every opener then looks at the ECU that answers, as a
    // write does, and asks again: kept, the page opens on the edit and B gets nothing.
    // With A back the opener asks nothing and opens on the edit as an unsaved change,
    // which the panel's exit offers to SAVE into A.
    void keptEditsAreAskedForAtEveryOpener() {
        TwoCars cars(Swap::SamePort, 62);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        editFuelLevel(ctx);
        const QString editShown = ctx.pages.get<Frame9>().Text4[1]->text();
        ctx.pages.get<Frame1>().Command23->click();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        install(cars.rig.ecu(), cars.settingsB);
        cars.rig.sim.clearLog();
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        files.Command27->click();

        const char *const openers[] = {"Command14", "Command31", "Command15"};
        const QWidget *const pages[] = {&ctx.pages.get<Frame9>(), &ctx.pages.get<Frame32>(),
                                        &ctx.pages.get<LambdaPage>()};
        for (int i = 0; i < 3; ++i) {
            form1(ctx).Command12->click();
            menu(ctx).button(openers[i])->click();
            QCOMPARE(cars.asked, QStringList(i + 2, cars.question()));
            QVERIFY(pages[i]->isVisibleTo(&form1(ctx)));
            QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
            QCOMPARE(ctx.blocks.EditsKept, 1);
            ctx.pages.get<Frame1>().Command23->click();
            QVERIFY(files.isVisibleTo(&form1(ctx)));
            files.Command27->click();
        }
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);

        install(cars.rig.ecu(), cars.settingsA);
        cars.rig.sim.clearLog();
        form1(ctx).Command12->click();
        menu(ctx).button("Command14")->click();
        QCOMPARE(cars.asked.size(), 4);
        QCOMPARE(cars.blockMessagesToA(), (QStringList{"AA 58 02", "AA 42 02"}));
        QVERIFY(pages[0]->isVisibleTo(&form1(ctx)));
        QCOMPARE(ctx.pages.get<Frame9>().Text4[1]->text(), editShown);
        QCOMPARE(ctx.blocks.EditsKept, 0);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        ctx.pages.get<Frame1>().Command23->click();
        QVERIFY(files.isVisibleTo(&form1(ctx)));
        cars.save();
        QCOMPARE(cars.asked.size(), 4);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(held(cars.rig.ecu()), cars.editedA());
    }

    // LOAD while B answers writes the file into B, asking nothing: B keeps its version
    // and the enrichment words a 112-line file does not carry.
    void loadWritesIntoTheEcuAtHand() {
        TwoCars cars(Swap::OtherPort, 62);
        cars.settingsB.data[30] = 34567;
        cars.setB(cars.settingsB, true);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        cars.save();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        files.Command27->click();
        editFuelLevel(ctx);  // an edit the file replaces
        ctx.pages.get<Frame1>().Command23->click();
        QVERIFY(cars.swapToB());

        files.Command26->setEnabled(true);
        files.Command26->click();
        QCOMPARE(cars.asked, QStringList());
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        QCOMPARE(cars.writesToTheOther(), (QStringList{"46 42 02", "46 58 02"}));
        EcuSettings expected = cars.settingsA;
        expected.data[14] = cars.settingsB.data[14];
        expected.data[30] = 34567;
        QCOMPARE(held(cars.b.engine()), expected);
        QCOMPARE(ctx.blocks.WordsKnown, 50);
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
    }

    // A read, the save page open and nothing streaming; the cable moved to another car
    // (or left on A). SAVE writes into A only: another car gets nothing and the fitter
    // is asked, naming versions that share a text by their codes. The look before the
    // write is one copy of each block, the configuration's only when the data block
    // matched; a look that differs is followed by the whole read.
    void aCarSwappedWhileNothingStreams_data() {
        QTest::addColumn<int>("versionB");
        QTest::addColumn<bool>("extendedB");
        QTest::addColumn<int>("car");
        QTest::addColumn<int>("position40");  // B's injection delay's high byte, -1 as A's
        QTest::addColumn<QStringList>("blockMessages");
        const QStringList read{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"};
        const QStringList look{"AA 58 02", "AA 42 02"};
        QTest::newRow("semi 45 with 22 words") << 45 << false << 2 << -1 << read;
        QTest::newRow("code 42 with 50 words") << 42 << true << 2 << -1 << QStringList{"AA 58 02"} + read;
        QTest::newRow("code 41, other blocks") << 41 << true << 2 << -1 << QStringList{"AA 58 02"} + read;
        QTest::newRow("code 41, the same data words, another configuration")
            << 41 << true << 1 << 77 << look + read;
        QTest::newRow("A itself") << 41 << true << 1 << -1 << look + QStringList{"46 42 02", "46 58 02"} + read;
    }
    void aCarSwappedWhileNothingStreams() {
        QFETCH(int, versionB);
        QFETCH(bool, extendedB);
        QFETCH(int, car);
        QFETCH(int, position40);
        QFETCH(QStringList, blockMessages);
        TwoCars cars(Swap::SamePort, versionB);
        cars.setA(carSettings(41, 1), true);
        cars.rig.ecu().config[40] = cars.settingsA.config[40] = 17;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
        cars.settingsB = carSettings(versionB, car);
        cars.settingsB.config[40] = position40 < 0 ? cars.settingsA.config[40] : position40;
        install(cars.rig.ecu(), cars.settingsB);
        cars.rig.ecu().extended = extendedB;
        cars.rig.sim.clearLog();
        cars.save();

        if (cars.settingsB == cars.settingsA) {
            QCOMPARE(cars.asked, QStringList());
            QCOMPARE(ctx.flags.TransferFailed, 0);
            QCOMPARE(cars.blockMessagesToA(), blockMessages);
            return;
        }
        QCOMPARE(cars.asked, QStringList{cars.question()});
        if (versionB == 42)
            QVERIFY(cars.asked[0].contains(QStringLiteral("1.09 (42)")) &&
                    cars.asked[0].contains(QStringLiteral("1.09 (41)")));
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(cars.writesToTheOther(), QStringList());
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
        QCOMPARE(ctx.blocks.VersionCode, 41);
        QCOMPARE(cars.blockMessagesToA(), blockMessages);
    }

    // A SAVE on A (code 41, 50 words) goes out whole; its read-back is answered by B,
    // the cable moved to the next car, after a silence or at once. B holds neither what
    // was sent nor A's settings: the write fails with its notice, and the working copy
    // stays A's, its version, fault words and version line included. The next SAVE
    // reads the ECU whole and asks; B, kept out, gets nothing, and no semi file is made
    // of A's settings.
    void aReadBackAnsweredByAnotherCar_data() {
        readBackColumns();
        const QString data = "AA 58 02", config = "AA 42 02";
        QTest::newRow("B's words after a silence") << false << data << true << 41 << true << -1 << false;
        QTest::newRow("B of code 42") << false << data << true << 42 << true << -1 << false;
        QTest::newRow("B's position 40 at the configuration's read-back")
            << false << config << true << 41 << false << 40 << false;
        QTest::newRow("B at once") << false << data << false << 41 << true << -1 << false;
        QTest::newRow("B semi") << false << data << true << 45 << true << -1 << false;
    }
    void aReadBackAnsweredByAnotherCar() { readBackAnsweredByAnotherCar(); }
    // The same in the wizard, whose step 3 writes and whose İLERİ tries again; and with
    // A back after the question about B (whose configuration is its own too), holding
    // what the first SAVE wrote: SAVE writes on without a question.
    void anotherCarsReadBackInTheWizardOrBeforeA_data() {
        readBackColumns();
        const QString data = "AA 58 02";
        QTest::newRow("the wizard's step 3") << true << data << true << 41 << true << -1 << false;
        QTest::newRow("A back with what was written") << false << data << true << 41 << true << 40 << true;
    }
    void anotherCarsReadBackInTheWizardOrBeforeA() { readBackAnsweredByAnotherCar(); }

    // A (code 41) and B (semi 45), fleet cars set up from one file, hold the same
    // blocks but for their program. A is read and written with no edit, ECU'DAN
    // DOSYAYA's SAVE or the wizard's step 3, and its read-back is answered by B, at once
    // or after a silence: it holds what was sent, from a car of another program. The
    // write fails with its notice and the working copy stays A's: version, semi flag,
    // version line and fault words. Tried again with B on the line, the fitter is asked
    // about B; A back, it is the edits' own: written, asking nothing, its settings
    // saved in a file of its own kind.
    void aReadBackOfAnotherProgramHoldingWhatWasSent_data() {
        QTest::addColumn<bool>("wizard");   // the wizard's step 3 writes, else SAVE
        QTest::addColumn<bool>("silence");  // B first silent for one try
        QTest::newRow("ECU'DAN DOSYAYA, B at once") << false << false;
        QTest::newRow("ECU'DAN DOSYAYA, B after a silence") << false << true;
        QTest::newRow("the wizard's step 3") << true << false;
    }
    void aReadBackOfAnotherProgramHoldingWhatWasSent() {
        QFETCH(bool, wizard);
        QFETCH(bool, silence);
        TwoCars cars(Swap::SamePort, 45);
        EcuSettings fleet = carSettings(41, 1);
        fleet.config[OptionByteA] |= 1;  // the file went in under the bit-0 rule
        cars.setA(fleet, true);
        cars.settingsB = fleet;
        cars.settingsB.data[14] = 45;
        cars.settingsB.data[8] = 4;  // a fault B holds
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        Frame1 &panel = ctx.pages.get<Frame1>();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        const auto names = [&] {
            files.Combo1->setEditText(QStringLiteral("Fiat"));
            files.Combo2->setEditText(QStringLiteral("Doblo"));
            files.Combo10->setEditText(QStringLiteral("2010"));
            files.Combo3->setEditText(QStringLiteral("34 XY 77"));
        };
        form1(ctx).show();
        press(form1(ctx).Command1);
        if (wizard) {
            press(menu(ctx).button("Command6"));
            press(panel.Command68[0]);
            QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 2);
        } else {
            press(menu(ctx).button("Command48"));
            QVERIFY(files.isVisible() && files.Command25->isEnabled());
            names();
        }
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
        const auto writeOnce = [&] { press(wizard ? panel.Command68[0] : files.Command25); };
        cars.cutTheReadBack(QStringLiteral("AA 58 02"), silence);
        cars.rig.sim.clearLog();
        writeOnce();
        QVERIFY2(cars.readBackCut, "never came: the read-back");
        cars.rig.writeWatcher = nullptr;

        // The write failed with its notice; the tool still takes the car for A.
        const auto stillA = [&] {
            QCOMPARE(ctx.blocks.VersionCode, 41);
            QCOMPARE(ctx.blocks.DataBlock[14], 41.0f);
            QCOMPARE(ctx.blocks.DataBlock[8], 0.0f);
            QCOMPARE(ctx.blocks.SemiEcu, 0);
            QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
            if (wizard) {
                QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 2);
                QVERIFY(ctx.pages.get<Frame32>().isVisibleTo(&form1(ctx)));
            } else {
                QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
                QVERIFY(cars.savedFile(QStringLiteral(".clb")));
                QVERIFY(!cars.savedFile(QStringLiteral(".qqq")));
            }
        };
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QVERIFY(form2(ctx).Command4->isVisible());
        stillA();
        if (QTest::currentTestFailed())
            return;
        // A took the write; B, which answered the data block's read-back, got nothing.
        const QStringList look{"AA 58 02", "AA 42 02"}, write{"46 42 02", "46 58 02"};
        QCOMPARE(cars.aReceived, look + write);
        QCOMPARE(cars.aHeld, fleet);
        QCOMPARE(cars.blockMessagesToA(), QStringList(silence ? 3 : 2, QStringLiteral("AA 58 02")));
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);

        // Tried again with B on the line: read whole and asked about; kept out.
        press(form2(ctx).Command4);
        QVERIFY(form1(ctx).isEnabled());
        cars.rig.sim.clearLog();
        writeOnce();
        QCOMPARE(cars.asked, QStringList{cars.question()});
        QVERIFY(cars.asked[0].contains(QStringLiteral("1.09 semi (45)")));
        const QStringList read{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"};
        QCOMPARE(cars.blockMessagesToA(), read);
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);
        stillA();
        if (QTest::currentTestFailed())
            return;

        // A back: the edits' own car, asked about nothing. The wizard writes at step 3;
        // ECU'DAN DOSYAYA's page left, an edit on the fuel level page is saved into a
        // file of A's kind and written.
        install(cars.rig.ecu(), fleet);
        cars.rig.sim.clearLog();
        EcuSettings written = fleet;
        if (wizard) {
            press(panel.Command68[0]);
            QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 3);
            QVERIFY(ctx.pages.get<LambdaPage>().isVisibleTo(&form1(ctx)));
            QCOMPARE(cars.blockMessagesToA(), read + write + read);
        } else {
            press(files.Command27);
            press(form1(ctx).Command12);
            press(menu(ctx).button("Command14"));
            Frame9 &level = ctx.pages.get<Frame9>();
            press(level.Option3[0]);
            press(level.Command42[0]);
            press(panel.Command23);
            QVERIFY(files.isVisible() && files.Command25->isEnabled());
            names();
            press(files.Command25);
            written.config[7] = 201;
            QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
            const auto file = cars.savedFile(QStringLiteral(".clb"));
            QVERIFY(file);
            QCOMPARE(file->at(36), QStringLiteral("201"));  // position 7
            QVERIFY(!cars.savedFile(QStringLiteral(".qqq")));
        }
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(held(cars.rig.ecu()), written);
        QCOMPARE(ctx.blocks.VersionCode, 41);
        QCOMPARE(ctx.blocks.SemiEcu, 0);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
    }

private:
    static void readBackColumns() {
        QTest::addColumn<bool>("wizard");      // the wizard's step 3 writes, else SAVE
        QTest::addColumn<QString>("cutAt");    // the read-back's request B answers from
        QTest::addColumn<bool>("silence");     // B first silent for one try
        QTest::addColumn<int>("versionB");
        QTest::addColumn<bool>("ownWords");    // B's data words 3, 4 and 12 its own, else A's
        QTest::addColumn<int>("position40");   // B's, -1 as A's
        QTest::addColumn<bool>("aBack");       // A answers again after the question
    }
    void readBackAnsweredByAnotherCar() {
        QFETCH(bool, wizard);
        QFETCH(QString, cutAt);
        QFETCH(bool, silence);
        QFETCH(int, versionB);
        QFETCH(bool, ownWords);
        QFETCH(int, position40);
        QFETCH(bool, aBack);
        TwoCars cars(Swap::SamePort, versionB);
        cars.setA(carSettings(41, 1), true);
        EcuSettings b = cars.settingsA;  // set up from one file with A
        if (ownWords) {
            b.data[3] = 17000;
            b.data[4] = 1500;
            b.data[12] = 2000;
        }
        if (position40 >= 0)
            b.config[40] = position40;
        b.data[14] = versionB;
        b.data[8] = 4;  // a fault B holds
        cars.settingsB = b;
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        Frame1 &panel = ctx.pages.get<Frame1>();
        Frame32 &vehicle = ctx.pages.get<Frame32>();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        EcuSettings written = cars.settingsA;
        written.config[OptionByteA] |= 1;  // the bit-0 rule of a 1.09 ECU
        if (wizard) {
            form1(ctx).show();
            menu(ctx).button("Command6")->show();
            menu(ctx).button("Command6")->click();
            panel.Command68[0]->click();
            vehicle.Command70[0]->click();  // the minimum gas time
            written.data[16] = int(ctx.blocks.DataBlock[16]);
            QVERIFY(written.data[16] != cars.settingsA.data[16]);
        } else {
            editAndLeave(ctx);
            written.config[7] = 201;
        }
        const auto writeOnce = [&] {
            if (wizard)
                panel.Command68[0]->click();
            else
                cars.save();
        };
        cars.cutTheReadBack(cutAt, silence);
        cars.rig.sim.clearLog();
        writeOnce();
        QVERIFY2(cars.readBackCut, "never came: the read-back");
        cars.rig.writeWatcher = nullptr;

        // A took the write whole; B, which answered the read-back, got nothing.
        const QStringList look{"AA 58 02", "AA 42 02"}, write{"46 42 02", "46 58 02"};
        const QStringList dataReadBack{"AA 58 02", "AA 58 02"};
        QCOMPARE(cars.aReceived, look + write + (cutAt == QLatin1String("AA 42 02") ? dataReadBack : QStringList()));
        QCOMPARE(cars.aHeld, written);
        QCOMPARE(cars.blockMessagesToA(), QStringList(silence ? 3 : 2, cutAt));
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);
        // The write failed with its notice; the working copy is A's as it was.
        const auto workingCopyIsAs = [&] {
            QCOMPARE(ctx.blocks.VersionCode, 41);
            QCOMPARE(ctx.blocks.DataBlock[14], 41.0f);
            QCOMPARE(ctx.blocks.DataBlock[8], 0.0f);
            QCOMPARE(ctx.blocks.SemiEcu, 0);
            QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
            if (wizard) {
                QCOMPARE(ctx.pages.get<SetupWizard>().steps().step(), 2);
                QVERIFY(vehicle.isVisibleTo(&form1(ctx)));
                QCOMPARE(ctx.blocks.DataBlock[16], float(written.data[16]));
            } else {
                QCOMPARE(files.Label7->text(), QStringLiteral("T11"));
                QCOMPARE(ctx.blocks.ConfigBlock[7], 201.0f);
            }
        };
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        workingCopyIsAs();
        if (QTest::currentTestFailed())
            return;

        // Tried again as the notice says: B is read whole and asked about, and kept out.
        form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
        cars.rig.sim.clearLog();
        writeOnce();
        QCOMPARE(cars.asked, QStringList{cars.question()});
        const QStringList read = dataReadBack + QStringList{"AA 42 02", "AA 42 02"};
        QCOMPARE(cars.blockMessagesToA(), read);
        QCOMPARE(held(cars.rig.ecu()), cars.settingsB);
        workingCopyIsAs();
        if (QTest::currentTestFailed())
            return;
        if (!wizard) {
            QVERIFY(cars.savedFile(QStringLiteral(".clb")));
            QVERIFY(!cars.savedFile(QStringLiteral(".qqq")));
        }
        if (!aBack)
            return;

        // A again, holding what the first SAVE wrote: read whole, it is the edits' own.
        install(cars.rig.ecu(), cars.aHeld);
        cars.rig.sim.clearLog();
        cars.save();
        QCOMPARE(cars.asked.size(), 1);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        QCOMPARE(cars.blockMessagesToA(), read + write + read);
        QCOMPARE(held(cars.rig.ecu()), written);
    }

private slots:
    // A's own ECU answers a SAVE's read-back: with what was sent after a silence, or
    // with its own settings when the write did not take (after a silence or not). The
    // first is written; the other fails with its notice and is still A's car. Either
    // way the next SAVE asks nothing and writes the edit into A, after a look at it,
    // or a whole read when a silence came since its blocks were last proven.
    void ownEcuAnsweringItsReadBack_data() {
        QTest::addColumn<bool>("silence");
        QTest::addColumn<bool>("taken");
        QTest::newRow("what was sent, after a silence") << true << true;
        QTest::newRow("its own settings: the write not taken") << false << false;
        QTest::newRow("its own settings after a silence") << true << false;
    }
    void ownEcuAnsweringItsReadBack() {
        QFETCH(bool, silence);
        QFETCH(bool, taken);
        TwoCars cars(Swap::SamePort, 41);
        cars.setA(carSettings(41, 1), true);
        QVERIFY(cars.rig.connect());
        Context &ctx = cars.ctx();
        UserFilesPage &files = ctx.pages.get<UserFilesPage>();
        editAndLeave(ctx);
        EcuSettings written = cars.editedA();
        written.config[OptionByteA] |= 1;  // the bit-0 rule of a 1.09 ECU
        cars.rig.ecu().faults.writesLost = taken ? 0 : -1;
        cars.cutTheReadBack(QStringLiteral("AA 58 02"), silence, false);
        cars.save();
        QVERIFY2(cars.readBackCut, "never came: the read-back");
        cars.rig.writeWatcher = nullptr;
        cars.rig.ecu().faults.writesLost = 0;
        QCOMPARE(cars.asked, QStringList());
        QCOMPARE(ctx.flags.TransferFailed, taken ? 0 : 1);
        QCOMPARE(files.Label7->text(), taken ? QStringLiteral("T39") : QStringLiteral("T11"));
        QCOMPARE(held(cars.rig.ecu()), taken ? written : cars.settingsA);
        QCOMPARE(ctx.blocks.VersionCode, 41);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.09"));
        if (!taken)
            form2(ctx).Command4->click();

        cars.rig.sim.clearLog();
        cars.save();
        QCOMPARE(cars.asked, QStringList());
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(files.Label7->text(), QStringLiteral("T39"));
        QCOMPARE(held(cars.rig.ecu()), written);
        const QStringList look{"AA 58 02", "AA 42 02"}, write{"46 42 02", "46 58 02"};
        const QStringList read{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"};
        QCOMPARE(cars.blockMessagesToA(), (silence && !taken ? read : look) + write + read);
    }
};

QTEST_MAIN(TestOtherEcuEndToEnd)
#include "test_otherecu_e2e.moc"
