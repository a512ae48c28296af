#pragma once

#include <exception>
#include <functional>

class ProviderContainer;

// A print that failed, said in the snack bar: "Nie znaleziono drukarki" with the save offered
// as the way on when the machine has no printer, "Błąd drukowania: " and the cause otherwise.
void reportPrintFailure(ProviderContainer &container, const std::exception &error, std::function<void()> save);
