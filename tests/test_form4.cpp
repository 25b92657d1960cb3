#include "calibration/form4.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
void choose(Form4 &window, int item) {
    window.Combo1->setCurrentIndex(item);
    emit window.Combo1->activated(item);
}

QStringList boxes(const Form4 &w) {
    return {w.Text1->text(), w.Text2->text(), w.Text3->text(), w.Text4->text(),
            w.Text5->text(), w.Text6->text(), w.Text7->text()};
}
QStringList numbers(std::initializer_list<double> values) {
    QStringList out;
    for (double value : values)
        out << platform::numberText(value);
    return out;
}

QColor pixel(Form4 &window, int x, int y) { return window.Picture1->grab().toImage().pixelColor(x, y); }
}  // namespace

// The injector characteristic window as the fitter uses it: nothing opens it, so the test
// shows it.
class TestForm4 : public QObject {
    Q_OBJECT
private slots:
    void aPresetIsShownSteppedAndStored();
    void refusalsAreSaidAndChangeNothing();
};

void TestForm4::aPresetIsShownSteppedAndStored() {
    LinkRig rig;
    Messages messages;
    Form4 &window = rig.form->page<Form4>();
    window.show();

    choose(window, 0);
    QCOMPARE(boxes(window), numbers({4.5, 0.74, 0.446, 2.54, 3.99, 0.054, 5}));
    // The lower segment light red, the knee a black point, the upper segment dark blue.
    QCOMPARE(pixel(window, 30, 336), colours::LightRed);
    QCOMPARE(pixel(window, 65, 320), colours::Black);
    QCOMPARE(pixel(window, 200, 185), colours::palette(1));

    // "+" with no option chosen steps nothing; with Dgas chosen it adds 0.05 ms.
    window.Command1[0]->click();
    QCOMPARE(window.Text2->text(), platform::numberText(0.74));
    window.Option1[1]->click();
    window.Command1[0]->click();
    QCOMPARE(window.Text2->text(), platform::numberText(0.79));
    window.Command1[1]->click();
    window.Command1[1]->click();
    QCOMPARE(window.Text2->text(), platform::numberText(0.69));
    window.Command1[0]->click();

    // KAYDET: the blocks and the file hold preset 0 as shown, and the window goes.
    window.Command2->click();
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!window.isVisible());
    QCOMPARE(int(rig.ctx().blocks.ConfigBlock[31]), 28);
    QCOMPARE(int(rig.ctx().blocks.ConfigBlock[32]), 62);
    QCOMPARE(int(rig.ctx().blocks.DataBlock[15]), 14615);
    QCOMPARE(int(rig.ctx().blocks.DataBlock[17]), 7980);
    QFile file(customInjectorPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readLine(), QByteArray("28\r\n"));

    // Item 7 reads it back.
    window.show();
    choose(window, 2);
    QCOMPARE(window.Text3->text(), platform::numberText(1));
    choose(window, 7);
    QCOMPARE(boxes(window), numbers({4.5, 0.74, 0.446, 2.54, 3.99, 0.054, 5}));
}

void TestForm4::refusalsAreSaidAndChangeNothing() {
    LinkRig rig;
    Messages messages;
    Form4 &window = rig.form->page<Form4>();
    window.show();

    // No custom file yet: said, and the values shown stay.
    choose(window, 2);
    choose(window, 7);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(customInjectorPath()));
    QCOMPARE(window.Text3->text(), platform::numberText(1));

    // A peak time below -3.45 ms fits no word: said, nothing stored, the window stays.
    window.Option1[0]->click();
    for (int i = 0; i < 66; ++i)  // 3.1 ms down to -3.5 ms
        window.Command1[1]->click();
    QCOMPARE(window.Text1->text(), platform::numberText(-3.5));
    const EcuBlocks before = rig.ctx().blocks;
    window.Command2->click();
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(window.isVisible());
    QCOMPARE(rig.ctx().blocks.ConfigBlock, before.ConfigBlock);
    QCOMPARE(rig.ctx().blocks.DataBlock, before.DataBlock);
    QVERIFY(!QFile::exists(customInjectorPath()));

    // A file that cannot be written (a folder stands in its place): said, the window stays.
    choose(window, 0);
    QVERIFY(QDir().mkpath(customInjectorPath()));
    window.Command2->click();
    QCOMPARE(messages.texts.size(), 3);
    QVERIFY(messages.texts[2].contains(customInjectorPath()));
    QVERIFY(window.isVisible());
    QVERIFY(QFileInfo(customInjectorPath()).isDir());
}

QTEST_MAIN(TestForm4)
#include "test_form4.moc"
