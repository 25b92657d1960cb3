#include "calibration/frame18.h"
#include "calibration/computations.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Row {
    const char *caption;
    bool gas;    // Text19, else Text20
    int index;
};

// The calibration values, top to bottom.
constexpr Row ValueRows[] = {
    {"TonP / MAP", false, 0}, {"TonP (0)", false, 1}, {"Ref. TonP", false, 2},
    {"Ref. TonG", true, 3},   {"Kg", true, 4},        {"Offset", false, 4},
};

QLineEdit *valueBox() {
    auto *box = new QLineEdit;
    box->setMaximumWidth(90);
    return box;
}

}  // namespace

Frame18::Frame18() {
    setObjectName(QStringLiteral("Frame18"));
    setTitle(QStringLiteral("Parameters"));
    // It opens over the controller values panel, and its own ground hides that one.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);

    auto *values = new QGridLayout;
    int row = 0;
    for (const Row &r : ValueRows) {
        QLineEdit *box = (r.gas ? Text19 : Text20).add(r.index, valueBox());
        values->addWidget(new QLabel(QString::fromLatin1(r.caption)), row, 0);
        values->addWidget(box, row, 1);
        ++row;
    }
    layout->addLayout(values);

    // The step means: petrol time, MAP, engine speed of each petrol idle step.
    auto *means = new QGridLayout;
    const char *meanCaptions[] = {"TonP", "MAP", "RPM"};
    for (int i = 0; i < 3; ++i) {
        means->addWidget(new QLabel(QString::fromLatin1(meanCaptions[i])), 0, i);
        means->addWidget(Text15.add(i, valueBox()), 1, i);
        means->addWidget(Text16.add(i, valueBox()), 2, i);
    }
    layout->addLayout(means);

    Command57 = named<QPushButton>("Command57", QStringLiteral("KAPAT"));
    layout->addWidget(Command57);
    connect(Command57, &QPushButton::clicked, this, [this] {
        hide();
        platform::doEvents();
    });

    // Below the design height, under KAPAT: the inverse line that estimates the MAP.
    lowerRows_ = new QWidget;
    auto *inverse = new QGridLayout(lowerRows_);
    inverse->setContentsMargins(0, 0, 0, 0);
    inverse->addWidget(new QLabel(QStringLiteral("MAP / TonP")), 0, 0);
    inverse->addWidget(Text20.add(5, valueBox()), 0, 1);
    inverse->addWidget(new QLabel(QStringLiteral("MAP (0)")), 1, 0);
    inverse->addWidget(Text20.add(6, valueBox()), 1, 1);
    lowerRows_->hide();
    layout->addWidget(lowerRows_);
    // Its rows at the top of the place it shares with the other panel.
    layout->addStretch(1);
    hide();
}

void Frame18::showCalibrationValues(const EcuBlocks &blocks) {
    showReferencePoint(blocks);
    showGasPair(blocks);
    showLineFit(blocks);
}

void Frame18::showLineFit(const EcuBlocks &blocks) {
    Text20[0]->setText(roundedText(blocks.PetrolTimeSlope, 4));
    Text20[1]->setText(roundedText(blocks.PetrolTimeOffset, 3));
    Text20[5]->setText(platform::numberText(blocks.MapEstimateSlope));
    Text20[6]->setText(platform::numberText(blocks.MapEstimateOffset));
}

void Frame18::showGasPair(const EcuBlocks &blocks) {
    Text19[4]->setText(roundedText(blocks.GasMultiplier, 3));
    Text20[4]->setText(roundedText(blocks.GasOffset, 2));
}

void Frame18::showReferencePoint(const EcuBlocks &blocks) {
    Text20[2]->setText(referenceTimeText(blocks.RefPetrolTime));
    Text19[3]->setText(referenceTimeText(blocks.RefGasTime));
}

void Frame18::uncoverLowerRows() { lowerRows_->show(); }
bool Frame18::lowerRowsShown() const { return !lowerRows_->isHidden(); }
