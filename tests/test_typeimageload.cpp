#include "calibration/form2.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/typeimageload.h"
#include "shell/mainmenu.h"
#include "support/imagefile.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QStringList messages;
QList<platform::FileRequest> dialogs;

void answer(const QString &imagePath) {
    messages.clear();
    dialogs.clear();
    platform::setMessageAnswerer([](const platform::MessageRequest &request) {
        messages << request.text;
        return platform::Answer::Ok;
    });
    platform::setFileAnswerer([imagePath](const platform::FileRequest &request) {
        dialogs << request;
        return imagePath;
    });
}

// ECU RESET on a 1.09 ECU (version 41), its dialog answered with a sound image in
// "TK tip": the image the ECU must get.
QByteArray loadVersion41Image(LinkRig &rig) {
    rig.ecu().setVersionCode(41);
    const QString path = rig.root.systemFile(QStringLiteral("TK tip/v41.vq41"));
    const QByteArray image = writeImageFile(path);
    answer(path);
    rig.sim.clearLog();
    menu(rig.ctx()).button("Command20")->setEnabled(true);
    menu(rig.ctx()).button("Command20")->click();
    return image;
}

// ECU RESET with a good image on a line that does what it is given (an echoing one
// returns every byte the tool sends, the pages' too); the ECU stores the
// file byte for byte, hears nothing but the load from its first page on, and the tool
// says the image is verified.
void goodImageDespiteTheLine(int framesAfterStop, int burstMs, bool echo = false) {
    LinkRig rig;
    rig.sim.setEcho(echo);
    QVERIFY(rig.connect());
    rig.ecu().faults.framesAfterStop = framesAfterStop;
    rig.sim.setBurstMs(burstMs);
    Context &ctx = rig.ctx();
    const QByteArray image = loadVersion41Image(rig);
    QVERIFY2(rig.sim.waitUntil([&] { return form2(ctx).Command4->isVisibleTo(&form2(ctx)); }, 60000),
             "never came: the load's outcome with KAPAT");
    QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T39"));
    QCOMPARE(rig.ecu().image.size(), image.size());
    QVERIFY(rig.ecu().image == image);
    const QStringList sent = rig.receivedOnce();
    const qsizetype start = sent.indexOf(QStringLiteral("A3 A3 A3"));
    QVERIFY(start >= 0);
    QCOMPARE(sent.mid(start), (QStringList{"A3 A3 A3", "AA 37 02", "AA 37 00", "3F 3F 3F", "AA 37 02", "AA 37 00",
                                           "E9 E9 E9"}));
    form2(ctx).Command4->click();
    QVERIFY(form1(ctx).isEnabled());
}
}  // namespace

// ECU RESET end to end against the simulated ECU. A load spends about 28 s on its
// paced pages, a read-back at line speed about 19 s.
class TestTypeImageLoad : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        platform::setMessageAnswerer({});
        platform::setFileAnswerer({});
    }

    // The whole read-back in one burst: the byte count ends it, not the chunks.
    void loadVerifiedFromOneBurst() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().faults.readbackBurst = true;
        Context &ctx = rig.ctx();
        const QByteArray image = loadVersion41Image(rig);
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[0].startsWith(QStringLiteral("  ECU VERSION 1.09  , T61")));
        QCOMPARE(messages[1], QStringLiteral("T6"));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].filter, QStringLiteral("*.vq41|*.vq41"));
        QCOMPARE(ctx.link.ImageReadback, 1);
        QVERIFY(!form1(ctx).isEnabled());  // through the read-back
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QCOMPARE(rig.ecu().image, image);

        QVERIFY(QTest::qWaitFor([&] { return form2(ctx).Label1->text() == QLatin1String("T39"); }, 20000));
        QVERIFY(rig.received().contains(QStringLiteral("E9 E9 E9")));
        QCOMPARE(rig.received().filter(QStringLiteral("A3 A3 A3")).size(), 1);
        QVERIFY(form2(ctx).Command4->isVisibleTo(&form2(ctx)));
        QVERIFY(!QFile::exists(sentScratchPath()));
        QVERIFY(!QFile::exists(readbackScratchPath()));
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
    }

    // A good image loads byte for byte whatever the line does around the load: an ECU
    // that sends frames after each stream stop, an adapter that hands its input on in
    // bursts. From the first A3 A3 A3 to the read-back's end the ECU hears nothing but
    // the load (its pages, its petrol switch, its read-back request), and the tool
    // reports the image verified.
    void goodImageWithFramesAfterAStop_data() {
        QTest::addColumn<int>("framesAfterStop");
        QTest::newRow("1 frame after each stop") << 1;
        QTest::newRow("3 frames after each stop") << 3;
    }
    void goodImageWithFramesAfterAStop() {
        QFETCH(int, framesAfterStop);
        goodImageDespiteTheLine(framesAfterStop, 0);
    }
    void goodImageInBursts_data() {
        QTest::addColumn<int>("framesAfterStop");
        QTest::newRow("120 ms bursts") << 0;
        QTest::newRow("120 ms bursts, 3 frames after each stop") << 3;
    }
    void goodImageInBursts() {
        QFETCH(int, framesAfterStop);
        goodImageDespiteTheLine(framesAfterStop, 120);
    }

    // An adapter that returns every byte the tool sends: the pages come back, and the
    // read-back request comes back ahead of the ECU's echo; the image read back is the
    // image sent.
    void goodImageThroughAnEchoingAdapter_data() {
        QTest::addColumn<int>("burstMs");
        QTest::newRow("at line speed") << 0;
        QTest::newRow("120 ms bursts") << 120;
    }
    void goodImageThroughAnEchoingAdapter() {
        QFETCH(int, burstMs);
        goodImageDespiteTheLine(0, burstMs, true);
    }

    // Read back at line speed with its last byte changed: the load fails and keeps
    // both scratch files for the fitter.
    void loadWhoseReadbackDiffers() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().faults.readbackLastByteDiffers = true;
        Context &ctx = rig.ctx();
        const QByteArray image = loadVersion41Image(rig);
        QCOMPARE(rig.ecu().image, image);
        QVERIFY(QTest::qWaitFor([&] { return form2(ctx).Label1->text() == QLatin1String("T12"); }, 40000));
        QCOMPARE(form2(ctx).Label2[0]->text(), QStringLiteral("T47"));
        QVERIFY(!rig.received().contains(QStringLiteral("E9 E9 E9")));
        QVERIFY(!form1(ctx).isEnabled());
        QCOMPARE(scratchValues(sentScratchPath())->size(), size_t(typeimage::ImageBytes));
        QCOMPARE(scratchValues(readbackScratchPath())->size(), size_t(typeimage::ReadbackBytes));
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
    }

    // The adapter pulled at the fifth page: nothing more is sent, the fitter is told how
    // far the load got and goes on with KAPAT to a usable main window, and the line is
    // free: once the adapter is back the ECU is found and switched as ever.
    void adapterPulledDuringThePages() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        QTimer puller;
        puller.setInterval(2);
        qint64 pulledAt = 0;
        connect(&puller, &QTimer::timeout, [&] {
            if (rig.ecu().imagePagesReceived() < 5)
                return;
            rig.sim.unplug();
            pulledAt = rig.sim.nowMs();
            puller.stop();
        });
        puller.start();
        loadVersion41Image(rig);
        QVERIFY(!puller.isActive());
        // The pages sent before the pull, and none after it.
        const auto sent = scratchValues(sentScratchPath());
        QVERIFY(sent);
        const int pages = int(sent->size()) / typeimage::PageBytes;
        QCOMPARE(int(sent->size()), pages * typeimage::PageBytes);
        QVERIFY2(pages >= 5 && pages <= 7, qPrintable(QString::number(pages)));
        Form2 &window = form2(ctx);
        QVERIFY(window.isVisible());
        QCOMPARE(window.Label1->text(), QStringLiteral("T12"));
        QCOMPARE(window.Label2[0]->text(),
                 ui::text(ui::Msg::ImageCutShort, ctx.texts.LangIndex).arg(pages).arg(typeimage::Pages));
        QVERIFY(window.Command4->isVisibleTo(&window));
        QVERIFY(!form1(ctx).isEnabled());
        QTest::mouseClick(window.Command4, Qt::LeftButton);
        QVERIFY(form1(ctx).isEnabled());
        QVERIFY(!lineHeld(ctx));
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        QCOMPARE(ctx.link.ImageReadback, 0);

        // The ECU takes the rest of the image for as long as bytes keep coming less than
        // 5 s apart: once it has given the cut image up, a search finds it.
        QVERIFY2(rig.sim.waitUntil([&] { return rig.sim.nowMs() - pulledAt > 5000; }, 10000),
                 "the ECU giving the image up");
        QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        QVERIFY(rig.connect());
        rig.sim.clearLog();
        QVERIFY(benzkontrol(ctx));
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
    }

    void unsoundImageSendsNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().setVersionCode(2);
        Context &ctx = rig.ctx();
        const QString path = rig.root.systemFile(QStringLiteral("TK tip/bad.vq0r"));
        writeImageFile(path, 18640);  // in the last page
        answer(path);
        rig.sim.clearLog();
        menu(ctx).button("Command20")->setEnabled(true);
        menu(ctx).button("Command20")->click();
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages[2].contains(QStringLiteral("18640")));
        QVERIFY(!rig.received().contains(QStringLiteral("A3 A3 A3")));
        QCOMPARE(rig.ecu().imagePagesReceived(), 0);
        QCOMPARE(ctx.link.ImageReadback, 0);
        QVERIFY(form1(ctx).isEnabled());
    }

    // A chosen file that cannot be read is said; nothing of the load is sent.
    void unreadableImageSendsNothing_data() {
        QTest::addColumn<QString>("chosen");  // under the support folder
        QTest::newRow("missing") << QStringLiteral("TK tip/none.vq0r");
        QTest::newRow("a folder") << QStringLiteral("TK tip");
    }
    void unreadableImageSendsNothing() {
        QFETCH(QString, chosen);
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().setVersionCode(2);
        Context &ctx = rig.ctx();
        const QString path = rig.root.systemFile(chosen);
        answer(path);
        rig.sim.clearLog();
        menu(ctx).button("Command20")->setEnabled(true);
        menu(ctx).button("Command20")->click();
        // The dialog opens on the image folder of the root, which the seeding made.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].initialName, rig.root.systemFile(QStringLiteral("TK tip/*.vq0r")));
        QVERIFY(QFileInfo(rig.root.systemFile(QStringLiteral("TK tip"))).isDir());
        QCOMPARE(messages.size(), 3);
        QVERIFY2(messages[2].contains(QDir::toNativeSeparators(path)), qPrintable(messages.join('\n')));
        QVERIFY(!rig.received().contains(QStringLiteral("A3 A3 A3")));
        QCOMPARE(rig.ecu().imagePagesReceived(), 0);
        QCOMPARE(ctx.link.ImageReadback, 0);
        QVERIFY(form1(ctx).isEnabled());
    }
};

QTEST_MAIN(TestTypeImageLoad)
#include "test_typeimageload.moc"
