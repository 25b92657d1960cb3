/*
 * Builds the advisor window as a column of screens, one shown at a time, and drives it through the
 * advisor functions acting on state_. Each button except Command7 runs its advisor step on state_,
 * then showScreen matches the visible screen to state_.screen, then pending events run. The unit
 * screens pass the chosen option and the language to advisorChooseUnit, whose texts label the
 * engine-data value. The engine-data screen passes its four entries to advisorEngineDataOk and
 * then either marks the refused entry red or fills the result labels. Captions come from the
 * caption table at construction, and the first open may replace them with English ones.
 */
#include "settings/form8.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Background of an entry that advisorEngineDataOk refuses.
const QColor Refused{255, 0, 0};

// A frame that is one screen of the window, hidden until its screen is chosen.
QGroupBox *screenFrame(const QString &name) {
    auto *frame = new QGroupBox;
    frame->setObjectName(name);
    frame->setFlat(true);
    frame->hide();
    return frame;
}

// Paints an entry red, or back to the window's own background.
void markRefused(QWidget *control, bool refused) {
    if (refused) {
        setBackColour(control, Refused);
        return;
    }
    // An empty QPalette drops the red set above, and with auto-fill off the widget stops painting
    // a background of its own.
    control->setPalette(QPalette());
    control->setAutoFillBackground(false);
}

}  // namespace

Form8::Form8(Context &ctx) : Page(ctx, QStringLiteral("Form8"), Kind::Window) {
    setWindowTitle(QString::fromUtf8(AdvisorWindowTitle));
    auto *layout = new QVBoxLayout(this);
    Label1 = named<QLabel>("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Command1 = named<QPushButton>("Command1");
    layout->addWidget(Label1);
    layout->addWidget(Command1);

    // Kind.
    Frame1 = screenFrame(QStringLiteral("Frame1"));
    auto *kind = new QVBoxLayout(Frame1);
    Label2 = named<QLabel>("Label2");
    kind->addWidget(Label2);
    for (int i = 0; i < 2; ++i)
        kind->addWidget(Command2.add(i, new QPushButton));
    layout->addWidget(Frame1);

    // The two unit screens: power (HP selected) and displacement (cm3 selected).
    for (int i = 0; i < 2; ++i) {
        QGroupBox *frame = Frame2.add(i, screenFrame({}));
        auto *unit = new QVBoxLayout(frame);
        unit->addWidget(Label3.add(i, new QLabel));
        // Frame i holds options 2i and 2i+1, so Option1(0) and (1) sit on the power screen and
        // Option1(2) and (3) on the displacement screen. Sharing a parent frame makes each pair
        // exclusive only within its own screen.
        for (int option : {2 * i, 2 * i + 1})
            unit->addWidget(Option1.add(option, new QRadioButton));
        unit->addWidget(Command3.add(i, new QPushButton));
        unit->addWidget(Command4.add(i, new QPushButton));
        layout->addWidget(frame);
    }
    // One default per screen. Command3 reads only Option1(0) and Option1(3), and treats either one
    // unticked as its partner being chosen.
    Option1[0]->setChecked(true);
    Option1[3]->setChecked(true);

    // Engine data.
    Frame3 = screenFrame(QStringLiteral("Frame3"));
    auto *data = new QGridLayout(Frame3);
    Label4 = named<QLabel>("Label4");
    data->addWidget(Label4, 0, 0, 1, 3);
    for (int i = 0; i < 4; ++i)
        data->addWidget(Label5.add(i, new QLabel), i + 1, 0);
    Text1 = named<QLineEdit>("Text1");
    Label6 = named<QLabel>("Label6");
    Text2 = named<QLineEdit>("Text2");
    Combo2 = named<QComboBox>("Combo2");
    for (const char *item : AdvisorEngineTypes)
        Combo2->addItem(QString::fromUtf8(item));
    Combo1 = named<QComboBox>("Combo1");
    for (const char *item : AdvisorInjectionTypes)
        Combo1->addItem(QString::fromUtf8(item));
    // No item is chosen at first, so advisorEngineDataOk gets index -1 for any list the user never
    // set.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    data->addWidget(Text1, 1, 1);
    data->addWidget(Label6, 1, 2);
    data->addWidget(Text2, 2, 1);
    data->addWidget(Combo2, 3, 1);
    data->addWidget(Combo1, 4, 1);
    Command5 = named<QPushButton>("Command5");
    Command6 = named<QPushButton>("Command6");
    data->addWidget(Command5, 5, 1);
    data->addWidget(Command6, 5, 0);
    layout->addWidget(Frame3);

    // Results.
    Frame4 = screenFrame(QStringLiteral("Frame4"));
    auto *results = new QGridLayout(Frame4);
    Label7 = named<QLabel>("Label7");
    results->addWidget(Label7, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        results->addWidget(Label8.add(i, new QLabel), i + 1, 0);
        results->addWidget(Label9.add(i, new QLabel), i + 1, 1);
    }
    Command7 = named<QPushButton>("Command7");
    Command8 = named<QPushButton>("Command8");
    results->addWidget(Command8, 4, 0);
    results->addWidget(Command7, 4, 1);
    layout->addWidget(Frame4);
    layout->addStretch(1);

    // Group boxes take the caption as their title and the other controls take it as their text. A
    // name in the table that no child carries is skipped.
    for (const AdvisorCaption &caption : advisorCaptions())
        if (auto *control = findChild<QWidget *>(QString::fromLatin1(caption.control)))
            control->setProperty(control->metaObject()->indexOfProperty("title") >= 0 ? "title" : "text",
                                 advisorCaptionText(caption, 0));

    // Every click ends by letting pending events run.
    const auto act = [this](auto change) {
        // The change runs first, so showScreen already sees the screen it set.
        return [this, change] {
            change();
            showScreen();
            platform::doEvents();
        };
    };
    connect(Command1, &QPushButton::clicked, this, act([this] { advisorStart(state_); }));
    for (int i = 0; i < 2; ++i) {
        connect(Command2[i], &QPushButton::clicked, this, act([this, i] {
                    // Choosing a kind resets the value entry to a single space before the state
                    // changes.
                    Text1->setText(QStringLiteral(" "));
                    advisorChooseKind(state_, i);
                }));
        connect(Command3[i], &QPushButton::clicked, this, act([this, i] {
                    // Example: on the displacement screen (i = 1) with Option1(3) unticked, chosen
                    // is 2.
                    const int chosen = i == 0 ? (Option1[0]->isChecked() ? 0 : 1)
                                              : (Option1[3]->isChecked() ? 3 : 2);
                    const AdvisorUnitTexts texts =
                        advisorChooseUnit(state_, i, chosen, this->ctx.texts.LangIndex);
                    // The unit texts retitle the first engine-data caption and the unit label
                    // beside Text1.
                    Label5[0]->setText(texts.valueCaption);
                    Label6->setText(texts.unit);
                }));
        connect(Command4[i], &QPushButton::clicked, this, act([this] { advisorBackToKind(state_); }));
    }
    connect(Command5, &QPushButton::clicked, this, act([this] { engineDataOk(); }));
    connect(Command6, &QPushButton::clicked, this, act([this] { advisorBackFromData(state_); }));
    connect(Command8, &QPushButton::clicked, this, act([this] { advisorBackFromResults(state_); }));
    // Closing bypasses act, so state_ is untouched and the next open shows the screen the window
    // was closed on.
    connect(Command7, &QPushButton::clicked, this, [this] {
        hide();
        platform::doEvents();
    });
}

void Form8::install() {
    ctx.pages.addOpener(QStringLiteral("Advisor"), [this] { open(); });
}

void Form8::open() {
    applyCaptions();
    show();
    raise();
}

// Start-up has chosen the language by the time the window is first opened: every
// language but the first gives it its English captions, once.
void Form8::applyCaptions() {
    // The flag is set before the language check, so a first open with the first language also ends
    // the work for good.
    if (captionsSet_)
        return;
    captionsSet_ = true;
    if (!ctx.texts.AdvisorEnglish)
        return;
    for (const AdvisorCaption &caption : advisorCaptions())
        if (caption.english)
            if (auto *control = findChild<QWidget *>(QString::fromLatin1(caption.control)))
                control->setProperty("text", QString::fromUtf8(caption.english));
}

void Form8::showScreen() {
    const AdvisorScreen screen = state_.screen;
    Command1->setVisible(screen == AdvisorScreen::Start);
    Frame1->setVisible(screen == AdvisorScreen::Kind);
    Frame2[0]->setVisible(screen == AdvisorScreen::PowerUnit);
    Frame2[1]->setVisible(screen == AdvisorScreen::DisplacementUnit);
    Frame3->setVisible(screen == AdvisorScreen::EngineData);
    Frame4->setVisible(screen == AdvisorScreen::Results);
}

void Form8::engineDataOk() {
    const AdvisorOutcome outcome = advisorEngineDataOk(
        state_, {Text1->text(), Text2->text(), Combo2->currentIndex(), Combo1->currentIndex()});
    // The fields before the refused one take the window's background again; those after
    // it keep their colour.
    QWidget *const fields[] = {Text1, Text2, Combo2, Combo1};
    // 4 stands for no refusal. Example: a refused Text2 gives 1, so Text1 is reset, Text2 turns
    // red and the loop stops. With no refusal, all four entries are reset.
    const int refused = outcome.refused ? int(*outcome.refused) : 4;
    for (int i = 0; i <= refused && i < 4; ++i)
        markRefused(fields[i], i == refused);
    // On refusal, the result labels keep what they showed before.
    if (outcome.refused)
        return;
    Label9[0]->setText(outcome.nozzle);
    Label9[1]->setText(outcome.pipe);
    Label9[2]->setText(outcome.deltaP);
}
