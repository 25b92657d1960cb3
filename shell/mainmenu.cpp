#include "shell/mainmenu.h"
#include "link/context.h"
#include "platform/wait.h"
#include "shell/form1.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor SubMenuColour{187, 224, 227};

QPushButton *subMenuButton(QPushButton *button) {
    setBackColour(button, SubMenuColour);
    button->setMinimumHeight(36);
    button->hide();
    button->setEnabled(false);
    return button;
}
}  // namespace

MainMenu::MainMenu(QVBoxLayout *column) : column_(column) {
    // Design order from the top of the column; the columns end at the same bottom row.
    const char *tools[] = {"nozul", "bağlantı şema", "yardim"};
    for (int i = 0; i < 3; ++i)
        column_->addWidget(subMenuButton(Command75.add(i, new QPushButton(QString::fromUtf8(tools[i])))));
    Command48 = subMenuButton(named<QPushButton>("Command48", QStringLiteral("ECU'DAN DOSYAYA")));
    Command7 = subMenuButton(named<QPushButton>("Command7", QStringLiteral("DOSYADAN PROGRAMLAMA")));
    Command24 = subMenuButton(named<QPushButton>("Command24", QStringLiteral("FABRİKA AYARLARINA DÖN")));
    column_->addWidget(Command48);
    column_->addWidget(Command7);
    column_->addWidget(Command24);
    Command18 = subMenuButton(named<QPushButton>("Command18", QStringLiteral("DIL && İLETİŞİM")));
    Command21 = subMenuButton(named<QPushButton>("Command21", QStringLiteral("harita")));
    Command20 = subMenuButton(named<QPushButton>("Command20", QStringLiteral("ECU RESET")));
    column_->addWidget(Command18);
    column_->addWidget(Command21);
    column_->addWidget(Command20);
    column_->addStretch(1);
}

void MainMenu::altkapat() {
    for (QPushButton *button : {Command7, Command48, Command24, Command18, Command20, Command21})
        button->hide();
    for (const auto &[index, button] : Command75.items())
        button->hide();
}

void MainMenu::showSubMenu(int menu) {
    switch (menu) {
    case 1:
        Command7->show();
        Command48->show();
        break;
    case 2:
        Command24->show();
        break;
    case 5:
        Command18->show();
        Command20->show();
        for (const auto &[index, button] : Command75.items())
            button->show();
        break;
    default:
        break;
    }
}

void menukapat(Context &ctx) {
    Form1 &form1 = ctx.form1;
    for (QPushButton *button : {form1.Command1, form1.Command12, form1.Command2, form1.Command3,
                                form1.Command4, form1.Command5})
        button->hide();
    if (auto *picture = form1.findChild<QWidget *>(QStringLiteral("Picture6")))
        picture->hide();
    platform::doEvents();
}

void menuac(Context &ctx) {
    Form1 &form1 = ctx.form1;
    for (QPushButton *button : {form1.Command1, form1.Command12, form1.Command2, form1.Command3,
                                form1.Command4, form1.Command5})
        button->show();
    if (auto *picture = form1.findChild<QWidget *>(QStringLiteral("Picture6")))
        picture->show();
    platform::doEvents();
}
