#pragma once
// The program's eight windows, created once at start in a fixed order (the main window first,
// so that every later window finds it) and destroyed in the reverse order.

#include <string>
#include <vector>

void creeFenetres();
void detruitFenetres();
// Class names of the windows in the order they were created by the last creeFenetres.
const std::vector<std::string>& ordreCreation();
