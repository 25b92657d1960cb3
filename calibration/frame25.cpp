#include "calibration/frame25.h"
#include "calibration/calibrationstate.h"
#include "calibration/controllervalues.h"
#include "link/jobcodes.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QScrollBar *slider(const char *name, int minimum, int maximum, int value) {
    auto *bar = named<QScrollBar>(name, Qt::Horizontal);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    setTextColour(bar, colours::Black);  // the arrows, on the bar's own light ground
    return bar;
}

// The box of each typed value: its index in Text37 and Label73.
int boxOf(ControllerValue value) {
    switch (value) {
    case ControllerValue::AverageCount: return 1;
    case ControllerValue::ProportionalGain: return 2;
    case ControllerValue::RpmEffect: return 4;
    }
    return 1;
}

}  // namespace

Frame25::Frame25(Context &ctx, QPushButton *fuelButton) : ctx_(ctx), fuelButton_(fuelButton) {
    setObjectName(QStringLiteral("Frame25"));
    // It opens over the Parameters panel, and its own ground hides that one.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    Label92 = named<QLabel>("Label92", QStringLiteral("CONTROLLER VALUES"));
    layout->addWidget(Label92);

    Check9.add(0, new QCheckBox(QStringLiteral("Gaza geç  1 - 4")));
    Check9.add(1, new QCheckBox(QStringLiteral("Gaza geç  2 - 3")));
    layout->addWidget(Check9[0]);
    layout->addWidget(Check9[1]);

    const auto row = [this](QGridLayout *grid, int line, int index, const char *caption,
                            const char *text, const char *tip) {
        auto *label = Label73.add(index, new QLabel(QString::fromUtf8(caption)));
        auto *box = Text37.add(index, new QLineEdit(QString::fromLatin1(text)));
        if (tip)
            box->setToolTip(QString::fromUtf8(tip));
        grid->addWidget(label, line, 0);
        grid->addWidget(box, line, 1);
    };
    auto *upper = new QGridLayout;
    HScroll3 = slider("HScroll3", 1, 10, 4);
    upper->addWidget(HScroll3, 0, 0, 1, 2);
    row(upper, 1, 3, "Hata :", "4", nullptr);
    HScroll6 = slider("HScroll6", 10, 100, 50);
    HScroll6->setSingleStep(2);
    HScroll6->setPageStep(10);
    upper->addWidget(HScroll6, 2, 0, 1, 2);
    row(upper, 3, 0, "Düzeltme hızı :", "50", nullptr);
    layout->addLayout(upper);

    Command40 = named<QPushButton>("Command40", QStringLiteral("OK"));
    layout->addWidget(Command40);
    Check10 = named<QCheckBox>("Check10", QStringLiteral(" Semi - full grup"));
    layout->addWidget(Check10);

    // Below the design height.
    lowerRows_ = new QWidget;
    auto *lower = new QGridLayout(lowerRows_);
    lower->setContentsMargins(0, 0, 0, 0);
    row(lower, 0, 1, "Data n. :", "20", "yürüyen ortalamadaki eleman sayısı");
    row(lower, 1, 2, "Kp :", "0.7", "oransal çarpan");
    row(lower, 2, 4, "RO :", "10000", "devir etkisi");
    lowerRows_->hide();
    layout->addWidget(lowerRows_);
    // Its rows at the top of the place it shares with the other panel.
    layout->addStretch(1);

    connect(HScroll3, &QScrollBar::valueChanged, this, [this](int value) {
        ctx_.cal.ErrorBand = value;
        Text37[3]->setText(QString::number(value));
    });
    connect(HScroll6, &QScrollBar::valueChanged, this, [this](int value) {
        Text37[0]->setText(QString::number(value));
        ctx_.cal.CorrectionInterval = correctionIntervalFor(value);
    });
    for (int index : {0, 1})
        connect(Check9[index], &QCheckBox::clicked, this, [this, index] { bankBoxClicked(index); });
    connect(Command40, &QPushButton::clicked, this, &Frame25::close);
    connect(Check10, &QCheckBox::toggled, this,
            [this](bool ticked) { ctx_.blocks.SemiGroupMode = ticked ? 1 : 0; });
    hide();
}

void Frame25::open(bool fuelButtonOnPetrol) {
    if (!fuelButtonOnPetrol)
        return;
    // Over the Parameters panel, which opens in the same place.
    show();
    raise();
    ctx_.cal.ControllerPanelOpen = 1;
}

void Frame25::bankBoxClicked(int index) {
    CalibrationState &cal = ctx_.cal;
    if (cal.ControllerPanelOpen != 1)
        return;
    // No fuel switch while a pair is switched by hand.
    fuelButton_->hide();
    // The page's job waits while the switch takes its frame.
    const bool ticked = Check9[index]->isChecked();
    if (index == 0)
        cal.Switches.post(ticked ? JobPair14Select : JobPair14Restore);
    else
        cal.Switches.post(ticked ? JobPair23Select : JobPair23Restore);
    // With a pair on gas the manual comparison takes no new petrol point.
    if (ticked)
        cal.BankSwitchActive = 1;
    fuelButtonBackWhenNoPairTicked();
    platform::doEvents();
}

void Frame25::fuelButtonBackWhenNoPairTicked() {
    if (Check9[0]->isChecked() || Check9[1]->isChecked())
        return;
    fuelButton_->show();
    ctx_.cal.BankSwitchActive = 0;
}

void Frame25::pairSwitchDropped(int index) {
    Check9[index]->setChecked(false);
    fuelButtonBackWhenNoPairTicked();
}

void Frame25::close() {
    CalibrationState &cal = ctx_.cal;
    // The pairs these boxes put on gas go back, 1-4 then 2-3, before the page's job
    // resumes; no other: the boxes are hidden on the automatic page, whose gas steps
    // put the cylinders on gas themselves, and a restore there would put cylinders back
    // on petrol in the middle of a measurement.
    if (Check9[0]->isChecked())
        cal.Switches.post(JobPanelCloseFirst);
    if (Check9[1]->isChecked())
        cal.Switches.post(JobPanelCloseSecond);
    // The panel is closed and BENZIN switches the fuel again.
    cal.ControllerPanelOpen = 0;
    cal.BankSwitchActive = 0;
    fuelButton_->show();
    // A value that fails its check keeps the old one, and the fitter is told.
    const QList<ControllerValue> refused =
        applyControllerValues(cal, {Text37[1]->text(), Text37[2]->text(), Text37[4]->text()});
    hide();
    if (!refused.isEmpty()) {
        // The boxes show what is kept, not what was refused.
        Text37[1]->setText(platform::numberText(cal.AverageCount));
        Text37[2]->setText(platform::numberText(cal.ProportionalGain));
        Text37[4]->setText(platform::numberText(cal.RpmEffect));
        QStringList names;
        for (ControllerValue value : refused)
            names << valueName(value);
        platform::messageBox(ui::text(ui::Msg::ControllerValuesRefused, ctx_.texts.LangIndex)
                                 .arg(names.join(QStringLiteral(", ")), valueName(ControllerValue::AverageCount),
                                      valueName(ControllerValue::ProportionalGain),
                                      valueName(ControllerValue::RpmEffect)));
    }
    platform::doEvents();
}

void Frame25::clearBankBoxes() {
    Check9[0]->setChecked(false);
    Check9[1]->setChecked(false);
}

void Frame25::forgetPairs() {
    clearBankBoxes();
    ctx_.cal.BankSwitchActive = 0;
}

void Frame25::showSemiGroupMode() {
    const QSignalBlocker quiet(Check10);
    Check10->setChecked(ctx_.blocks.SemiGroupMode == 1);
}

void Frame25::uncoverLowerRows() { lowerRows_->show(); }
bool Frame25::lowerRowsShown() const { return !lowerRows_->isHidden(); }

QString Frame25::valueName(ControllerValue value) const {
    // As the fitter reads the box's caption, without its colon: "Veri adedi :" names
    // "Veri adedi".
    QString name = Label73[boxOf(value)]->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}
