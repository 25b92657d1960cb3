#include "calibration/steppanel.h"
#include "ui/controls.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <iterator>

namespace {

constexpr PanelLook Looks[] = {PanelLook::Idle, PanelLook::Running, PanelLook::Failing, PanelLook::Done};

}  // namespace

StepPanel::StepPanel(const char *name, const QString &caption, const char *markName)
    : QGroupBox(caption), picture_(int(std::size(Looks))) {
    setObjectName(QString::fromLatin1(name));
    // Black title and mark: they stand on the panel's own light colours, not on the page.
    setTextColour(this, colours::Black);
    auto *layout = new QHBoxLayout(this);
    mark_ = named<QLabel>(markName);
    QFont big = mark_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    mark_->setFont(big);
    // The mark keeps the size of its "OK": its coming and going moves nothing in the
    // panel, and repaints the mark alone.
    mark_->setText(QStringLiteral("OK"));
    mark_->setFixedSize(mark_->sizeHint());
    mark_->setText(QStringLiteral(" "));
    layout->addWidget(mark_, 1, Qt::AlignCenter);
}

QColor StepPanel::colour(PanelLook look) {
    switch (look) {
    case PanelLook::Running: return colours::Yellow;
    case PanelLook::Failing: return colours::LightRed;
    case PanelLook::Done: return colours::LightGreen;
    case PanelLook::Idle: break;
    }
    return QApplication::palette().color(QPalette::Button);
}

void StepPanel::showLook(PanelLook look, bool done) { showPanel(this, mark_, colour(look), done); }

void StepPanel::prepareLooks() {
    std::vector<QColor> colours;
    for (PanelLook look : Looks)
        colours.push_back(colour(look));
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    picture_.prepare(*this, option, colours);
}

void StepPanel::paintEvent(QPaintEvent *event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    picture_.paint(*this, option, event->region());
}

void showPanel(QGroupBox *panel, QLabel *mark, const QColor &colour, bool done) {
    const bool newColour = backColour(panel) != colour || !panel->autoFillBackground();
    if (newColour)
        mark->update();
    mark->setText(done ? QStringLiteral("OK") : QStringLiteral(" "));
    // Its title and mark black, greyed while disabled in the shade that reads on it: set
    // with its colour, only ever here, they change with it alone.
    if (newColour)
        setReadableColours(panel, colour, colours::Black);
}
