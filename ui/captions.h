#pragma once

#include <QString>

class QWidget;
struct LanguageTexts;

// The language file's captions, list items and the special font, applied by control
// name to whatever controls exist. Start-up applies them to every window once the
// language file is read; a page or window built later calls applyLanguageTexts on itself
// once it sits in its window, so every control gets its text whenever it comes.
//
// A caption goes to a control's "title" property when it has one (frames built as
// group boxes), else to its "text" (buttons, labels, check boxes, option buttons).

// Applies everything that concerns the controls under root (root included) that
// belong to root's window ("Form1", "Form2", ...).
void applyLanguageTexts(const LanguageTexts &texts, QWidget *root);

// The same for the main window and every window it holds.
void applyLanguageTextsEverywhere(const LanguageTexts &texts, QWidget *form1);

// Gives the special font to the font targets under root: on the main window every
// button, check box, list, frame, label, option button and text box but the
// "+"/"-" buttons, the two fold buttons and the version labels; a few named controls
// of the progress window and the enrichment editor. Nothing without a LangFont.
void multilangu(const LanguageTexts &texts, QWidget *root);

// A caption beside the table's: field (LangText(k) is field 165 + k) of a control of the
// main window. The menu table gives its buttons' captions this way.
void addCaption(int field, const QString &control);
