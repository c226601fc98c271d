// The text of a record field as a cell or card shows it: cut to a length a person can read, so that
// a page with enormous fields costs the window thread no more than an ordinary one.
#pragma once

#include <QString>

#include "text/text.h"

namespace corvane {

// The most characters of one field that the grid and the cards show. A real product name is well
// under 100; past this the rest could not be read in a cell or card anyway.
inline constexpr int kMaxShownFieldChars = 256;

// `field` as a Qt string; past kMaxShownFieldChars characters, the first kMaxShownFieldChars - 1
// of them and "…". Only the part kept is read and converted.
QString ShownFieldText(const Text& field);

}  // namespace corvane
