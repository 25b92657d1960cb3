/*
 * Builds the progress and prompt window and carries out the ProgressWindow calls on it. showBusy,
 * showNotice and showText each choose which of the bar, the headline, the three lines and the
 * buttons show, then call showOverMain, which shows the window and disables the main window.
 * hideAndEnableMain reverses that. The window system's close and Esc are sent to the button that
 * closingButton picks. installForm2Buttons reaches the form through ctx.pages and wires what
 * KAPAT, ÇIKIŞ and GERİ do.
 */
#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/sequences.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/pages.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

Form2::Form2(QWidget *mainWindow) : QWidget(nullptr, Qt::Window), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setOwnerWindow(this, mainWindow);
    setWindowTitle(QString());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The design's blue in the nearest lighter shade on which the window's black text
    // reads.
    palette.setColor(QPalette::Window, colours::readableOn(colours::ProgressWindow, colours::Black));
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);

    Label1 = named<QLabel>("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont headline = Label1->font();
    headline.setBold(true);
    headline.setPointSizeF(13.5);
    Label1->setFont(headline);
    layout->addWidget(Label1);
    // The three Label2 lines under the headline, numbered 0..2, are the ones that showNotice and
    // showText fill or clear.
    for (int i = 0; i < 3; ++i) {
        auto *label = Label2.add(i, new QLabel);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    ProgressBar1 = named<QProgressBar>("ProgressBar1");
    // The bar counts from 0 to 40, and showBusy starts it again at 0.
    ProgressBar1->setRange(0, 40);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);

    auto *buttons = new QHBoxLayout;
    Command1 = named<QPushButton>("Command1", QStringLiteral("TAMAM"));
    Command3 = named<QPushButton>("Command3", QStringLiteral("GERİ"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("ÇIKIŞ"));
    Command4 = named<QPushButton>("Command4", QStringLiteral("KAPAT"));
    for (auto *button : {Command1, Command3, Command2, Command4})
        buttons->addWidget(button);
    // At the start KAPAT is hidden and TAMAM shows but is disabled.
    Command4->hide();
    Command1->setEnabled(false);
    layout->addLayout(buttons);
    resize(645, 242);
}

void Form2::showOverMain() {
    // Held over the main window (its transient child) wherever the window system puts
    // it: a click on the disabled main window can never hide the only KAPAT.
    if (mainWindow_ && mainWindow_->windowHandle()) {
        // A transient parent is set on the native window, so create() gives this widget one if it
        // has not been shown yet.
        if (!windowHandle())
            create();
        windowHandle()->setTransientParent(mainWindow_->windowHandle());
    }
    show();
    if (mainWindow_)
        mainWindow_->setEnabled(false);
}

void Form2::hideAndEnableMain() {
    hide();
    if (mainWindow_)
        mainWindow_->setEnabled(true);
}

void Form2::showBusy(const QString &text) {
    ProgressBar1->setValue(0);
    Label1->setText(text);
    // The busy view hides every button, so closingButton finds none and closing the window is
    // refused until another view is set.
    for (auto *button : {Command1, Command2, Command3, Command4})
        button->hide();
    ProgressBar1->show();
    showOverMain();
}

void Form2::showNotice(const QString &headline, const QString &line0, const QString &line1,
                       const QString &line2) {
    ProgressBar1->hide();
    Command4->show();
    Label1->setText(headline);
    Label2[0]->setText(line0);
    Label2[1]->setText(line1);
    // A null line2 (the default) leaves the third line as it was. An empty string that is not null
    // clears it.
    if (!line2.isNull())
        Label2[2]->setText(line2);
    showOverMain();
}

void Form2::showText(const QString &text) {
    Label1->setText(text);
    // The text view clears all three lines and hides every button, so closing is refused here too.
    for (int i = 0; i < 3; ++i)
        Label2[i]->clear();
    for (auto *button : {Command1, Command2, Command3, Command4})
        button->hide();
    ProgressBar1->hide();
    showOverMain();
}

QPushButton *Form2::closingButton() const {
    // KAPAT is checked first, then ÇIKIŞ, then GERİ; TAMAM is never picked. A button counts only
    // when it is neither hidden nor disabled.
    for (QPushButton *button : {Command4, Command2, Command3})
        if (!button->isHidden() && button->isEnabled())
            return button;
    return nullptr;
}

void Form2::closeEvent(QCloseEvent *event) {
    // Never hidden by the window system itself: that would leave the main window
    // disabled with nothing in sight to enable it again.
    event->ignore();
    // The close clicks the chosen button, so it runs that button's own handler and does exactly
    // what pressing it does.
    if (QPushButton *button = closingButton())
        button->click();
}

void Form2::keyPressEvent(QKeyEvent *event) {
    // Esc goes through close() and so through closeEvent, which means it follows the same choice
    // of button.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form2::setHeadline(const QString &text) { Label1->setText(text); }

void Form2::hidePromptButtons() {
    for (auto *button : {Command1, Command2, Command3})
        button->hide();
}

void Form2::setCloseButtonShown(bool shown) { Command4->setVisible(shown); }
void Form2::setBarShown(bool shown) { ProgressBar1->setVisible(shown); }
int Form2::barValue() const { return ProgressBar1->value(); }
void Form2::setBarValue(int value) { ProgressBar1->setValue(value); }

void installForm2Buttons(Context &ctx) {
    Form2 &form2 = ctx.pages.get<Form2>();
    // KAPAT sets the headline and all three lines to a single space, hides itself, then gives the
    // main window back.
    QObject::connect(form2.Command4, &QPushButton::clicked, &form2, [&form2] {
        form2.Command4->hide();
        form2.Label1->setText(QStringLiteral(" "));
        for (int i = 0; i < 3; ++i)
            form2.Label2[i]->setText(QStringLiteral(" "));
        form2.hideAndEnableMain();
        platform::doEvents();
    });
    for (QPushButton *leave : {form2.Command2, form2.Command3}) {
        QObject::connect(leave, &QPushButton::clicked, &form2, [&ctx, &form2] {
            // ÇIKIŞ and GERİ share this handler. Unlike KAPAT, it leaves the labels as they are.
            postJob(ctx, JobNone);
            form2.hideAndEnableMain();
        });
    }
}
