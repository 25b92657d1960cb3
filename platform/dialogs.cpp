#include "platform/dialogs.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {
std::function<Answer(const MessageRequest &)> messageAnswerer;
std::function<QString(const FileRequest &)> fileAnswerer;
QPointer<QWidget> dialogParent;
int dialogsShown = 0;

// Counts a dialog up while it lives.
struct DialogShown {
    DialogShown() { ++dialogsShown; }
    ~DialogShown() { --dialogsShown; }
    DialogShown(const DialogShown &) = delete;
    DialogShown &operator=(const DialogShown &) = delete;
};

// "Description|pattern" → "Description (pattern)" for Qt.
QString qtFilter(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        out << parts.back();
    return out.join(QStringLiteral(";;"));
}

Answer askMessage(const QString &text, Buttons buttons, const QString &title, Icon icon) {
    WaitScope scope(false);
    const DialogShown shown;
    MessageRequest request{text, title.isEmpty() ? ApplicationTitle : title, buttons, icon};
    if (messageAnswerer)
        return messageAnswerer(request);
    QMessageBox box(dialogParent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (icon) {
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: break;
    }
    box.setStandardButtons(buttons == Buttons::Ok ? QMessageBox::Ok
                                                  : QMessageBox::Ok | QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

QString askFile(const FileRequest &request) {
    WaitScope scope(false);
    const DialogShown shown;
    if (fileAnswerer)
        return fileAnswerer(request);
    QFileDialog dialog(dialogParent, request.title);
    // The toolkit's own dialog on every desktop: the input gate sees its input, its
    // suggestion list and the windows it opens, and it asks nothing about overwriting.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

}  // namespace

void setMessageAnswerer(std::function<Answer(const MessageRequest &)> answerer) {
    messageAnswerer = std::move(answerer);
}
void setFileAnswerer(std::function<QString(const FileRequest &)> answerer) {
    fileAnswerer = std::move(answerer);
}
void setDialogParent(QWidget *parent) { dialogParent = parent; }

bool dialogShown() { return dialogsShown > 0; }

Answer messageBox(const QString &text, Buttons buttons, const QString &title, Icon icon) {
    checkNotInTick("messageBox");
    // Nothing is asked once the fitter has closed the window, and nothing follows from
    // an answer given after his close. A notice is still given: what it tells (the car
    // may still run on gas) he must know before the program ends.
    if (buttons != Buttons::Ok)
        closeIfKept();
    const Answer answer = askMessage(text, buttons, title, icon);
    closeIfKept();
    return answer;
}

QString fileDialog(const FileRequest &request) {
    checkNotInTick("fileDialog");
    closeIfKept();
    const QString chosen = askFile(request);
    closeIfKept();
    return chosen;
}

}  // namespace platform
