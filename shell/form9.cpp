#include "shell/form9.h"
#include "platform/dialogs.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

Form9::Form9(Context &ctx) : Page(ctx, QStringLiteral("Form9"), Kind::Window) {
    setWindowTitle(platform::ApplicationTitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A diagram larger than the screen scrolls instead of pushing the window off it.
    auto *scroll = new QScrollArea;
    // No frame of its own: the window at the picture's size shows it whole, no bars.
    scroll->setFrameShape(QFrame::NoFrame);
    Picture1 = named<QLabel>("Picture1");
    Picture1->setAlignment(Qt::AlignCenter);
    scroll->setWidget(Picture1);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
}

void Form9::install() {
    ctx.pages.addOpener(QStringLiteral("ConnectionDiagram"), [this] {
        show();
        raise();
    });
}

bool Form9::loadPicture(const QString &hostPath) {
    QPixmap picture(hostPath);
    if (picture.isNull())
        return false;
    Picture1->setPixmap(picture);
    // The window is the picture's size with the margins the page keeps around its
    // contents.
    ensurePolished();
    const QMargins around = contentsMargins();
    resize(picture.size().boundedTo(QSize(1000, 680)) +
           QSize(around.left() + around.right(), around.top() + around.bottom()));
    return true;
}
