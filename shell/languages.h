#pragma once
#include "platform/fieldfile.h"
#include "ui/messages.h"
#include <QString>
#include <optional>

struct Context;
struct LanguageTexts;

// Why start-up cannot go on: the file (its host path) and what is wrong with it.
struct LoadFault {
    QString file;
    QString turkish;
    QString english;
};
using LoadResult = std::optional<LoadFault>;  // nullopt: loaded

// A fault of the file at path told by one of our own messages, in both languages;
// a message that takes a value gets it as %1.
LoadFault loadFault(const QString &path, ui::Msg message, const QString &value = {});
// Opens a support text file for reading into reader, or says why start-up cannot use
// it: missing, unreadable, or malformed (no text of its code page).
LoadResult openSupportText(const QString &path, std::optional<platform::FieldReader> &reader,
                           platform::CodePage codePage = platform::CodePage::Win1254);

// Reads the language list "header.lng" into LangNames and Combo5, up to its "EOF"
// (any letter case), which must come within the first 11 fields.
LoadResult readLanguageList(Context &ctx);

// Reads the language choice "status.lng" into LangIndex and selects it in Combo5,
// which writes the choice back as a click would (a read-only file keeps its value).
LoadResult readLanguageChoice(Context &ctx);

// The choice handler of Combo5: LangIndex and the language choice file take the
// chosen position; the rest follows at the next start. false when the file could not
// be written (LangIndex has changed all the same), and why in *why when asked.
bool chooseLanguage(Context &ctx, int position, platform::WriteError *why = nullptr);
// The user's click on Combo5: chooseLanguage, and a message when the choice could not
// be kept for the next start.
void languageClicked(Context &ctx, int position);

// For languages 3 and 4: LangFont (Arial 11 bold) given to the font targets of every
// window that exists. Other languages keep the design fonts.
void applyLanguageFont(Context &ctx);

// Reads the language file named scratchText into the captions table, LangText and the
// held words, then sets the captions of every window. Nothing is applied when the file
// is missing, holds fewer than 248 fields or is named outside the support folder.
LoadResult langyukle(Context &ctx, const QString &scratchText);

// Reads the 64 fault texts of the language's fault text file into FaultTexts.
LoadResult arzyukle(Context &ctx);

// The fault text file of a language position; positions without one of their own
// take the English texts.
QString faultFileForLanguage(int langIndex);
