// The program's icon: one 72 x 72 picture with transparency, drawn here (a red shopping bag with
// a coupon ticket).
#pragma once

#include <QIcon>
#include <QImage>

namespace corvane {

// The icon picture, 72 x 72, 32-bit with alpha.
QImage DrawProgramIcon();
// The icon made of that picture.
QIcon ProgramIcon();

}  // namespace corvane
