#pragma once
#include <QLabel>

// Picture6: the main picture of the main menu screen, below the main row. A click on
// it opens the About window.
class MainPicture : public QLabel {
    Q_OBJECT
public:
    explicit MainPicture(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
