#pragma once
// Where a save chooser starts. The user's files go where the user keeps
// them: in the folder last saved into, else in the home folder. A proposed
// path keeps its own folder, unless that is the example circuits folder
// installed with the program: that folder is the program's, and an
// installed copy cannot be written there.
#include <string>

struct FileChooserRequest;

namespace SaveFolders {

// $HOME, else the home folder of the user's account; "/" when neither is
// known.
std::string HomeFolder();
// The installed examples folder or a folder below it.
bool IsExamplesFolder(const std::string& folder);
// A file in that folder: the program's copy, which the next build or
// install puts back as it was, so the user's changes never go there.
bool IsInExamplesFolder(const std::string& path);
// Where a save starts when the proposal brings no folder of its own: the
// folder last saved into while it is still there, else the home folder.
std::string StartFolder();
// Sets the folder the chooser starts in; a proposal among the examples
// keeps only its name. A request that already names a folder (not the
// examples) is left as it is.
void PlaceRequest(FileChooserRequest& request);
// The folder of a file the user chose to save is where the next save starts.
void NoteSaved(const std::string& path);

// The remembered folder (empty: none yet), so a test can start clean and
// put it back.
const std::string& LastFolder();
void SetLastFolder(const std::string& folder);

}  // namespace SaveFolders
