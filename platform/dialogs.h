#pragma once
#include <QString>
#include <functional>

class QWidget;

// Message boxes and file dialogs go through here so that tests can answer them.
namespace platform {

enum class Buttons { Ok, OkCancel };
enum class Icon { None, Exclamation, Critical, Information };
enum class Answer { Ok, Cancel };

struct MessageRequest {
    QString text;
    QString title;  // the application's title when none was given
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

struct FileRequest {
    bool save = false;
    QString title;
    QString filter;       // "Data files (*.dta)|*.dta" style: description, bar, pattern
    QString initialName;  // folder, name or wildcard as the caller sets it
};

inline const QString ApplicationTitle = QStringLiteral("VELNOR");

// Modal, and window events keep running while it shows. A close of the main window
// kept meanwhile is carried out before a question (OK and Cancel) is asked, and before
// any answer is returned (platform/waitgate.h); a notice is still shown.
Answer messageBox(const QString &text, Buttons buttons = Buttons::Ok,
                  const QString &title = {}, Icon icon = Icon::None);
// The chosen file's host path; empty when cancelled.
QString fileDialog(const FileRequest &request);

// A message box or a file dialog is up (or a test's answerer has it): something the
// fitter was told or asked waits for his answer.
bool dialogShown();

// Tests answer instead of a person; an empty function restores the real dialogs.
void setMessageAnswerer(std::function<Answer(const MessageRequest &)> answerer);
void setFileAnswerer(std::function<QString(const FileRequest &)> answerer);

// Parent window for the real dialogs (the main window).
void setDialogParent(QWidget *parent);

}  // namespace platform
