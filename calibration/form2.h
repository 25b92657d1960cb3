#pragma once
#include "link/screen.h"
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
// its buttons usable; it is the main window's transient child, so it stays over it.
// The window system's close (its title bar's X, Alt+F4) and Esc do what the window
// offers: KAPAT on a notice, the answer that stops on a prompt. While it shows work
// under way with nothing to press (a busy view, the petrol switch's text), they are
// refused: the window stays over the disabled main window until the work ends it.
class Form2 : public QWidget, public ProgressWindow {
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

    // ProgressWindow
    void showBusy(const QString &text) override;
    void showNotice(const QString &headline, const QString &line0, const QString &line1,
                    const QString &line2 = {}) override;
    void showText(const QString &text) override;
    void showOverMain() override;
    void hideAndEnableMain() override;
    bool isShown() const override { return isVisible(); }
    void setHeadline(const QString &text) override;
    void hidePromptButtons() override;
    void setCloseButtonShown(bool shown) override;
    void setBarShown(bool shown) override;
    int barValue() const override;
    void setBarValue(int value) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The button that ends the view in sight, or none while work is under way.
    QPushButton *closingButton() const;

    QPointer<QWidget> mainWindow_;
};

// The buttons' clicks: KAPAT closes a notice, ÇIKIŞ and GERİ drop the pending job.
// TAMAM starts the automatic calibration's chosen stage; it stays disabled until that
// page exists, and no view of the tool shows it.
void installForm2Buttons(Context &ctx);
