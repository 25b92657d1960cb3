#pragma once
#include "ui/controls.h"
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
struct Context;

// The progress and prompt window: shown by the ECU transfers and the petrol switch,
// not modal; the main window is disabled while it shows. It is a top-level window of
// its own, not a child of the main window, so that disabling the main window leaves
// its buttons usable.
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *mainWindow);

    QProgressBar *ProgressBar1;  // 0..40
    QLabel *Label1;
    ControlArray<QLabel> Label2{QStringLiteral("Label2")};
    QPushButton *Command1;  // TAMAM
    QPushButton *Command2;  // ÇIKIŞ
    QPushButton *Command3;  // GERİ
    QPushButton *Command4;  // KAPAT

    // Shows the window over the main window and disables the main window.
    void showOverMain();
    // Hides the window and enables the main window again.
    void hideAndEnableMain();

    // Busy view: the prompt buttons and KAPAT hidden, the bar at 0 and shown, the
    // activity text as headline; the window shown over the disabled main window.
    void showBusy(const QString &text);
    // Notice view: the bar hidden, KAPAT shown, the outcome and up to three lines.
    void showNotice(const QString &headline, const QString &line0, const QString &line1,
                    const QString &line2 = {});

private:
    QPointer<QWidget> mainWindow_;
};

// The buttons' clicks: KAPAT closes a notice, ÇIKIŞ and GERİ drop the pending job.
// TAMAM starts the automatic calibration's chosen stage; it stays disabled until that
// page exists, and no view of the tool shows it.
void installForm2Buttons(Context &ctx);
