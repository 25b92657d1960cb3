#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "shell/frame12.h"
#include "support/imagefile.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

// The dialogs a click opens while it waits take the fitter's keys and clicks whole,
// their own suggestion lists included, given as a fitter gives them: through the
// windows, where Qt hands an open popup every key and press. The data log's save dialog
// and ECU RESET's image choice, with the message boxes before it, against the simulated
// ECU.
namespace {

struct Ended {};

// The fitter's hand: steps taken one after another, each once it is ready, from a timer
// that runs while the tool's dialogs wait. A step that never becomes ready ends the
// script: whatever modal dialog is left is closed, so that the click returns, and the
// step is named.
class Hand {
public:
    struct Step {
        const char *what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Hand(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { next(); });
        giveUp_.setSingleShot(true);
        QObject::connect(&giveUp_, &QTimer::timeout, [this] {
            timer_.stop();
            stuck_ = steps_[done_].what;
            // Closed by the program, not by input: the gate would refuse input here.
            while (QWidget *dialog = QApplication::activeModalWidget())
                if (auto *d = qobject_cast<QDialog *>(dialog))
                    d->done(QDialog::Rejected);
                else
                    break;
        });
    }
    void start() {
        timer_.start();
        giveUp_.start(20000);
    }
    bool finished() const { return done_ == steps_.size(); }
    QByteArray stuck() const { return QByteArray("never done: ") + stuck_; }

private:
    void next() {
        if (finished()) {
            timer_.stop();
            giveUp_.stop();
            return;
        }
        Step &step = steps_[done_];
        if (step.ready && !step.ready())
            return;
        ++done_;
        if (step.act)
            step.act();
    }
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    QTimer timer_, giveUp_;
    const char *stuck_ = "";
};

QWidget *modal() { return QApplication::activeModalWidget(); }
QFileDialog *fileDialog() { return qobject_cast<QFileDialog *>(modal()); }
QMessageBox *messageBox() { return qobject_cast<QMessageBox *>(modal()); }

// A key as the window system gives it: to the window in front, an open popup's while
// one shows.
void key(Qt::Key k) {
    QWidget *front = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : modal();
    QTest::keyClick(front->windowHandle(), k);
}
// A click on a control through its window.
void click(QWidget *control) {
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}
bool listShown() { return qobject_cast<QAbstractItemView *>(QApplication::activePopupWidget()) != nullptr; }
bool popupShown() { return QApplication::activePopupWidget() != nullptr; }
QPushButton *cancelOf(QFileDialog *dialog) {
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
}

// The dialog open on `folder`, its files listed.
Hand::Step dialogOn(const QString &folder, int files) {
    return {"the dialog on the folder, its files listed",
            [folder, files] {
                QFileDialog *dialog = fileDialog();
                if (!dialog)
                    return false;
                if (QDir(dialog->directory()) != QDir(folder)) {
                    dialog->setDirectory(folder);  // where the fitter keeps them
                    return false;
                }
                const auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
                return view->model()->rowCount(view->rootIndex()) >= files;
            },
            {}};
}
Hand::Step typed(Qt::Key k) { return {"a key", {}, [k] { key(k); }}; }
// The main window's close as the window system gives it, while the dialog shows.
Hand::Step closed(Form1 &form) { return {"the main window's close", {}, [&form] { form.windowHandle()->close(); }}; }
Hand::Step theListShows() { return {"the suggestion list", [] { return listShown(); }, {}}; }
Hand::Step theListHasGone() { return {"the list gone", [] { return !listShown(); }, {}}; }
// A popup of the dialog's own: a combo box's list, a menu.
Hand::Step popupOf(const char *what, std::function<void()> open) {
    return {what, [] { return !popupShown(); }, std::move(open)};
}
Hand::Step thePopupShows() { return {"the popup", [] { return popupShown(); }, {}}; }
Hand::Step thePopupHasGone() { return {"the popup gone", [] { return !popupShown(); }, {}}; }

void touch(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\r\n");
}

QStringList fileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

// How the fitter ends the data log's dialog once its suggestion list shows.
enum LogEnding {
    NameFromTheList,       // "probe2", Down to its suggestion, Return
    EscapeTwice,           // Esc closes the list, Esc the dialog
    MainWindowThenCancel,  // a click on the live page's ÇIKIŞ behind, "r", then Cancel twice
};

}  // namespace

// Presses a control whose click the program's end may cut short; true when it did.
bool endedBy(QWidget *control) {
    try {
        click(control);
    } catch (const Ended &) {
        return true;
    }
    return false;
}

class TestDialogInputE2E : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setProgramEnding([](int) { throw Ended{}; }); }
    void cleanup() {
        platform::setFileAnswerer({});
        platform::setProgramEnding({});
    }

    // KAYDET in a folder of earlier logs: "p" brings up the suggestion list, and the
    // fitter goes on with keys and clicks: a name completed from the list starts the
    // log in it; Esc closes the list, then the dialog; a click behind the dialog only
    // closes the list, the live page stays, and Cancel ends the dialog. The stream runs
    // again in every case.
    void theLogsDialogTakesKeysAndClicksWithItsList_data() {
        QTest::addColumn<int>("ending");
        QTest::newRow("a name completed from the list") << int(NameFromTheList);
        QTest::newRow("Esc, Esc") << int(EscapeTwice);
        QTest::newRow("a click on the main window, then Cancel") << int(MainWindowThenCancel);
    }
    void theLogsDialogTakesKeysAndClicksWithItsList() {
        QFETCH(int, ending);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Frame12 &live = form.page<Frame12>();
        form.show();
        click(form.Command3);
        click(menu(ctx).button("Command16"));
        QVERIFY(live.isVisible());
        const QString folder = rig.root.path() + QStringLiteral("/logs");
        QVERIFY(QDir().mkpath(folder));
        for (const char *name : {"probe1.dta", "probe2.dta", "prize.dta"})
            touch(folder + QLatin1Char('/') + QLatin1String(name));

        std::vector<Hand::Step> steps{dialogOn(folder, 3), typed(Qt::Key_P), theListShows()};
        switch (ending) {
        case NameFromTheList:
            for (Qt::Key k : {Qt::Key_R, Qt::Key_O, Qt::Key_B, Qt::Key_E, Qt::Key_2})
                steps.push_back(typed(k));
            steps.push_back({"probe2.dta alone in the list", [] {
                                 const auto *list = qobject_cast<QAbstractItemView *>(QApplication::activePopupWidget());
                                 return list && list->model()->rowCount() == 1;
                             },
                             [] { key(Qt::Key_Down); }});
            steps.push_back(typed(Qt::Key_Return));
            break;
        case EscapeTwice:
            steps.push_back(typed(Qt::Key_Escape));
            steps.push_back(theListHasGone());
            steps.push_back(typed(Qt::Key_Escape));
            break;
        case MainWindowThenCancel:
            // The first click anywhere only closes the list; the second takes.
            steps.push_back({"a click behind", {}, [&] { click(live.Command58); }});
            steps.push_back(theListHasGone());
            steps.push_back(typed(Qt::Key_R));
            steps.push_back(theListShows());
            steps.push_back({"Cancel", {}, [] { click(cancelOf(fileDialog())); }});
            steps.push_back(theListHasGone());
            steps.push_back({"Cancel again", {}, [] { click(cancelOf(fileDialog())); }});
            break;
        }
        Hand hand(std::move(steps));
        hand.start();
        click(live.Command67);
        QVERIFY2(hand.finished(), hand.stuck());
        QVERIFY(!fileDialog());

        QVERIFY(live.isVisible());
        QCOMPARE(ctx.link.RequestMode, int(ModeLiveStream));
        const QString chosen = folder + QStringLiteral("/probe2.dta");
        if (ending == NameFromTheList) {
            QCOMPARE(ctx.jobs.JobCode, int(JobDataLog));
            QVERIFY2(rig.sim.waitUntil([&] { return fileLines(chosen).size() >= 3; }, 5000), "lines in probe2.dta");
            QVERIFY(fileLines(chosen).first().startsWith(QStringLiteral("\"Time\",\"RPM\"")));
        } else {
            QCOMPARE(ctx.jobs.JobCode, int(JobNone));
            QCOMPARE(fileLines(chosen), QStringList{QStringLiteral("1")});
        }
    }

    // ECU RESET: the version box and the confirmation answered with Return, then the
    // image choice on the type-image folder: "v" brings up the suggestion list, and it,
    // the file type list and the name field's menu each close with Esc; Esc then closes
    // the dialog. Nothing of a load goes to the ECU and the main window is usable.
    void theImageChoiceTakesKeysWithItsList() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().setVersionCode(41);
        platform::setMessageAnswerer({});
        const QString folder = QFileInfo(rig.root.systemFile(QStringLiteral("TK tip/x"))).path();
        for (const char *name : {"v41a.vq41", "v41b.vq41"})
            touch(folder + QLatin1Char('/') + QLatin1String(name));
        rig.form->show();
        // Each box answered once it shows its own text.
        const auto answered = [](const char *what, QString text) -> Hand::Step {
            return {what, [text] { return messageBox() && messageBox()->text().contains(text); },
                    [] { key(Qt::Key_Return); }};
        };
        const auto field = [](const char *name) { return fileDialog()->findChild<QWidget *>(QLatin1String(name)); };
        Hand hand({answered("the version box", QStringLiteral("ECU VERSION 1.09")),
                   answered("the confirmation", QStringLiteral("T6")), dialogOn(folder, 2), typed(Qt::Key_V),
                   theListShows(), typed(Qt::Key_Escape), theListHasGone(),
                   popupOf("the file type list", [&] { click(field("fileTypeCombo")); }), thePopupShows(),
                   typed(Qt::Key_Escape), thePopupHasGone(),
                   popupOf("the name field's menu", [&] {
                       QWidget *edit = field("fileNameEdit");
                       QWidget *window = edit->window();
                       QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                                         edit->mapTo(window, edit->rect().center()));
                   }),
                   thePopupShows(), typed(Qt::Key_Escape), thePopupHasGone(), typed(Qt::Key_Escape)});
        click(rig.form->Command4);
        rig.sim.clearLog();
        hand.start();
        click(menu(ctx).button("Command20"));
        QVERIFY2(hand.finished(), hand.stuck());
        QVERIFY(!modal());
        QVERIFY(!rig.received().contains(QStringLiteral("A3 A3 A3")));
        QVERIFY(rig.form->isEnabled() && !form2(ctx).isVisible());
    }

    // The main window closed while the data log's dialog shows its list, the ECU on gas
    // from the page's fuel button: the close waits for the dialog, which Esc, Esc ends;
    // then no log begins and no stream is asked for: the program ends, the page's way
    // back to petrol with every cylinder written straight away, as its stream is stopped
    // for the log, and channel mode, which the fuel button entered, left.
    void aCloseWhileTheLogsDialogShows() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Frame12 &live = form.page<Frame12>();
        form.show();
        click(form.Command3);
        click(menu(ctx).button("Command16"));
        click(live.Command54);
        QVERIFY2(rig.sim.waitUntil([&] { return !(rig.ecu().live.fuelState & 0x20) && ctx.jobs.JobCode == JobNone; },
                                   10000),
                 "the ECU on gas");
        const QString folder = rig.root.path() + QStringLiteral("/logs");
        QVERIFY(QDir().mkpath(folder));
        for (const char *name : {"probe1.dta", "probe2.dta", "prize.dta"})
            touch(folder + QLatin1Char('/') + QLatin1String(name));
        rig.sim.clearLog();
        Hand hand({dialogOn(folder, 3), typed(Qt::Key_P), theListShows(), closed(form), typed(Qt::Key_Escape),
                   theListHasGone(), typed(Qt::Key_Escape)});
        hand.start();
        QVERIFY(endedBy(live.Command67));
        QVERIFY2(hand.finished(), hand.stuck());
        QVERIFY(rig.ecuHasReadAll());
        // The live page's way back went out without frames, the stream stopped for the
        // log: no frame showed it, so it is owed, and the end pays the whole way back.
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 00", "16 16 0F", "21 21 0A", "AA 37 00", "16 16 0F",
                                                  "21 21 0A", "21 21 00", "AA 37 00"}));
        QVERIFY(rig.ecu().live.fuelState & 0x20);
        QVERIFY(!rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QCOMPARE(fileLines(folder + QStringLiteral("/probe1.dta")), QStringList{QStringLiteral("1")});
    }

    // The main window closed while ECU RESET's image is chosen: the close waits for the
    // dialog, and an image chosen from the list after it loads nothing: the program ends
    // with the read it began.
    void aCloseWhileTheImageIsChosenLoadsNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().setVersionCode(41);
        const QString folder = QFileInfo(rig.root.systemFile(QStringLiteral("TK tip/x"))).path();
        writeImageFile(folder + QStringLiteral("/v41a.vq41"));
        writeImageFile(folder + QStringLiteral("/v41b.vq41"));
        rig.form->show();
        click(rig.form->Command4);
        rig.sim.clearLog();
        Hand hand({dialogOn(folder, 2), typed(Qt::Key_V), theListShows(), closed(*rig.form), typed(Qt::Key_Down),
                   typed(Qt::Key_Return)});
        hand.start();
        QVERIFY(endedBy(menu(ctx).button("Command20")));
        QVERIFY2(hand.finished(), hand.stuck());
        const QStringList sent = rig.receivedOnce();
        QVERIFY(!sent.contains(QStringLiteral("A3 A3 A3")));
        QCOMPARE(sent.mid(sent.lastIndexOf(QStringLiteral("AA 42 02"))),
                 (QStringList{"AA 42 02", "AA 37 00"}));
    }
};

int main(int argc, char **argv) {
    // The program's end is watched by the exception it throws here, through Qt's loop.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    TestDialogInputE2E test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialoginput_e2e.moc"
