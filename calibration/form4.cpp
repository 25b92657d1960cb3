/*
 * Builds the injector characteristic window on top of an InjectorCharacteristicEditor, which holds
 * the values. Choosing a Combo1 item, a "+" or "-" step, and KAYDET each call the editor first.
 * graf then copies the editor's values into the read-only boxes and hands its lines to the plot.
 * Option1 only records which value the editor steps. Of the three results store reports, only Done
 * hides the window. CharacteristicPlot keeps its own copies of the lines it is given and paints
 * from them.
 */
#include "calibration/form4.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "ui/colours.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The value boxes beside their option: the box, its caption, and the Option1 element
// that steps it (-1 for the knee gas time, which only follows the line).
struct ValueRow {
    // The object name given to this row's line edit.
    const char *box;
    const char *caption;
    // This number is both the Option1 element and the editor's option. No row uses 4, so Option1
    // has elements 0..3, 5 and 6.
    int option;
};
// Row k is stored into boxes[k] in the constructor, so this table must list Text1..Text7 in that
// same order.
constexpr ValueRow ValueRows[] = {
    {"Text1", "Tpeak", 0}, {"Text2", "Dgas", 1},         {"Text3", "Mgas", 2},
    {"Text4", "Qgas", 3},  {"Text5", "T", -1},           {"Text6", "DeltaP", 5},
    {"Text7", "Volt", 6},
};
}  // namespace

Form4::Form4(Context &ctx) : Page(ctx, QStringLiteral("Form4"), Kind::Window) {
    setWindowTitle(platform::ApplicationTitle);
    auto *layout = new QHBoxLayout(this);

    // The plot with the gas-time axis captions beside it, one every 5 ms.
    auto *axis = new QVBoxLayout;
    axis->addWidget(new QLabel(QStringLiteral("TonG")));
    // The captions run top to bottom from 15 to 0 with equal stretches between them, matching the
    // plot's grid every 100 pixels, which is 5 ms at 20 pixels a ms.
    for (const char *caption : {"15", "10", "5", "0"}) {
        axis->addStretch(1);
        axis->addWidget(new QLabel(QString::fromLatin1(caption)));
    }
    layout->addLayout(axis);
    Picture1 = new CharacteristicPlot;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    layout->addWidget(Picture1);

    auto *side = new QVBoxLayout;
    Combo1 = named<QComboBox>("Combo1");
    // The built-in characteristics have no names of their own; the last item is the file.
    for (int item = 0; item < 7; ++item)
        Combo1->addItem(QString::number(item + 1));
    // Items 0..6 show the numbers 1..7, and item 7, the last, is the custom file.
    Combo1->addItem(QStringLiteral("custom.gpy"));
    // No item is selected at the start, and activated fires only on a user's choice, so nothing is
    // drawn until the user picks an item.
    Combo1->setCurrentIndex(-1);
    side->addWidget(Combo1);

    auto *values = new QGridLayout;
    QLineEdit **boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
    int row = 0;
    for (const ValueRow &value : ValueRows) {
        // The knee gas time row has option -1, so it gets a plain label instead of a radio button.
        if (value.option >= 0)
            values->addWidget(Option1.add(value.option, new QRadioButton(QString::fromLatin1(value.caption))), row, 0);
        else
            values->addWidget(new QLabel(QString::fromLatin1(value.caption)), row, 0);
        auto *box = named<QLineEdit>(value.box);
        box->setReadOnly(true);
        values->addWidget(box, row, 1);
        *boxes[row] = box;
        ++row;
    }
    // The unit caption sits in column 2 of row 5, the DeltaP row.
    values->addWidget(new QLabel(QStringLiteral("ms / 100mbar")), 5, 2);
    side->addLayout(values);

    auto *steps = new QHBoxLayout;
    steps->addWidget(Command1.add(0, new QPushButton(QStringLiteral("+"))));
    steps->addWidget(Command1.add(1, new QPushButton(QStringLiteral("-"))));
    side->addLayout(steps);
    Command2 = named<QPushButton>("Command2", QStringLiteral("KAYDET"));
    side->addWidget(Command2);
    side->addStretch(1);
    layout->addLayout(side);

    connect(Combo1, &QComboBox::activated, this, &Form4::choose);
    for (const auto &[index, option] : Option1.items())
        connect(option, &QRadioButton::clicked, this, [this, index = index] { editor_.option = index; });
    for (const auto &[element, button] : Command1.items())
        connect(button, &QPushButton::clicked, this, [this, element = element] { step(element); });
    connect(Command2, &QPushButton::clicked, this, &Form4::store);
}

// No page, menu or procedure of the tool opens this window.
void Form4::install() {}

void Form4::choose(int item) {
    // Only Drawn refreshes the boxes and the plot. NoItem leaves the window as it was, and
    // NoCustomFile names the file's path in its message.
    switch (editor_.choose(item)) {
    case InjectorCharacteristicEditor::Choice::Drawn: graf(); break;
    case InjectorCharacteristicEditor::Choice::NoItem: break;
    case InjectorCharacteristicEditor::Choice::NoCustomFile:
        platform::messageBox(ui::text(ui::Msg::CustomInjectorUnreadable, ctx.texts.LangIndex)
                                 .arg(customInjectorPath()),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
        break;
    }
}

void Form4::step(int element) {
    // The editor steps the chosen option's value, then graf shows the result.
    editor_.step(element);
    graf();
}

void Form4::graf() {
    // The editor has rounded the values as the boxes show them.
    const InjectorValues &v = editor_.values;
    Text1->setText(platform::numberText(v.Tpeak));
    Text2->setText(platform::numberText(v.Dgas));
    Text3->setText(platform::numberText(v.Mgas));
    Text4->setText(platform::numberText(v.Qgas));
    Text5->setText(platform::numberText(editor_.line.KneeGasTime));
    Text6->setText(platform::numberText(v.DeltaP));
    Text7->setText(platform::numberText(v.Volt));
    // Dgas is passed on its own because the plot starts the upper line at Dgas on the gas-time
    // axis.
    Picture1->setLines(editor_.ReferenceLine, editor_.line, v.Dgas);
    platform::doEvents();
}

void Form4::store() {
    const int lang = ctx.texts.LangIndex;
    // The window stays open unless the result is Done, so after either message the values are
    // still there to change or store again.
    switch (editor_.store(ctx.blocks)) {
    case InjectorCharacteristicEditor::Stored::Done:
        hide();
        platform::doEvents();
        break;
    case InjectorCharacteristicEditor::Stored::DoesNotFit:
        platform::messageBox(ui::text(ui::Msg::InjectorValuesDoNotFit, lang), platform::Buttons::Ok, {},
                             platform::Icon::Exclamation);
        break;
    case InjectorCharacteristicEditor::Stored::FileNotWritten:
        platform::messageBox(ui::text(ui::Msg::CustomInjectorNotSaved, lang).arg(customInjectorPath()),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
        break;
    }
}

CharacteristicPlot::CharacteristicPlot() {
    // The fixed 400 x 400 size is what paintEvent's coordinates assume: 20 pixels a ms, with 0 at
    // the bottom.
    setFixedSize(400, 400);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, colours::White);
    setPalette(white);
}

void CharacteristicPlot::setLines(const CharacteristicLine &reference, const CharacteristicLine &line,
                                  float dgas) {
    // Once set, the flag stays true, so every later paint draws the lines.
    drawn_ = true;
    reference_ = reference;
    line_ = line;
    dgas_ = dgas;
    update();
}

void CharacteristicPlot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The grid: every 5 ms on both axes.
    painter.setPen(QPen(colours::Silver, 1));
    // The lines fall at 100, 200 and 300 on both axes; the edges themselves get none.
    for (int at = 100; at < 400; at += 100) {
        painter.drawLine(at, 0, at, 399);
        painter.drawLine(0, at, 399, at);
    }
    // Before the first setLines, only the grid is painted.
    if (!drawn_)
        return;
    const auto pen = [&](const QColor &colour, int width, Qt::PenStyle style) {
        painter.setPen(QPen(colour, width, style, Qt::RoundCap));
    };
    // The line as chosen, dotted, with its knee; and the upper line gas time = T + Dgas
    // followed back to the edited knee.
    pen(colours::palette(8), 1, Qt::DotLine);
    painter.drawLine(reference_.start, reference_.knee);
    painter.drawLine(reference_.knee, reference_.end);
    pen(colours::Black, 1, Qt::SolidLine);
    painter.drawPoint(reference_.knee);
    pen(colours::LightBlue, 1, Qt::DotLine);
    // The upper line starts at x 0, y 400 - 20 x Dgas. For example, a Dgas of 2.5 ms gives y 350,
    // 50 pixels above the bottom. It ends at the edited knee.
    painter.drawLine(QPointF(0, 400 - 20.0 * dgas_), line_.knee);
    // The line as edited, and its knee.
    pen(colours::LightRed, 2, Qt::SolidLine);
    painter.drawLine(line_.start, line_.knee);
    pen(colours::palette(1), 2, Qt::SolidLine);
    painter.drawLine(line_.knee, line_.end);
    // A width of 4 with round caps makes the knee a large dot, painted last so it lies over both
    // segments.
    pen(colours::Black, 4, Qt::SolidLine);
    painter.drawPoint(line_.knee);
}
