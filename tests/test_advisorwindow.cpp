#include "platform/numbers.h"
#include "settings/form8.h"
#include "shell/form1.h"
#include "shell/mainmenu.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

bool painted(const QWidget *field) { return backColour(field) == QColor(255, 0, 0); }

}  // namespace

// The equipment advisor window driven by its buttons: its screens, its refused fields
// and what it keeps from one use to the next.
class TestAdvisorWindow : public QObject {
    Q_OBJECT
private slots:
    void aRunThroughTheScreens() {
        Form1 form1;
        QVERIFY(form1.menu().button("Command75(0)")->isEnabled());
        form1.context().pages.open("Advisor");
        Form8 &w = form1.page<Form8>();
        QVERIFY(w.isVisible());
        QVERIFY(w.Command1->isVisible() && !w.Frame1->isVisible());

        w.Command1->click();
        QVERIFY(!w.Command1->isVisible() && w.Frame1->isVisible());
        w.Text1->setText("old");
        w.Command2[1]->click();  // displacement
        QCOMPARE(w.Text1->text(), " ");
        QVERIFY(w.Frame2[1]->isVisible() && !w.Frame1->isVisible());
        w.Command3[1]->click();  // cm3 is chosen at start
        QVERIFY(w.Frame3->isVisible());
        QCOMPARE(w.Label5[0]->text(), " Motor Hacmi : ");
        QCOMPARE(w.Label6->text(), "CM3 (CC.)");

        // The first refused field turns red; a later press repaints the fields before
        // the one it refuses and leaves those after it.
        w.Text1->setText("1600");
        w.Text2->setText("2");
        w.Command5->click();
        QVERIFY(painted(w.Text2) && !painted(w.Text1));
        QVERIFY(w.Frame3->isVisible());
        w.Text1->setText("9.9");
        w.Command5->click();
        QVERIFY(painted(w.Text1) && painted(w.Text2));
        w.Text1->setText("1600");
        w.Text2->setText("4");
        w.Command5->click();
        QVERIFY(!painted(w.Text1) && !painted(w.Text2) && painted(w.Combo2));
        w.Combo2->setCurrentIndex(0);
        w.Combo1->setCurrentIndex(2);
        w.Command5->click();
        QVERIFY(!painted(w.Combo2) && w.Frame4->isVisible() && !w.Frame3->isVisible());
        QCOMPARE(w.Label9[0]->text(),
                 QStringLiteral("1") + platform::decimalSeparator() + QStringLiteral("9 mm."));
        QCOMPARE(w.Label9[1]->text(), " 6 mm. ");
        QCOMPARE(w.Label9[2]->text(), " 1200 mbar. ");

        // Exit hides the window; the next opening shows it as it was left.
        w.Command7->click();
        QVERIFY(!w.isVisible());
        form1.context().pages.open("Advisor");
        QVERIFY(w.Frame4->isVisible() && !w.Command1->isVisible());
        w.Command8->click();
        QVERIFY(w.Frame3->isVisible());
        QCOMPARE(w.Text1->text(), "1600");
        w.Command6->click();
        QVERIFY(w.Frame2[1]->isVisible());
        w.Command4[1]->click();
        QVERIFY(w.Frame1->isVisible());
    }
};

QTEST_MAIN(TestAdvisorWindow)
#include "test_advisorwindow.moc"
