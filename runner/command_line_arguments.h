#pragma once

#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

// UTF-16 to UTF-8 in the strict form: text with an unpaired surrogate is not valid
// UTF-16 and becomes the empty text, so the module never sees a mangled argument.
std::string wideToUtf8(std::u16string_view text);
// No text at all gives the empty text.
std::string wideToUtf8(const char16_t *text);

// The module's arguments: the process's arguments without the program path, as UTF-8.
std::vector<std::string> commandLineArguments(const QStringList &processArguments);
