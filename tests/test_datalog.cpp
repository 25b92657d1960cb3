#include "link/jobcodes.h"
#include "link/livedecode.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "shell/datalog.h"
#include "shell/form1.h"
#include "shell/form6.h"
#include "shell/frame12.h"
#include "shell/mainmenu.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "tools/ecusim/engine.h"
#include "ui/context.h"
#include "ui/messages.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {
// KAYDET's log file, which the live data page holds.
DataLog &dataLogOf(Context &ctx) { return form1(ctx).page<Frame12>().dataLog; }


QStringList fileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The main window shown, then TESHIS and VERI DENETLEME: the live data page in view.
bool openLiveDataPage(LinkRig &rig) {
    rig.form->show();
    rig.form->Command3->click();
    menu(rig.ctx()).button("Command16")->click();
    return rig.form->page<Frame12>().isVisible();
}

// What the stream stop's frame leaves (job 23): no job, no stream.
void stopTheStream(Context &ctx) {
    ctx.jobs.JobCode = JobNone;
    ctx.link.RequestMode = ModeIdle;
}

LiveFrame frameFrom(const QByteArray &bytes) {
    LiveFrame frame;
    for (int i = 0; i < frame.length(); ++i)
        frame.bytes[i] = quint8(bytes[i]);
    return frame;
}

}  // namespace

class DataLogTest : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void timeColumn();
    void lineLayout();
    void linesParseBackToEcuValues();
    void unwritableFileIsSaid_data();
    void unwritableFileIsSaid();
    void fullDiskStopsTheLogOnAWholeRecord_data();
    void fullDiskStopsTheLogOnAWholeRecord();
    void startFlow();
    void faultClearWhileTheFileIsChosen();
    void secondStartClosesFirstLog();
    void pageExitDuringStartEndsIt();
    void logOfTheLiveStream();
    void batteryColumnOfANewerEcu();
    void startAfterTheAdapterWasPulled_data();
    void startAfterTheAdapterWasPulled();
};

void DataLogTest::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction below one") << 0.2 << ".2";
    QTest::newRow("negative fraction") << -0.5 << "-.5";
    QTest::newRow("two decimals") << 13.85 << "13.85";
    QTest::newRow("hundredths below one") << 0.05 << ".05";
    QTest::newRow("whole") << 850.0 << "850";
    QTest::newRow("negative whole") << -15.0 << "-15";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("one decimal") << 68.8 << "68.8";
    QTest::newRow("seven digits") << 1234567.0 << "1234567";
    QTest::newRow("float noise cut at seven digits") << double(3.2f) << "3.2";
}

void DataLogTest::numberText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::writtenNumberText(value), text);
}

void DataLogTest::timeColumn() {
    // The step is added and rounded each time, so even a long log keeps clean times.
    float t = 0;
    QStringList texts;
    for (int n = 1; n <= 1000; ++n) {
        t = nextLogTime(t);
        if (n == 1 || n == 5 || n == 10 || n == 7 || n == 1000)
            texts << platform::writtenNumberText(t);
    }
    QCOMPARE(texts, (QStringList{".2", "1", "1.4", "2", "200"}));
}

void DataLogTest::lineLayout() {
    QCOMPARE(dataLogHeader(),
             QStringLiteral("\"Time\",\"RPM\",\"Tonb.\",\"Tong.\",\"MAP\",\"P1\",\"DeltaP\","
                            "\"Lambda\",\"Watertemp.\",\"Gastemp\",\"Vbatt.\",\"Comm.\""));
    DataLogRecord r;
    r.PetrolTime = 3.2f;
    r.GasTime = 0;
    r.Map = 350;
    r.P1 = 1250;
    r.DeltaP = 900;
    r.Coolant = 80.5f;
    r.GasTemp = -2.5f;
    r.Battery = 13.85f;
    r.FuelText = QStringLiteral("BENZİN");
    r.Nozzle = -15;
    // No speed decoded yet: an empty column.
    QCOMPARE(dataLogLine(0.2f, r),
             QStringLiteral(".2,,3.2,0,350,1250,900,0,80.5,-2.5,13.85,\"BENZİN\",-15"));
    r.Rpm = QStringLiteral("C.OFF");
    QVERIFY(dataLogLine(1.0f, r).startsWith(QStringLiteral("1,\"C.OFF\",3.2,")));
    r.Rpm = 850.0f;
    QVERIFY(dataLogLine(1.0f, r).startsWith(QStringLiteral("1,850,3.2,")));
}

void DataLogTest::linesParseBackToEcuValues() {
    // Frames of the simulated ECU, decoded as the frame engine does, logged and read
    // back: every line carries the ECU's values in engineering units.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.dta"));
    DataLog log;
    QVERIFY(log.open(path, platform::CodePage::Win1254));

    ecusim::Engine ecu;
    EcuBlocks blocks;
    LiveValues values;
    const LiveDecodeInputs in = decodeInputsFrom(blocks);
    struct Step { double rpm, petrol, gas, map, p1, coolant, gasTemp, battery; };
    const QList<Step> steps{{800, 3.2, 3.9, 350, 1250, 80, 30, 13.8},
                            {2500, 6.45, 7.1, 620, 1600, 85.5, 22, 14.02},
                            {75, 0, 0, 1000, 1100, 20, 15, 12.5}};
    float t = 0;
    for (const Step &s : steps) {
        ecu.live.rpm = s.rpm;
        ecu.live.petrolMs = {s.petrol, s.petrol, s.petrol, s.petrol};
        ecu.live.gasMs = {s.gas, s.gas, s.gas, s.gas};
        ecu.live.mapMbar = s.map;
        ecu.live.p1Mbar = s.p1;
        ecu.live.coolantC = s.coolant;
        ecu.live.gasTempC = s.gasTemp;
        ecu.live.batteryV = s.battery;
        decodeLongFrame(frameFrom(ecu.longFrame()), in, values);
        values.LogRecord.FuelText = QStringLiteral("GAS");
        t = nextLogTime(t);
        QVERIFY(log.writeLine(dataLogLine(t, values.LogRecord)));
    }
    log.close();

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), steps.size() + 1);
    QCOMPARE(lines[0], dataLogHeader());
    for (int n = 0; n < steps.size(); ++n) {
        const QStringList f = lines[n + 1].split(QLatin1Char(','));
        QCOMPARE(f.size(), 13);
        const Step &s = steps[n];
        QCOMPARE(f[0].toDouble(), 0.2 * (n + 1));
        if (s.rpm == 75)
            QCOMPARE(f[1], QStringLiteral("\"C.OFF\""));
        else
            QVERIFY2(qAbs(f[1].toDouble() - s.rpm) <= s.rpm * 0.002, qPrintable(f[1]));
        QCOMPARE(f[2].toDouble(), s.petrol);
        QCOMPARE(f[4].toDouble(), s.map);
        QCOMPARE(f[5].toDouble(), s.p1);
        QCOMPARE(f[6].toDouble(), s.p1 - s.map);
        QCOMPARE(f[7], QStringLiteral("0"));
        QVERIFY2(qAbs(f[8].toDouble() - s.coolant) <= 0.7, qPrintable(f[8]));
        QVERIFY2(qAbs(f[9].toDouble() - s.gasTemp) <= 0.7, qPrintable(f[9]));
        QVERIFY2(qAbs(f[10].toDouble() - s.battery) <= 0.04, qPrintable(f[10]));
        QCOMPARE(f[11], QStringLiteral("\"GAS\""));
    }
}

void DataLogTest::unwritableFileIsSaid_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("why");
    QTest::newRow("no such folder") << QStringLiteral("/nonexistent-folder/run.dta") << int(platform::WriteError::NoFolder);
    // A device that takes nothing: the header finds no room.
    QTest::newRow("no room for the header") << QStringLiteral("/dev/full") << int(platform::WriteError::DiskFull);
}

void DataLogTest::unwritableFileIsSaid() {
    // A log file that cannot be made or takes no header: said with its cause, no log,
    // the stream restarted.
    QFETCH(QString, path);
    QFETCH(int, why);
    QVERIFY2(path != QLatin1String("/dev/full") || QFileInfo::exists(path), "this system has no /dev/full");
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    ctx.link.EcuConnected = 1;  // a found ECU, its frames played by timers
    Messages messages;
    platform::setFileAnswerer([&](const platform::FileRequest &) { return path; });
    QTimer::singleShot(20, [&] { stopTheStream(ctx); });
    startDataLog(ctx, dataLogOf(ctx));
    platform::setFileAnswerer({});
    QCOMPARE(messages.texts,
             QStringList{ui::text(ui::Msg::LogNotWritten, 0)
                             .arg(path, ui::whyNotWritten(platform::WriteError(why), 0))});
    QCOMPARE(ctx.jobs.JobCode, JobNone);
    QVERIFY(!dataLogOf(ctx).isOpen());
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
}

void DataLogTest::fullDiskStopsTheLogOnAWholeRecord_data() {
    QTest::addColumn<bool>("sizeLimit");
    // The disk refuses the fourth write: the header and two lines went.
    QTest::newRow("no space left") << false;
    // The medium takes part of a line, then nothing: the part must not stay.
    QTest::newRow("room for part of a line") << true;
}

void DataLogTest::fullDiskStopsTheLogOnAWholeRecord() {
    // A log whose lines stop fitting on the medium: logging stops, the file is closed
    // ending with a whole record, and the cause is said once the frame is done, not
    // from inside it.
    QFETCH(bool, sizeLimit);
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    Messages messages;
    const QString path = root.path() + QStringLiteral("/x.dta");
    QVERIFY(dataLogOf(ctx).open(path, platform::CodePage::Win1254));
    ctx.jobs.JobCode = JobDataLog;
    ctx.live.LogRecord.Rpm = 2500.0f;
    ctx.live.LogRecord.PetrolTime = 4.5f;
    ctx.live.LogRecord.FuelText = QStringLiteral("GAZ");

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    int writes = 1;  // the header's
    if (sizeLimit) {
        rlimit small = previous;
        small.rlim_cur = rlim_t(QFileInfo(path).size() + 150);
        setrlimit(RLIMIT_FSIZE, &small);
    } else {
        platform::setWriteFault([&](platform::WriteStep step) {
            return step == platform::WriteStep::Write && ++writes > 3 ? ENOSPC : 0;
        });
    }
    for (int n = 0; n < 10 && ctx.jobs.JobCode == JobDataLog; ++n)
        writeDataLogLine(ctx, dataLogOf(ctx));
    platform::setWriteFault({});
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(ctx.jobs.JobCode, JobNone);
    QVERIFY(!dataLogOf(ctx).isOpen());
    QVERIFY(messages.texts.isEmpty());
    QTRY_COMPARE(messages.texts.size(), 1);
    QCOMPARE(messages.texts[0], ui::text(ui::Msg::LogStopped, 0)
                                    .arg(path, ui::whyNotWritten(platform::WriteError::DiskFull, 0)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.endsWith("\r\n"), bytes.right(40).constData());
    const QStringList lines = fileLines(path);
    QVERIFY(lines.size() >= 2);
    if (!sizeLimit)
        QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], dataLogHeader());
    for (int n = 1; n < lines.size(); ++n)
        QCOMPARE(lines[n], dataLogLine(float(platform::roundHalfEven(0.2 * n, 1)), ctx.live.LogRecord));
}

void DataLogTest::startFlow() {
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    ctx.link.EcuConnected = 1;  // a found ECU, its frames played by timers
    const QString path = root.path() + QStringLiteral("/log.dta");
    QString filter;
    bool save = false;
    int jobWhileAsked = -1;
    platform::setFileAnswerer([&](const platform::FileRequest &r) {
        filter = r.filter;
        save = r.save;
        jobWhileAsked = ctx.jobs.JobCode;
        return path;
    });
    ctx.live.LogTime = 7;
    QTimer::singleShot(20, [&] {
        QCOMPARE(ctx.jobs.JobCode, JobLiveStop);
        stopTheStream(ctx);
    });
    ctx.link.RequestMode = ModeLiveStream;
    startDataLog(ctx, dataLogOf(ctx));
    QCOMPARE(filter, QStringLiteral("*.dta|*.dta"));
    QVERIFY(save);
    QCOMPARE(jobWhileAsked, 0);  // the stream was stopped while the name was chosen
    QCOMPARE(ctx.jobs.JobCode, JobDataLog);
    QCOMPARE(ctx.live.LogTime, 0.0f);
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
    QCOMPARE(ctx.link.ExpectedLength, 40);
    QCOMPARE(ctx.link.EchoPending, 1);
    for (int n = 0; n < 3; ++n)
        writeDataLogLine(ctx, dataLogOf(ctx));
    closeDataLog(dataLogOf(ctx));
    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1].startsWith(QStringLiteral(".2,")));
    QVERIFY(lines[3].startsWith(QStringLiteral(".6,")));

    // Cancel: nothing opened, no log, the stream again.
    platform::setFileAnswerer([](const platform::FileRequest &) { return QString(); });
    QTimer::singleShot(20, [&] { stopTheStream(ctx); });
    ctx.link.RequestMode = ModeIdle;
    startDataLog(ctx, dataLogOf(ctx));
    QCOMPARE(ctx.jobs.JobCode, JobNone);
    QVERIFY(!dataLogOf(ctx).isOpen());
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
    platform::setFileAnswerer({});
}

void DataLogTest::faultClearWhileTheFileIsChosen() {
    // SİL once the stream has stopped, before the log's job is posted: the clear stays
    // posted, to go out on the restarted stream's first frame, and hands over to the log.
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    ctx.link.EcuConnected = 1;  // a found ECU, its frames played by timers
    ctx.link.RequestMode = ModeLiveStream;
    platform::setFileAnswerer([&](const platform::FileRequest &) {
        form.page<Form6>().Command1->click();
        return root.path() + QStringLiteral("/clear.dta");
    });
    QTimer::singleShot(20, [&] { stopTheStream(ctx); });
    startDataLog(ctx, dataLogOf(ctx));
    platform::setFileAnswerer({});
    QVERIFY(dataLogOf(ctx).isOpen());
    QCOMPARE(ctx.jobs.JobCode, JobClearFaults);
    QCOMPARE(ctx.jobs.JobAfterClear, int(JobDataLog));
    QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
    closeDataLog(dataLogOf(ctx));
}

void DataLogTest::secondStartClosesFirstLog() {
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    ctx.link.EcuConnected = 1;  // a found ECU, its frames played by timers
    const QString first = root.path() + QStringLiteral("/first.dta");
    const QString second = root.path() + QStringLiteral("/second.dta");
    QString next = first;
    platform::setFileAnswerer([&](const platform::FileRequest &) { return next; });
    QTimer::singleShot(20, [&] { stopTheStream(ctx); });
    startDataLog(ctx, dataLogOf(ctx));
    writeDataLogLine(ctx, dataLogOf(ctx));
    writeDataLogLine(ctx, dataLogOf(ctx));

    next = second;
    QTimer::singleShot(20, [&] {
        // The first log is already closed and complete while the stream stops.
        QCOMPARE(fileLines(first).size(), 3);
        QVERIFY(!dataLogOf(ctx).isOpen());
        stopTheStream(ctx);
    });
    startDataLog(ctx, dataLogOf(ctx));
    QCOMPARE(ctx.jobs.JobCode, JobDataLog);
    QCOMPARE(dataLogOf(ctx).fileName(), second);
    writeDataLogLine(ctx, dataLogOf(ctx));
    QCOMPARE(fileLines(first).size(), 3);
    QCOMPARE(fileLines(second).size(), 2);
    QVERIFY(fileLines(second)[1].startsWith(QStringLiteral(".2,")));
    closeDataLog(dataLogOf(ctx));
    platform::setFileAnswerer({});
}

void DataLogTest::pageExitDuringStartEndsIt() {
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    ctx.link.EcuConnected = 1;  // a found ECU, its frames played by timers
    bool asked = false;
    platform::setFileAnswerer([&](const platform::FileRequest &) {
        asked = true;
        return root.path() + QStringLiteral("/late.dta");
    });
    // No frame comes to run the stream stop; the user leaves the page meanwhile and the
    // exit posts its own job.
    QTimer::singleShot(30, [&] {
        closeDataLog(dataLogOf(ctx));
        ctx.jobs.JobCode = JobLivePetrol;
    });
    ctx.link.RequestMode = ModeIdle;
    startDataLog(ctx, dataLogOf(ctx));
    QVERIFY(!asked);
    QCOMPARE(ctx.jobs.JobCode, JobLivePetrol);
    QCOMPARE(ctx.link.RequestMode, ModeIdle);
    QVERIFY(!dataLogOf(ctx).isOpen());
    QVERIFY(!dataLogOf(ctx).Starting);
    platform::setFileAnswerer({});
}

void DataLogTest::logOfTheLiveStream() {
    // KAYDET on the live data page against the simulated ECU: every frame after the log
    // start is one line, carrying the ECU's values.
    LinkRig rig;
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    ecusim::LiveValues &ecu = rig.ecu().live;
    ecu.rpm = 2500;
    ecu.petrolMs = {6.45, 6.45, 6.45, 6.45};
    ecu.gasMs = {7.1, 7.1, 7.1, 7.1};
    ecu.mapMbar = 620;
    ecu.p1Mbar = 1600;
    ecu.coolantC = 85.5;
    ecu.gasTempC = 22;
    ecu.batteryV = 14.02;
    ecu.fuelState = 0;  // on gas
    Frame12 &page = rig.form->page<Frame12>();
    QVERIFY(openLiveDataPage(rig));
    QVERIFY(rig.sim.waitUntil([&] { return ctx.live.LogRecord.FuelText == QLatin1String("T19"); }));

    const QString path = rig.root.path() + QStringLiteral("/stream.dta");
    platform::setFileAnswerer([&](const platform::FileRequest &) { return path; });
    page.Command67->click();
    platform::setFileAnswerer({});
    QCOMPARE(ctx.jobs.JobCode, JobDataLog);

    // Every frame the tool decodes from here on writes one line.
    QVERIFY(rig.sim.waitUntil([&] { return fileLines(path).size() >= 3; }));
    FrameClock clock(rig);
    const int linesBefore = int(fileLines(path).size());
    QVERIFY(rig.sim.waitUntil([&] { return clock.decoded() >= 12; }));
    QCOMPARE(int(fileLines(path).size()) - linesBefore, clock.decoded());

    const QStringList lines = fileLines(path);
    QCOMPARE(lines[0], dataLogHeader());
    for (int n = 1; n < lines.size(); ++n) {
        const QStringList f = lines[n].split(QLatin1Char(','));
        QCOMPARE(f.size(), 13);
        QCOMPARE(f[0], platform::writtenNumberText(platform::roundHalfEven(0.2 * n, 1)));
        QVERIFY2(qAbs(f[1].toDouble() - 2500) <= 5, qPrintable(f[1]));
        QCOMPARE(f[2], QStringLiteral("6.45"));
        QCOMPARE(f[3], QStringLiteral("7.1"));
        QCOMPARE(f[4], QStringLiteral("620"));
        QCOMPARE(f[5], QStringLiteral("1600"));
        QCOMPARE(f[6], QStringLiteral("980"));
        QCOMPARE(f[7], QStringLiteral("0"));
        QVERIFY2(qAbs(f[8].toDouble() - 85.5) <= 0.7, qPrintable(f[8]));
        QVERIFY2(qAbs(f[9].toDouble() - 22) <= 0.7, qPrintable(f[9]));
        QVERIFY2(qAbs(f[10].toDouble() - 14.02) <= 0.04, qPrintable(f[10]));
        QCOMPARE(f[11], QStringLiteral("\"T19\""));
    }

    // The page's exit closes the log; nothing more is written to it.
    page.Command58->click();
    QVERIFY(!dataLogOf(ctx).isOpen());
    QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 5000));
    QCOMPARE(fileLines(path), lines);
}

void DataLogTest::batteryColumnOfANewerEcu() {
    // An ECU of version 62 sends its enrichment where older ones send the battery: the
    // frames decoded before the first read (the search's, the petrol switch's) took it
    // for volts, and none of that reaches the log. The column holds 0 on every line.
    LinkRig rig;
    rig.ecu().setVersionCode(62);
    rig.ecu().live.enrichPercent = 10;
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    Frame12 &page = rig.form->page<Frame12>();
    QVERIFY(openLiveDataPage(rig));
    QCOMPARE(ctx.blocks.VersionCode, 62);

    const QString path = rig.root.path() + QStringLiteral("/newer.dta");
    platform::setFileAnswerer([&](const platform::FileRequest &) { return path; });
    page.Command67->click();
    platform::setFileAnswerer({});
    QCOMPARE(ctx.jobs.JobCode, JobDataLog);
    QVERIFY2(rig.sim.waitUntil([&] { return fileLines(path).size() >= 4; }), "three log lines");
    const QStringList lines = fileLines(path);
    for (int n = 1; n < lines.size(); ++n)
        QCOMPARE(lines[n].section(QLatin1Char(','), 10, 10), QStringLiteral("0"));
    // The box beside "Zen.%" shows the ECU's enrichment, not a battery.
    QCOMPARE(page.Text6[9]->text(), QStringLiteral("10"));
}

void DataLogTest::startAfterTheAdapterWasPulled_data() {
    QTest::addColumn<bool>("pulled");
    QTest::newRow("the adapter pulled") << true;
    QTest::newRow("the ECU silent") << false;
}

void DataLogTest::startAfterTheAdapterWasPulled() {
    // KAYDET with no frame to come and stop the stream. With the adapter pulled the link
    // is known lost and the start ends at once with the failure notice: the first event
    // let run after the press finds it shown. With the ECU silent the start waits the
    // link's silence time for a frame first. No file is asked for either way.
    QFETCH(bool, pulled);
    LinkRig rig;
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    Frame12 &page = rig.form->page<Frame12>();
    QVERIFY(openLiveDataPage(rig));
    FrameClock clock(rig);
    QVERIFY(rig.sim.waitUntil([&] { return clock.decoded() >= 2; }));
    if (pulled) {
        rig.sim.unplug();
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }, 5000));
        // The status box says what brings the ECU back: no search runs by itself.
        QCOMPARE(rig.form->Text1[0]->text(), rig.form->linkLostText());
    } else {
        // Every frame sent before the silence handled: the reception watchdog has found
        // the line quiet and asked for the stream again, unanswered.
        rig.ecu().silence(60000, rig.sim.nowMs());
        QVERIFY2(rig.sim.waitUntil([&] { return rig.form->Text1[0]->text() == QLatin1String("T42"); }, 10000),
                 "the watchdog's tick on the quiet line");
    }

    bool asked = false;
    platform::setFileAnswerer([&](const platform::FileRequest &) {
        asked = true;
        return rig.root.path() + QStringLiteral("/never.dta");
    });
    Form2 &window = form2(ctx);
    std::optional<bool> noticeAtFirstEvent;
    QTimer::singleShot(0, [&] { noticeAtFirstEvent = window.isVisible(); });
    testclock::Stopwatch watch;
    page.Command67->click();
    platform::setFileAnswerer({});
    QVERIFY(QTest::qWaitFor([&] { return noticeAtFirstEvent.has_value(); }, 5000));
    QCOMPARE(*noticeAtFirstEvent, pulled);
    if (!pulled)
        QVERIFY(watch.toolMs() >= 9500);
    QVERIFY(!asked);
    QVERIFY(!dataLogOf(ctx).isOpen());
    QVERIFY(!dataLogOf(ctx).Starting);
    QVERIFY(ctx.jobs.JobCode != JobLiveStop);
    QVERIFY(window.isVisible());
    QCOMPARE(window.Label1->text(), QStringLiteral("T46"));
    QCOMPARE(window.Label2[0]->text(), QStringLiteral("T47"));
    QCOMPARE(window.Label2[1]->text(), QStringLiteral("T48"));
}

QTEST_MAIN(DataLogTest)
#include "test_datalog.moc"
