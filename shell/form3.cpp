#include "shell/form3.h"
#include "platform/wait.h"
#include "ui/colours.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Form3::Form3(Context &ctx) : Page(ctx, QStringLiteral("Form3"), Kind::Window) {
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    auto *layout = new QVBoxLayout(this);

    // The logos are lettering: the window carries no picture files of its own.
    Picture1 = named<QLabel>("Picture1", QStringLiteral("VELNOR"));
    Picture1->setStyleSheet(
        QStringLiteral("font-size: 34pt; font-weight: bold; color: %1; background: %2; padding: 8px;")
            .arg(colours::White.name(), colours::PageBlue.name()));
    Picture2 = named<QLabel>("Picture2", QStringLiteral("LPG & CNG"));
    Picture2->setStyleSheet(
        QStringLiteral("font-size: 16pt; font-weight: bold; color: %1;").arg(colours::Green.name()));
    Label2 = named<QLabel>("Label2", QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    // The lines under the name are the tool's own: they take the fitter's language when
    // the window opens, since the language is known only once start-up has read it.
    Label3 = named<QLabel>("Label3");
    Label4 = named<QLabel>("Label4");
    Label5 = named<QLabel>("Label5");
    for (QLabel *label : {Picture1, Picture2, Label2, Label3, Label4, Label5}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    Command1 = named<QPushButton>("Command1", QStringLiteral("KAPAT"));
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    resize(460, 320);
}

void Form3::install() {
    ctx.pages.addOpener(QStringLiteral("About"), [this] {
        const int language = ctx.texts.LangIndex;
        Label3->setText(ui::text(ui::Msg::AboutProgram, language));
        Label4->setText(ui::text(ui::Msg::AboutVersion, language).arg(SoftwareVersion));
        Label5->setText(ui::text(ui::Msg::AboutSupport, language));
        show();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        ctx.screen.mainWindow().setEnabled(true);
        platform::doEvents();
    });
}
