#pragma once

#include <QString>

#include <exception>

// The console lines of the diagnostic panels and the text of an error they report.
namespace diagnostics {

void console(const QString &line);
QString errorText(std::exception_ptr error);

} // namespace diagnostics
