#include "shell/mainmenu.h"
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
    Command18 = subMenuButton(named<QPushButton>("Command18", QStringLiteral("DIL && İLETİŞİM")));
    Command21 = subMenuButton(named<QPushButton>("Command21", QStringLiteral("harita")));
    Command20 = subMenuButton(named<QPushButton>("Command20", QStringLiteral("ECU RESET")));
    column_->addWidget(Command18);
    column_->addWidget(Command21);
    column_->addWidget(Command20);
    column_->addStretch(1);
}

void MainMenu::altkapat() {
    for (QPushButton *button : {Command18, Command20, Command21})
        button->hide();
    for (const auto &[index, button] : Command75.items())
        button->hide();
}
