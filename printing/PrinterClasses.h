#pragma once
// The driver classes by name, as the printer pool creates them. Each driver class stands in the built-in list
// under its class name; tests add their own.
#include "printing/SCSIPrt.h"

#include <functional>
#include <memory>
#include <string>

// A factory that cannot create its object returns null or throws.
using PrinterFactory = std::function<std::unique_ptr<CSCSIPrt>()>;

// Adds a class under that name, or replaces the one of that name; an empty factory takes the name away.
void RegisterPrinterClass(const std::string& className, PrinterFactory factory);

// An object of the class of exactly that name. When there is none, or it cannot be made, the operator sees
// why and the result is false with a null object.
BOOL CreateObjectByName(const std::string& className, std::unique_ptr<CSCSIPrt>& object);
