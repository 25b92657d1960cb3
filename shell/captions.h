#pragma once

class QWidget;
struct ShellTexts;

// The language file's captions, list items and the special font, applied by control
// name to whatever controls exist. Start-up applies them to every window once the
// language file is read; a page or window built later calls applyShellTexts on itself
// once it sits in its window, so every control gets its text whenever it comes.
//
// A caption goes to a control's "title" property when it has one (frames built as
// group boxes), else to its "text" (buttons, labels, check boxes, option buttons).

// Applies everything that concerns the controls under root (root included) that
// belong to root's window ("Form1", "Form2", ...).
void applyShellTexts(const ShellTexts &texts, QWidget *root);

// The same for the main window and every window it holds.
void applyShellTextsEverywhere(const ShellTexts &texts, QWidget *form1);

// Gives the special font to the font targets under root: on the main window every
// button, check box, list, frame, label, option button and text box but the
// "+"/"-" buttons, the two fold buttons and the version labels; a few named controls
// of the progress window and the enrichment editor. Nothing without a LangFont.
void multilangu(const ShellTexts &texts, QWidget *root);

// The English captions of the equipment advisor window.
void applyAdvisorCaptions(QWidget *form8);
