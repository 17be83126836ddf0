#pragma once
// Shows installed pages (the help) in the user's browser. The Qt back end
// installs the real opener; without one nothing can be shown, and tests
// install one that records the pages asked for.
#include <functional>
#include <string>

namespace Pages {

using Opener = std::function<bool(const std::string& path)>;

// Installs `opener` and returns the one it replaces (empty: none).
Opener Install(Opener opener);
// False when no opener is installed or it could not show the page.
bool Open(const std::string& path);

}  // namespace Pages
