// The question before a rebuild that would leave fonts out of the document's archive.
#pragma once

namespace tcask {

// Whether the current document's archive may be rebuilt: yes when there is no archive to lose
// or every font of the document's text has a file on this computer; otherwise the user is asked
// in a question that names the fonts the rebuilt archive would leave out (Cancel is the
// default). Main thread.
bool confirmRebuild();

}  // namespace tcask
