#pragma once
#include <QString>
#include "platform/files.h"
#include <QStringList>
#include <optional>

// The number files of the settings (settings, default, type-image and scratch files)
// as lists of field texts, over the platform's field files.

// Every field of the file in order; blank lines at the very end add no field.
// nullopt when the file cannot be read.
std::optional<QStringList> readFields(const QString &hostPath);

// The same for text already in memory.
QStringList splitFields(const QString &text);

// A field as a number; nullopt when it is not one.
std::optional<double> numberField(const QString &field);

// One line each, CR LF, through a temporary file and a rename: a crash or a full disk
// leaves the old file or none, never half of the new one. false on failure, and why in
// *why when asked.
bool writeLinesAtomically(const QString &hostPath, const QStringList &lines,
                          platform::WriteError *why = nullptr);
