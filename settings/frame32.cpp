/*
 * Builds the vehicle-and-injectors settings page and links its controls to the ECU blocks in
 * ctx.blocks. A user choice in a list, box, bar or the step pair writes into the blocks through a
 * select or store call and sets SettingsChanged. The formatters tipi, injdelay, dabilpals and
 * gazolu go the other way: they read the blocks into the controls with signals blocked, so filling
 * a control is not taken as an edit. The constructor only lays out the page; install wires every
 * handler. artipi opens the page through Frame1::openPage with a callback that runs all four
 * formatters and locks some controls for semi firmware.
 */
#include "settings/frame32.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/firingorder.h"
#include "settings/steppair.h"
#include "settings/vehiclesettings.h"
#include "ui/context.h"
#include "ui/pages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// setHeightTwips compares only against UnfoldedTwips, so any other height counts as folded.
constexpr int FoldedTwips = 5055, UnfoldedTwips = 8655;

QComboBox *list(const char *name, int items) {
    auto *combo = named<QComboBox>(name);
    // Design items; the language file gives their texts.
    for (int i = 0; i < items; ++i)
        combo->addItem(QString::number(i));
    // -1 leaves the list blank until a formatter or the user picks an item.
    combo->setCurrentIndex(-1);
    return combo;
}

QScrollBar *bar(const char *name, int maximum, int largeStep) {
    auto *scroll = named<QScrollBar>(name, Qt::Horizontal);
    // Both bars start at 200 and move in steps of 200. The large step is the caller's: 2000 for
    // HScroll4, 1000 for HScroll5.
    scroll->setRange(200, maximum);
    scroll->setSingleStep(200);
    scroll->setPageStep(largeStep);
    scroll->setValue(200);
    scroll->setMinimumWidth(200);
    setScrollBarColours(scroll);
    return scroll;
}

QLineEdit *displayBox(QLineEdit *box) {
    // Read-only, because these boxes only show values the formatters compute.
    box->setReadOnly(true);
    box->setFixedWidth(70);
    return box;
}

// The rule of Command70 as a pair without options.
const StepGroup &minGasTimeGroup() {
    // A function-local static built on the first call, so the returned reference stays valid.
    static const StepGroup group{{minGasTimeStep()}, std::nullopt};
    return group;
}

}  // namespace

Frame32::Frame32(Context &ctx) : ConfigPage(ctx, QStringLiteral("Frame32")) {
    setTitle(QStringLiteral("ARAÇ TİPİ && ENJEKTÖRLER"));
    setFlat(false);
    auto *grid = new QGridLayout(this);
    auto label = [this](int index, const char *caption) {
        return Label17.add(index, new QLabel(QString::fromUtf8(caption)));
    };

    Combo7 = list("Combo7", 2);
    Combo8 = list("Combo8", FiringOrderCount);
    Combo9 = list("Combo9", 2);
    Combo6 = named<QComboBox>("Combo6");
    // 1.50 .. 3.95 mm as the form lists them, two items with a trailing blank.
    for (int i = 0; i < 50; ++i) {
        // Item i is 150 + 5i with a comma after its first digit: i = 0 gives "1,50" and i = 49
        // gives "3,95". Items i = 1 and i = 9 become "1,55 " and "1,95 ".
        QString text = QString::number(150 + 5 * i);
        text.insert(1, QLatin1Char(','));
        if (i == 1 || i == 9)
            text += QLatin1Char(' ');
        Combo6->addItem(text);
    }
    Combo6->setCurrentIndex(-1);
    Command69 = named<QPushButton>("Command69", QStringLiteral("Otom.- Belirle"));
    HScroll4 = bar("HScroll4", 20000, 2000);
    HScroll5 = bar("HScroll5", 10000, 1000);
    for (int i = 0; i < 3; ++i)
        displayBox(Text7.add(i, new QLineEdit));
    Text18 = displayBox(named<QLineEdit>("Text18"));
    Check8.add(0, new QCheckBox(QStringLiteral("Aktif")));
    Check8.add(1, new QCheckBox(QStringLiteral("Aktif")));
    Command70.add(0, new QPushButton(QStringLiteral("+")));
    Command70.add(1, new QPushButton(QStringLiteral("-")));
    Command73 = named<QPushButton>("Command73");

    // Label17 indices follow the rows: 0 injector type, 1 injection type, 4 cylinders, 2 sensor, 5
    // nozzle, 3 delay, 7 min. gas time, 6 DP TonP, then 10 and 9 below the fold.
    int row = 0;
    grid->addWidget(label(0, ""), row, 0);
    grid->addWidget(Combo7, row++, 1, 1, 3);
    grid->addWidget(label(1, ""), row, 0);
    grid->addWidget(Combo8, row, 1, 1, 2);
    grid->addWidget(Command69, row++, 3);
    grid->addWidget(label(4, ""), row, 0);
    grid->addWidget(Text18, row++, 1);
    grid->addWidget(label(2, ""), row, 0);
    grid->addWidget(Combo9, row++, 1, 1, 3);
    grid->addWidget(label(5, "noz"), row, 0);
    grid->addWidget(Combo6, row++, 1);
    grid->addWidget(label(3, ""), row, 0);
    grid->addWidget(HScroll4, row, 1, 1, 2);
    grid->addWidget(Text7[0], row++, 3);
    grid->addWidget(label(7, "Min. TonG  (ms) :"), row, 0);
    grid->addWidget(Command70[0], row, 1);
    grid->addWidget(Command70[1], row, 2);
    grid->addWidget(Text7[2], row++, 3);
    grid->addWidget(label(6, "DP TonP"), row, 0);
    grid->addWidget(Check8[1], row++, 1);
    grid->addWidget(Command73, row++, 0, 1, 4);
    // Below the fold: the double-nozzle regulator.
    belowFold_ = {label(10, ""), Check8[0], label(9, ""), HScroll5, Text7[1]};
    grid->addWidget(belowFold_[0], row, 0);
    grid->addWidget(Check8[0], row++, 1);
    grid->addWidget(belowFold_[2], row, 0);
    grid->addWidget(HScroll5, row, 1, 1, 2);
    grid->addWidget(Text7[1], row++, 3);
    grid->setRowStretch(row, 1);
    // The page starts folded, with the double-nozzle rows hidden.
    setHeightTwips(FoldedTwips);
}

void Frame32::install() {
    ctx.pages.addOpener(QStringLiteral("VehicleInjectors"), [this] {
        ctx.pages.get<Frame1>().hideWizardButtons();
        artipi();
    });
    ctx.pages.addFormatter(QStringLiteral("injdelay"), [this] { injdelay(); });
    ctx.pages.addFormatter(QStringLiteral("dabilpals"), [this] { dabilpals(); });
    ctx.pages.addFormatter(QStringLiteral("gazolu"), [this] { gazolu(); });
    connectStepPair(ctx, Command70, minGasTimeGroup(), nullptr);

    // activated fires only on a user choice, not on setCurrentIndex, so a caller that sets Combo8
    // itself must call injectionTypeChosen as well.
    connect(Combo8, &QComboBox::activated, this, [this](int item) {
        platform::doEvents();
        injectionTypeChosen(item);
    });
    connect(Combo7, &QComboBox::activated, this, [this](int item) {
        selectInjectorType(ctx.blocks, item, ctx.blocks.SemiGroupMode);
        // Text7(2) is recomputed from the blocks the choice just changed.
        gazolu();
        ctx.blocks.SettingsChanged = 1;
    });
    connect(Combo6, &QComboBox::activated, this, [this](int item) {
        selectNozzle(ctx.blocks, item);
        ctx.blocks.SettingsChanged = 1;
        platform::doEvents();
    });
    connect(Combo9, &QComboBox::activated, this, [this](int item) {
        selectPressureSensor(ctx.blocks, item);
        ctx.blocks.SettingsChanged = 1;
    });
    for (const auto &[index, box] : Check8.items())
        connect(box, &QCheckBox::clicked, this, [this, index = index](bool ticked) {
            ctx.blocks.SettingsChanged = 1;
            setCheck8(ctx.blocks, index, ticked);
        });
    // valueChanged also fires on setValue, so injdelay blocks HScroll4 while redrawing it; without
    // that block, storing and redrawing would call each other. The bar and box end up showing the
    // stored pair, not the raw value.
    connect(HScroll4, &QScrollBar::valueChanged, this, [this](int value) {
        ctx.blocks.SettingsChanged = 1;
        storePair(ctx.blocks, InjectionDelayLow, value);
        injdelay();
    });
    connect(HScroll5, &QScrollBar::valueChanged, this, [this](int value) {
        ctx.blocks.SettingsChanged = 1;
        storePair(ctx.blocks, DoubleNozzleTimeLow, value);
        dabilpals();
    });
    connect(Command69, &QPushButton::clicked, this, [this] { ctx.pages.open(QStringLiteral("InjectionTypeDetection")); });
    connect(Command73, &QPushButton::clicked, this, [this] {
        // The first click unfolds, because the page starts at the folded height.
        setHeightTwips(HeightTwips == UnfoldedTwips ? FoldedTwips : UnfoldedTwips);
        platform::doEvents();
    });
}

// Folded, the page ends at the fold button: the double-nozzle regulator lies below it.
// The page takes the height its rows need, which the window has room for either way.
void Frame32::setHeightTwips(int twips) {
    HeightTwips = twips;
    for (QWidget *control : belowFold_)
        control->setVisible(twips == UnfoldedTwips);
}

void Frame32::showOptionFlags() {
    // Check8(1) has the inverted sense: OptionFlags[9] equal to 1 leaves it unticked, and 0 or any
    // other value ticks it.
    const QSignalBlocker quiet0(Check8[0]), quiet1(Check8[1]);
    Check8[0]->setChecked(ctx.blocks.OptionFlags2[0] == 1);
    Check8[1]->setChecked(ctx.blocks.OptionFlags[9] != 1);
}

std::optional<int> Frame32::injectorItem() const {
    const int item = Combo7->currentIndex();
    return item < 0 ? std::nullopt : std::optional<int>(item);
}

bool Frame32::artipi() {
    const SettingsRead read = ctx.pages.get<Frame1>().openPage(*this, [this] {
        tipi();
        injdelay();
        dabilpals();
        gazolu();
        // Semi firmware keeps the injection type and the double nozzle as they are.
        const bool editable = !isSemiVersion(ctx.blocks.VersionCode);
        // The labels Label17(6), (10), (9), (4) and (1) caption DP TonP, the double-nozzle box,
        // its bar, the cylinders and the injection type, so they follow their controls.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 Combo8, Text18, Command69, Text7[1], HScroll5, Check8[0], Check8[1], Label17[6],
                 Label17[10], Label17[9], Label17[4], Label17[1]})
            control->setEnabled(editable);
    });
    // Blocks just read hold no edits; edits made before stay marked changed until
    // they are written or saved.
    if (read == SettingsRead::ReadNow)
        ctx.blocks.SettingsChanged = 0;
    // Every result other than Failed returns true.
    return read != SettingsRead::Failed;
}

void Frame32::tipi() {
    const VehicleView view = tipiView(ctx.blocks);
    // The blockers last to the end of tipi, so they still hold during its doEvents.
    const QSignalBlocker quiet6(Combo6), quiet7(Combo7), quiet8(Combo8), quiet9(Combo9);
    Text18->setText(view.cylinders);
    // Combo8 and Combo7 keep their previous item when the view has none for them, while Combo6
    // goes blank instead.
    if (view.injectionItem)
        Combo8->setCurrentIndex(*view.injectionItem);
    Combo9->setCurrentIndex(view.sensorItem);
    if (view.injectorItem)
        Combo7->setCurrentIndex(*view.injectorItem);
    Combo6->setCurrentIndex(view.nozzleItem.value_or(-1));
    // Set before gazolu, which reads the blocks.
    ctx.blocks.SemiGroupMode = view.semiGroup;
    gazolu();
    platform::doEvents();
}

void Frame32::injdelay() {
    const ScrollView view = injdelayView(ctx.blocks);
    {
        // Scoped so the bar is unblocked again before doEvents runs.
        const QSignalBlocker quiet(HScroll4);
        HScroll4->setValue(view.bar);
        Text7[0]->setText(view.text);
    }
    platform::doEvents();
}

void Frame32::dabilpals() {
    const ScrollView view = dabilpalsView(ctx.blocks);
    {
        const QSignalBlocker quiet(HScroll5), quietBox(Check8[0]);
        HScroll5->setValue(view.bar);
        Text7[1]->setText(view.text);
        // Check8(0) follows the same rule as in showOptionFlags and is refreshed here together
        // with its bar.
        Check8[0]->setChecked(ctx.blocks.OptionFlags2[0] == 1);
    }
    platform::doEvents();
}

void Frame32::gazolu() {
    Text7[2]->setText(platform::numberText(minGasTimeMs(ctx.blocks)));
    platform::doEvents();
}

void Frame32::injectionTypeChosen(int item) {
    // Combo7's item, or none while Combo7 is blank, goes with the injection type into
    // selectInjectionType, whose result becomes SemiGroupMode.
    ctx.blocks.SemiGroupMode = selectInjectionType(ctx.blocks, item, injectorItem());
    // The cylinder box is derived from the chosen item, not read back from the blocks.
    Text18->setText(cylinderText(item));
    gazolu();
    ctx.blocks.SettingsChanged = 1;
    platform::doEvents();
}
