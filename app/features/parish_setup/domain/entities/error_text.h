#pragma once

#include <QString>

#include <exception>

// The text of an error for messages and notes: an application error's own message, else what
// the standard error says.
QString errorText(const std::exception_ptr &error);
QString errorText(const std::exception &error);

// The text form a wrapping message appends: "Exception: " and the message for an error raised
// with a message (an application error), else what the standard error says.
QString errorTextForm(const std::exception &error);
