#pragma once
#include "settings/userfiles.h"
#include "ui/controls.h"
#include "ui/page.h"
#include <QComboBox>

class QLabel;
class QPushButton;

// An editable list that says when its list is about to drop down, so that it can be
// filled from the folder first.
class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void clearAll();  // the list and the text
signals:
    void droppingDown();
};

// The User files page: the three folder levels under "USER FILES" and the settings
// file, SAVE, LOAD and the exit. The four names survive between visits. PROGRAMLAMA's
// entries open it (openers "EcuToFile" for saving, "FileToEcu" for loading), and so do
// the factory defaults ("FactoryDefaults") and the exits of pages with changes to save
// ("UserFilesSave"), in save mode.
class UserFilesPage : public Page {
    Q_OBJECT
public:
    explicit UserFilesPage(Context &ctx);
    void install() override;

    DropDownCombo *Combo1;   // level 1
    DropDownCombo *Combo2;   // level 2
    DropDownCombo *Combo10;  // level 3
    DropDownCombo *Combo3;   // settings file, without extension
    QPushButton *Command25;  // SAVE
    QPushButton *Command26;  // LOAD
    QPushButton *Command27;  // ÇIKIŞ
    QLabel *Label7;          // status line
    // Captions of the lists: 0 level 1, 1 level 2, 3 level 3, 2 the file.
    ControlArray<QLabel> Label1{QStringLiteral("Label1")};

    QString Level1Folder, Level2Folder, Level3Folder, SettingsFileName;

    // Shows the page with the last names and the level-1 list filled.
    void dosyaac();
    // SAVE and LOAD take the four names from the lists.
    UserFileNames takeNames();

    void saveClicked();      // Command25
    void loadClicked();      // Command26
    void leave();            // Command27
    void ecuToFile();        // PROGRAMLAMA, ECU to file (Command48)
    void fileToEcu();        // PROGRAMLAMA, file to ECU (Command7)
    void factoryDefaults();  // YAPILANDIRMA, factory defaults (Command24)
    // In save mode (SAVE enabled, LOAD disabled) over the hidden main row, as the exits
    // of pages with changes to save and the factory defaults open it.
    void openForSaving();

private:
    void listLevel(DropDownCombo *combo, const QStringList &levels);
    bool namesAccepted();
};
